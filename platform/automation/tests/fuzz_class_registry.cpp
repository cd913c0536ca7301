// Any bytes as the class registry file: reading it must not crash, what it
// answers must be entries it would write itself, and writing them into a
// registry of its own must read back the same.

#include "ClassRegistry.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }

const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

QString freshPath()
{
    static int files = 0;
    // A new name each time: the settings cache would take a file rewritten
    // within one clock tick for the one read before.
    return folder().filePath(QStringLiteral("%1.ini").arg(++files));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    qInstallMessageHandler(quiet);
    const QString path = freshPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const automation::ClassRegistry read(path);
    const QStringList progIds = read.progIds();

    const QString copyPath = freshPath();
    automation::ClassRegistry copy(copyPath);
    for (const QString &progId : progIds) {
        const std::optional<automation::ServerEntry> entry = read.find(progId);
        if (!entry || !QFileInfo(entry->path).isAbsolute())
            std::abort();
        if (!copy.registerClass(progId, entry->kind, entry->path))
            std::abort();
    }
    if (copy.progIds().size() != progIds.size())
        std::abort();
    for (const QString &progId : progIds) {
        const std::optional<automation::ServerEntry> original = read.find(progId);
        const std::optional<automation::ServerEntry> again = copy.find(progId);
        if (!again || again->kind != original->kind || again->path != original->path)
            std::abort();
    }
    // The registry may have set the file aside; nothing of this input stays.
    for (const QString &name : QDir(folder().path()).entryList(QDir::Files))
        QFile::remove(folder().filePath(name));
    return 0;
}
