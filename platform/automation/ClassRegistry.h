#pragma once

#include "AutomationExport.h"

#include <QString>
#include <QStringList>

#include <optional>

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

// The per-user table ProgID -> server. ProgIDs are case-insensitive.
class AUTOMATION_EXPORT ClassRegistry
{
public:
    ClassRegistry();
    explicit ClassRegistry(const QString &filePath);

    static QString defaultFilePath();
    QString filePath() const;

    void registerClass(const QString &progId, ServerEntry::Kind kind, const QString &serverPath);
    void unregisterClass(const QString &progId);
    std::optional<ServerEntry> find(const QString &progId) const;
    QStringList progIds() const;

    // Registered and its server file still present (and executable, for an
    // executable server).
    bool isAvailable(const QString &progId) const;

private:
    QString m_filePath;
};

} // namespace automation
