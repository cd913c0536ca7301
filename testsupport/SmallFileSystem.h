#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

// A file system of 2 MiB mounted over a test's folder, for a disk that fills
// up or turns read-only under the program; only the superuser, and only
// where mounting is allowed, can make one. Unmounted when it goes.
class SmallFileSystem
{
public:
    SmallFileSystem() = default;
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    ~SmallFileSystem() { unmount(); }

    // False where it cannot be mounted.
    bool mount(const QString &folder)
    {
        unmount();
        if (geteuid() != 0)
            return false;
        if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=2m"),
                  QStringLiteral("tmpfs"), folder}))
            return false;
        m_folder = folder;
        return true;
    }
    bool mounted() const { return !m_folder.isEmpty(); }
    bool remountReadOnly() { return mounted() && run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}); }
    void unmount()
    {
        if (mounted())
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
        m_folder.clear();
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }

    QString m_folder;
};
