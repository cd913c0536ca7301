#include "ServerFileSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace automation {

namespace {

const QString kConsequence = QStringLiteral(", и другой пользователь может подменить его код");

// What is wrong with one file or folder of the path; empty when nothing.
QString problemOf(const QString &path, bool isFolder)
{
    struct stat info = {};
    const QString shown = QDir::toNativeSeparators(path);
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        // Nothing there runs nothing: the load says the file is missing.
        if (errno == ENOENT)
            return {};
        return (isFolder ? QStringLiteral("папка %1 недоступна для проверки")
                         : QStringLiteral("файл %1 недоступен для проверки"))
            .arg(shown);
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return (isFolder ? QStringLiteral("папка %1 принадлежит другому пользователю")
                         : QStringLiteral("файл %1 принадлежит другому пользователю"))
            .arg(shown);
    // In a folder with the sticky bit (as /tmp) others may make files but
    // not rename or remove this user's.
    const bool sticky = isFolder && (info.st_mode & S_ISVTX);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !sticky)
        return (isFolder ? QStringLiteral("папка %1 открыта для записи другим пользователям")
                         : QStringLiteral("файл %1 открыт для записи другим пользователям"))
            .arg(shown);
    return {};
}

} // namespace

QString serverFileUnsafeReason(const QString &serverPath)
{
    // The file the link leads to is the one loaded; the link's own folders
    // are judged as well, for whoever can change them can change the link.
    QStringList judged{QFileInfo(serverPath).absoluteFilePath()};
    const QString target = QFileInfo(serverPath).canonicalFilePath();
    if (!target.isEmpty() && target != judged.first())
        judged << target;
    for (const QString &file : judged) {
        if (const QString problem = problemOf(file, false); !problem.isEmpty())
            return problem + kConsequence;
        for (QFileInfo folder(QFileInfo(file).absolutePath());; folder = QFileInfo(folder.absolutePath())) {
            if (const QString problem = problemOf(folder.absoluteFilePath(), true); !problem.isEmpty())
                return problem + kConsequence;
            if (folder.isRoot())
                break;
        }
    }
    return {};
}

} // namespace automation
