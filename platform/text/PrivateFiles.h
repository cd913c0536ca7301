#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Files that may hold secrets (a register's passwords, a call trace) are
// readable by their owner only, in folders only the owner can enter.
inline constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;

// Makes the folder and those above it that are missing, each for its owner
// only; folders already there keep their rights. False when it cannot.
inline bool makePrivateFolder(const QString &path)
{
    QStringList missing;
    for (QFileInfo folder(QDir::cleanPath(QDir(path).absolutePath())); !folder.exists();
         folder = QFileInfo(folder.absolutePath())) {
        missing.prepend(folder.absoluteFilePath());
        if (folder.isRoot())
            break;
    }
    for (const QString &folder : missing)
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && !QFileInfo(folder).isDir())
            return false;
    return QFileInfo(path).isDir();
}

// Creates the file, empty, for its owner only, unless it is there already.
inline void createPrivateFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace platform
