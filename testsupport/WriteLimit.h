#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/resource.h>

// The child's side of FailingFolder: "fill" fills the small file system the
// folder is on, "fsize" lets this process grow no file (past the limit the
// code under test must fail the write with EFBIG, as on a full disk, rather
// than be killed by the signal), "none" leaves writes alone. False when the
// limit cannot be set.
inline bool applyWriteLimit(const QByteArray &limit, const QString &folder)
{
    if (limit == "fsize") {
        const rlimit small{1, 1};
        return setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    if (limit == "fill") {
        QFile filler(folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return true;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    return true;
}
