/*
 * Keeps the table of ProgIDs in an INI file, with one group per ProgID holding its original
 * spelling, the server kind and the server path. Each access opens its own QSettings on
 * m_filePath, so an instance holds no entries itself. Changes are synced before the call returns,
 * and isAvailable checks on disk what find reads from the table.
 */
#include "ClassRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace automation {

namespace {

// AddIn.Zelta45 becomes classes/addin.zelta45, so registering it again in another spelling
// replaces the same entry.
QString groupOf(const QString &progId)
{
    // QSettings keys are case-sensitive here; ProgIDs are not.
    return QStringLiteral("classes/") + progId.toLower();
}

const QString kKindKey = QStringLiteral("kind");
const QString kPathKey = QStringLiteral("server");
const QString kNameKey = QStringLiteral("progid");
const QString kLibrary = QStringLiteral("library");
const QString kExecutable = QStringLiteral("executable");

} // namespace

ClassRegistry::ClassRegistry()
    : m_filePath(defaultFilePath())
{
}

ClassRegistry::ClassRegistry(const QString &filePath)
    : m_filePath(filePath)
{
}

QString ClassRegistry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/automation/classes.ini");
}

QString ClassRegistry::filePath() const
{
    return m_filePath;
}

void ClassRegistry::registerClass(const QString &progId, ServerEntry::Kind kind, const QString &serverPath)
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(groupOf(progId));
    // The group name is lower-case, so the spelling given is kept here for progIds.
    settings.setValue(kNameKey, progId);
    settings.setValue(kKindKey, kind == ServerEntry::Kind::Library ? kLibrary : kExecutable);
    // A relative path is resolved against the current directory now, so later look-ups don't
    // depend on theirs.
    settings.setValue(kPathKey, QFileInfo(serverPath).absoluteFilePath());
    settings.endGroup();
    settings.sync();
}

void ClassRegistry::unregisterClass(const QString &progId)
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.remove(groupOf(progId));
    settings.sync();
}

std::optional<ServerEntry> ClassRegistry::find(const QString &progId) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(groupOf(progId));
    const QString path = settings.value(kPathKey).toString();
    // An absent group and an entry without a path both count as not registered.
    if (path.isEmpty())
        return std::nullopt;
    const QString kind = settings.value(kKindKey).toString();
    // A missing or unknown kind reads as a library.
    return ServerEntry{kind == kExecutable ? ServerEntry::Kind::Executable : ServerEntry::Kind::Library, path};
}

QStringList ClassRegistry::progIds() const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("classes"));
    QStringList names;
    // An entry with no stored spelling is listed by its lower-case group name.
    for (const QString &group : settings.childGroups())
        names << settings.value(group + QLatin1Char('/') + kNameKey, group).toString();
    return names;
}

bool ClassRegistry::isAvailable(const QString &progId) const
{
    const std::optional<ServerEntry> entry = find(progId);
    if (!entry)
        return false;
    const QFileInfo file(entry->path);
    return file.isFile() && (entry->kind == ServerEntry::Kind::Library || file.isExecutable());
}

} // namespace automation
