#pragma once

#include "AutomationExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

namespace automation {

// Where the class registry stores its entries: a per-user file under the
// XDG config home (XDG_CONFIG_HOME), so a test isolates it by pointing
// XDG_CONFIG_HOME elsewhere.
struct ServerEntry
{
    enum class Kind { Library, Executable };
    Kind kind = Kind::Library;
    QString path;
};

// The per-user table ProgID -> server. ProgIDs are case-insensitive. An
// entry with a field that is out of place (an unknown kind, a relative
// server path, a name that does not match its group) is not trusted: it
// reads as not registered, and registering the class again replaces it.
class AUTOMATION_EXPORT ClassRegistry
{
public:
    ClassRegistry();
    explicit ClassRegistry(const QString &filePath);

    static QString defaultFilePath();
    QString filePath() const;

    // False, with the registry file and the reason in *error when given,
    // when the registry could not be written.
    bool registerClass(const QString &progId, ServerEntry::Kind kind, const QString &serverPath,
                       QString *error = nullptr);
    bool unregisterClass(const QString &progId, QString *error = nullptr);
    std::optional<ServerEntry> find(const QString &progId) const;
    QStringList progIds() const;

    // Registered and its server file still present (and executable, for an
    // executable server).
    bool isAvailable(const QString &progId) const;

private:
    // Whether the file can be read as a registry: missing, or a file of a
    // sane size that parses. One that is not a registry is set aside
    // (renamed beside itself) and reported, and the registry is empty from
    // then on; one this user may not read stays where it is.
    bool isReadable() const;
    // Writes the registry with change made to it, or leaves the file as it
    // was and says why in *error.
    bool rewrite(const std::function<void(QSettings &)> &change, QString *error) const;

    QString m_filePath;
};

} // namespace automation
