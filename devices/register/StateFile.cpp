#include "StateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace device {

bool writeStateFile(const QString &path, const QByteArray &data, QString *error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("не удалось создать папку %1").arg(folder);
        return false;
    }
    QSaveFile saving(path);
    if (!saving.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("нет доступа на запись в папку %1").arg(folder);
        return false;
    }
    if (saving.write(data) != data.size() || !saving.commit()) {
        // The old file stays as it was.
        *error = saving.error() == QFileDevice::RenameError
            ? QStringLiteral("не удалось заменить файл %1").arg(file)
            : QStringLiteral("не удалось записать файл %1: нет места на диске или нет доступа").arg(file);
        return false;
    }
    return true;
}

QString setDamagedFileAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace device
