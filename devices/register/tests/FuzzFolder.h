#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

// A folder of this fuzz process's own, removed when it ends. Each run saves
// its state, synced to disk: in memory where there is a file system in
// memory, as the disk would hold the fuzzer back.
struct FuzzFolder
{
    explicit FuzzFolder(const QString &name)
        : path((QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath())
               + QStringLiteral("/zelta-fuzz-%1-%2").arg(name).arg(QCoreApplication::applicationPid()))
    {
        QDir().mkpath(path);
    }
    ~FuzzFolder() { QDir(path).removeRecursively(); }
    FuzzFolder(const FuzzFolder &) = delete;
    FuzzFolder &operator=(const FuzzFolder &) = delete;

    const QString path;
};
