/*
 * Replaces a file whole by writing a sibling in the same folder, syncing it and renaming it over
 * the target. A save first clears siblings left by processes that have ended, told by the number
 * in their names. A failed step returns false with a message for the user, and the target keeps
 * its old content.
 */
#include "StateFile.h"

#include "text/FileSizeLimit.h"
#include "text/PrivateFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace device {

namespace {

const QLatin1String kSavingInfix(".saving-");

// Signal 0 delivers nothing and only asks whether the process exists. EPERM means it lives under
// another user, so only ESRCH counts as gone. Zero and negative numbers would address process
// groups, hence the first test.
bool processIsGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

bool writeStateFile(const QString &path, const QByteArray &data, QString *error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    platform::failWritesPastFileSizeLimit();
    if (!platform::makePrivateFolder(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("не удалось создать папку %1").arg(folder);
        return false;
    }
    removeLeftoverSavingFiles(path);
    // A name of this process's own: a writer killed half-way is known by its
    // number and its file removed by the next one, and two processes saving
    // at once never write into the same file.
    const QString saving = path + kSavingInfix + QString::number(QCoreApplication::applicationPid());
    QFile out(saving);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate, platform::kPrivateFile)) {
        *error = QStringLiteral("нет доступа на запись в папку %1").arg(folder);
        return false;
    }
    // A short write counts as failure. The sync must come before the rename, or a power cut could
    // leave the new name on data that never reached the disk.
    const bool written = out.write(data) == data.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    if (!written) {
        // The old file stays as it was.
        QFile::remove(saving);
        *error = QStringLiteral("не удалось записать файл %1: нет места на диске или нет доступа").arg(file);
        return false;
    }
    // The system call replaces an existing target in one step, whereas QFile::rename refuses when
    // the target exists.
    if (::rename(QFile::encodeName(saving).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(saving);
        *error = QStringLiteral("не удалось заменить файл %1").arg(file);
        return false;
    }
    return true;
}

void removeLeftoverSavingFiles(const QString &path)
{
    const QFileInfo target(path);
    const QString prefix = target.fileName() + kSavingInfix;
    QDir folder = target.absoluteDir();
    for (const QString &name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        bool number = false;
        const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
        // For "r.state.saving-4120" the number is 4120; a suffix that is no number, or a process
        // still running, leaves the file alone.
        if (number && processIsGone(pid))
            folder.remove(name);
    }
}

QString setDamagedFileAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".damaged-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace device
