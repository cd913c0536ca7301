#include "ClassRegistry.h"

#include "ServerFileSafety.h"

#include "text/FileError.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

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

// A registry of a few dozen classes takes a few kilobytes; a file far
// larger is not one and is not read.
constexpr qint64 kLargestFile = 1024 * 1024;
constexpr qsizetype kLongestProgId = 255;
constexpr qsizetype kLongestPath = 4096;

bool isAcceptedProgId(const QString &progId)
{
    if (progId.isEmpty() || progId.size() > kLongestProgId)
        return false;
    // A slash would nest groups in the file.
    for (const QChar c : progId) {
        if (!c.isPrint() || c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

bool isAcceptedServerPath(const QString &path)
{
    // Only the form registering writes: absolute, with nothing to clean.
    if (path.isEmpty() || path.size() > kLongestPath || !QDir::isAbsolutePath(path)
        || QFileInfo(path).absoluteFilePath() != path)
        return false;
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// The entry of a group ("classes/<progid>") as the file holds it, if every
// field is acceptable.
std::optional<ServerEntry> acceptedEntry(const QSettings &settings, const QString &group, QString *progId)
{
    const QVariant name = settings.value(group + QLatin1Char('/') + kNameKey);
    const QVariant kind = settings.value(group + QLatin1Char('/') + kKindKey);
    const QVariant path = settings.value(group + QLatin1Char('/') + kPathKey);
    if (name.typeId() != QMetaType::QString || kind.typeId() != QMetaType::QString
        || path.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = name.toString();
    if (!isAcceptedProgId(text) || group != groupOf(text) || !isAcceptedServerPath(path.toString()))
        return std::nullopt;
    ServerEntry entry;
    if (kind.toString() == kExecutable)
        entry.kind = ServerEntry::Kind::Executable;
    else if (kind.toString() != kLibrary)
        return std::nullopt;
    entry.path = path.toString();
    if (progId)
        *progId = text;
    return entry;
}

bool failed(const QString &filePath, const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("Не удалось записать реестр классов %1: %2")
                     .arg(QDir::toNativeSeparators(filePath), reason);
    return false;
}

const QString kRegistryFile = QStringLiteral("/automation/classes.ini");

// The machine-wide registry files, the first XDG config folder first.
QStringList machineFilePaths()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.removeFirst(); // the per-user folder
    QStringList files;
    for (const QString &folder : std::as_const(folders))
        files << folder + kRegistryFile;
    return files;
}

bool isMachineScope()
{
    return qEnvironmentVariable(ClassRegistry::MachineScopeVariable) == QLatin1String("machine");
}

bool isClassGroup(const QSettings &settings, const QString &progId)
{
    return settings.contains(groupOf(progId) + QLatin1Char('/') + kNameKey)
        || settings.contains(groupOf(progId) + QLatin1Char('/') + kKindKey)
        || settings.contains(groupOf(progId) + QLatin1Char('/') + kPathKey);
}

} // namespace

ClassRegistry::ClassRegistry()
    : m_filePath(isMachineScope() ? machineFilePath() : defaultFilePath())
    , m_layers(QStringList{defaultFilePath()} + machineFilePaths())
{
    m_layers.removeDuplicates();
}

ClassRegistry::ClassRegistry(const QString &filePath)
    : m_filePath(filePath)
    , m_layers{filePath}
{
}

QString ClassRegistry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kRegistryFile;
}

QString ClassRegistry::machineFilePath()
{
    const QStringList files = machineFilePaths();
    return files.isEmpty() ? QStringLiteral("/etc/xdg") + kRegistryFile : files.first();
}

QString ClassRegistry::filePath() const
{
    return m_filePath;
}

bool ClassRegistry::registerClass(const QString &progId, ServerEntry::Kind kind, const QString &serverPath,
                                  QString *error)
{
    if (!isAcceptedProgId(progId))
        return failed(m_filePath, QStringLiteral("недопустимое имя класса \"%1\"").arg(progId), error);
    const QString path = QFileInfo(serverPath).absoluteFilePath();
    if (!isAcceptedServerPath(path))
        return failed(m_filePath, QStringLiteral("недопустимый путь сервера \"%1\"").arg(path), error);
    if (const QString unsafe = serverFileUnsafeReason(path); !unsafe.isEmpty()) {
        if (error)
            *error = QStringLiteral("Сервер %1 не зарегистрирован: %2").arg(QDir::toNativeSeparators(path), unsafe);
        return false;
    }
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(m_filePath, QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(folder)),
                      error);
    return rewrite(
        [&](QSettings &settings) {
            settings.beginGroup(groupOf(progId));
            settings.setValue(kNameKey, progId);
            settings.setValue(kKindKey, kind == ServerEntry::Kind::Library ? kLibrary : kExecutable);
            settings.setValue(kPathKey, path);
            settings.endGroup();
        },
        error);
}

bool ClassRegistry::unregisterClass(const QString &progId, QString *error)
{
    if (isReadable(m_filePath)) {
        if (!QFileInfo::exists(m_filePath) || !isClassGroup(QSettings(m_filePath, QSettings::IniFormat), progId))
            return true;
    } else if (!QFileInfo::exists(m_filePath)) {
        return true; // set aside: nothing is registered any more
    }
    return rewrite([&](QSettings &settings) { settings.remove(groupOf(progId)); }, error);
}

// The change is made to a scratch copy, and the file is replaced whole only
// when the copy is written. The registry is never written through QSettings:
// it keeps the keys of a write that failed in its cache of the file, retries
// them on every later open and reports the file as failing.
bool ClassRegistry::rewrite(const std::function<void(QSettings &)> &change, QString *error) const
{
    if (!isReadable(m_filePath) && QFileInfo::exists(m_filePath))
        return failed(m_filePath,
                      QFileInfo(m_filePath).isReadable() ? QStringLiteral("файл поврежден")
                                                         : QStringLiteral("нет доступа на чтение"),
                      error);
    const QFileInfo current(m_filePath);
    if (!QFileInfo(current.absolutePath()).isWritable() || (current.exists() && !current.isWritable()))
        return failed(m_filePath, QStringLiteral("нет доступа на запись"), error);

    QByteArray bytes;
    if (current.exists()) {
        QFile original(m_filePath);
        if (!original.open(QIODevice::ReadOnly))
            return failed(m_filePath, platform::fileErrorReason(original.errorString()), error);
        bytes = original.readAll();
    }
    QTemporaryFile scratch(QDir::tempPath() + QStringLiteral("/classes-XXXXXX.ini"));
    if (!scratch.open() || scratch.write(bytes) != bytes.size() || !scratch.flush())
        return failed(m_filePath,
                      QStringLiteral("не удалось записать временный файл: %1")
                          .arg(platform::fileErrorReason(scratch.errorString())),
                      error);
    scratch.close();
    {
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return failed(m_filePath, QStringLiteral("не удалось записать временный файл"), error);
    }
    // By name: the settings have put a new file in the place of the one
    // scratch holds open.
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return failed(m_filePath, platform::fileErrorReason(written.errorString()), error);
    bytes = written.readAll();

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return failed(m_filePath, platform::fileErrorReason(file.errorString()), error);
    // The settings cache tells a file it has read from a new one by size and
    // time to the millisecond; a rewrite as long, in the same millisecond,
    // would read as the old one.
    if (current.exists() && current.size() == bytes.size()
        && file.fileTime(QFileDevice::FileModificationTime) <= current.lastModified())
        file.setFileTime(current.lastModified().addMSecs(1), QFileDevice::FileModificationTime);
    if (!file.commit())
        return failed(m_filePath, platform::fileErrorReason(file.errorString()), error);
    return true;
}

bool ClassRegistry::isReadable(const QString &filePath)
{
    const QFileInfo file(filePath);
    if (!file.exists() && !file.isSymLink())
        return true;
    if (file.isFile() && file.size() <= kLargestFile) {
        const QSettings settings(filePath, QSettings::IniFormat);
        // A file this user may not read is not damaged: it stays as it is.
        if (settings.status() != QSettings::FormatError)
            return settings.status() == QSettings::NoError;
    }
    const QString aside = filePath + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (QFile::rename(filePath, aside))
        qWarning().noquote() << QStringLiteral("Реестр классов %1 поврежден и отложен как %2")
                                    .arg(QDir::toNativeSeparators(filePath), QDir::toNativeSeparators(aside));
    else
        qWarning().noquote()
            << QStringLiteral("Реестр классов %1 поврежден и не читается").arg(QDir::toNativeSeparators(filePath));
    return false;
}

std::optional<ServerEntry> ClassRegistry::find(const QString &progId) const
{
    if (!isAcceptedProgId(progId))
        return std::nullopt;
    for (const QString &layer : m_layers) {
        if (!isReadable(layer))
            continue;
        const QSettings settings(layer, QSettings::IniFormat);
        if (std::optional<ServerEntry> entry = acceptedEntry(settings, groupOf(progId), nullptr))
            return entry;
    }
    return std::nullopt;
}

QStringList ClassRegistry::progIds() const
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &layer : m_layers) {
        if (!isReadable(layer))
            continue;
        QSettings settings(layer, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("classes"));
        const QStringList groups = settings.childGroups();
        settings.endGroup();
        for (const QString &group : groups) {
            QString progId;
            if (acceptedEntry(settings, QStringLiteral("classes/") + group, &progId) && !seen.contains(group)) {
                seen.insert(group);
                names << progId;
            }
        }
    }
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
