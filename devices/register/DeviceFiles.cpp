#include "DeviceFiles.h"

#include "text/FileSizeLimit.h"
#include "text/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace device {

bool saveWholeFile(const QString &path, const QByteArray &data, QString *error)
{
    const QFileInfo target(path);
    platform::failWritesPastFileSizeLimit();
    if (!platform::makePrivateFolder(target.absolutePath())) {
        *error = QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    QSaveFile out(path);
    // Device files may hold a register's settings: their owner's only.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(platform::kPrivateFile)) {
        *error
            = QStringLiteral("нет доступа на запись в папку %1").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    // The old file stays as it was unless the whole new one is on disk.
    if (out.write(data) != data.size() || !out.commit()) {
        *error = QStringLiteral("не удалось записать файл %1: нет места на диске или нет доступа")
                     .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
        return false;
    }
    return true;
}

namespace {

const QLatin1String kDatabaseSuffixes[] = {QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")};

} // namespace

QString setDamagedFileAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-") + fileTimeStamp();
    return QFile::rename(path, aside) ? aside : QString();
}

QString fileTimeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

bool moveDatabaseFiles(const QString &from, const QString &to, bool *anyMoved)
{
    QList<QLatin1String> moved;
    for (const QLatin1String &suffix : kDatabaseSuffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            // Back as it was: a database is never left half moved.
            for (const QLatin1String &done : moved)
                QFile::rename(to + done, from + done);
            return false;
        }
        moved << suffix;
    }
    if (anyMoved)
        *anyMoved = !moved.isEmpty();
    return true;
}

void removeDatabaseFiles(const QString &path)
{
    for (const QLatin1String &suffix : kDatabaseSuffixes)
        QFile::remove(path + suffix);
}

} // namespace device
