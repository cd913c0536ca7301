/*
 * Replaces a state file as a whole, or moves a damaged one out of the way under a name stamped to
 * the millisecond.
 */
#include "StateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace device {

bool writeStateFile(const QString &path, const QByteArray &data, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("Не удалось создать папку %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile file(path);
    // Commit puts the new content in place; after a short write it is skipped, and the old file
    // stays.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

QString setDamagedFileAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace device
