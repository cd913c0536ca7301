#pragma once

#include "SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

// A folder of a test's own in which a child process, the program under
// test, finds its writes refused as on a full or a read-only disk: by a
// small file system filled or remounted read-only where one can be mounted,
// or else by the child itself, which may grow no file (WriteLimit.h) or
// runs as a user who may not write the folder. The child takes the write
// limit as its last argument and prints "key=value" lines.
class FailingFolder
{
public:
    enum class Failure { DiskFull, ReadOnly };
    enum class Means { MountedFileSystem, ChildProcess };

    explicit FailingFolder(const QString &name)
        : m_path(m_dir.filePath(name))
    {
        QDir().mkpath(m_path);
    }
    FailingFolder(const FailingFolder &) = delete;
    FailingFolder &operator=(const FailingFolder &) = delete;
    ~FailingFolder()
    {
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_fileSystem.unmount();
        QDir(m_path).removeRecursively();
    }

    QString path() const { return m_path; }

    // Readies the means; empty when ready, else why they cannot be had here.
    QString prepare(Failure failure, Means means)
    {
        m_failure = failure;
        m_means = means;
        m_asOtherUser = false;
        if (means == Means::MountedFileSystem)
            return m_fileSystem.mount(m_path) ? QString()
                                              : QStringLiteral("a small file system cannot be mounted here");
        // The superuser writes into read-only folders: the child runs as another user.
        if (failure == Failure::ReadOnly && geteuid() == 0) {
            if (QProcess::execute(QStringLiteral("setpriv"), otherUser() + QStringList{QStringLiteral("true")}) != 0)
                return QStringLiteral("the superuser writes into read-only folders, and no process can be run as "
                                      "another user here (setpriv)");
            m_asOtherUser = true;
        }
        return {};
    }

    struct ChildResult
    {
        bool ok = false;
        QString output; // what it printed, and its errors when it failed
        QMap<QString, QString> printed;
    };
    // Runs the child on the folder as it is now, turned read-only first for
    // a read-only disk: the child meets it when it starts, as a folder that
    // turns read-only under an open file still takes writes.
    ChildResult runChild(const QString &program, const QStringList &arguments)
    {
        ChildResult result;
        if (m_failure == Failure::ReadOnly && !makeReadOnly()) {
            result.output = QStringLiteral("the folder cannot be made read-only");
            return result;
        }
        QString limit = QStringLiteral("none");
        if (m_failure == Failure::DiskFull)
            limit = m_means == Means::MountedFileSystem ? QStringLiteral("fill") : QStringLiteral("fsize");
        QProcess child;
        if (m_asOtherUser)
            child.start(QStringLiteral("setpriv"), otherUser() + QStringList{program} + arguments + QStringList{limit});
        else
            child.start(program, arguments + QStringList{limit});
        const bool finished = child.waitForFinished(60000);
        result.output = QString::fromUtf8(child.readAllStandardOutput());
        result.ok = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        if (!result.ok)
            result.output += QString::fromUtf8(child.readAllStandardError());
        for (const QString &line : result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result.printed.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        return result;
    }

    // What a full disk left, so the folder can be read again afterwards.
    void removeFiller() const { QFile::remove(m_path + QStringLiteral("/filler")); }

private:
    static QStringList otherUser()
    {
        return {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")};
    }

    bool makeReadOnly()
    {
        if (m_fileSystem.mounted())
            return m_fileSystem.remountReadOnly();
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        for (const QString &name : QDir(m_path).entryList(QDir::Files))
            if (!QFile::setPermissions(m_path + QLatin1Char('/') + name, readable))
                return false;
        const QFile::Permissions enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        // The other user reaches the folder through the test's own.
        return QFile::setPermissions(m_path, readable | enterable)
            && QFile::setPermissions(m_dir.path(), readable | enterable | QFile::WriteOwner);
    }

    QTemporaryDir m_dir;
    QString m_path;
    SmallFileSystem m_fileSystem;
    Failure m_failure = Failure::DiskFull;
    Means m_means = Means::MountedFileSystem;
    bool m_asOtherUser = false;
};
