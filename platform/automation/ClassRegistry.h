#pragma once

#include "AutomationExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

namespace automation {

struct ServerEntry
{
    enum class Kind { Library, Executable };
    Kind kind = Kind::Library;
    QString path;
};

// The table ProgID -> server, in two layers as the platform keeps classes
// per user and per machine: a per-user file under the XDG config home
// (XDG_CONFIG_HOME) over a machine-wide one under the XDG config folders
// (XDG_CONFIG_DIRS, /etc/xdg by default); the per-user entry wins. A test
// isolates both by pointing the two variables elsewhere.
//
// ProgIDs are case-insensitive. An entry with a field that is out of place
// (an unknown kind, a relative server path, a name that does not match its
// group) is not trusted: it reads as not registered, and registering the
// class again replaces it.
class AUTOMATION_EXPORT ClassRegistry
{
public:
    // The registry as a program sees it: both layers. Registering and
    // unregistering change the per-user layer, or the machine-wide one when
    // the environment variable MachineScopeVariable is "machine" (as
    // automation-register --system sets it for the servers it registers).
    ClassRegistry();
    // One registry file alone, read and written.
    explicit ClassRegistry(const QString &filePath);

    static constexpr const char *MachineScopeVariable = "AUTOMATION_REGISTRY_SCOPE";

    // The per-user registry file.
    static QString defaultFilePath();
    // The machine-wide registry file that is written, in the first XDG
    // config folder.
    static QString machineFilePath();
    // The file that registering changes.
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
    static bool isReadable(const QString &filePath);
    // Writes the registry with change made to it, or leaves the file as it
    // was and says why in *error.
    bool rewrite(const std::function<void(QSettings &)> &change, QString *error) const;

    QString m_filePath;
    // The files looked up, the first that holds a class wins.
    QStringList m_layers;
};

} // namespace automation
