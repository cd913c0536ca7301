// Any bytes stored as the FR driver's own modes and settings in its
// register's database: loading must not crash, the settings it takes must
// lie in their ranges, and what it took must be saved and loaded back the
// same.

#include "FrModel.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Each run saves its state, synced to disk: in memory where there is a
// file system in memory, as the disk would hold the fuzzer back.
QString memoryFolder()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// A folder of this process's own, removed when it ends.
struct Folder
{
    QString path = memoryFolder() + QStringLiteral("/zelta-fuzz-fr-%1").arg(QCoreApplication::applicationPid());
    ~Folder() { QDir(path).removeRecursively(); }
};

QString folder()
{
    static const Folder made;
    return made.path;
}

struct Seen
{
    frdriver::DeviceSettings settings;
    int mode;
    int advancedMode;

    explicit Seen(const frdriver::FrModel &model)
        : settings(model.settings())
        , mode(model.mode())
        , advancedMode(model.advancedMode())
    {
    }

    bool operator==(const Seen &o) const
    {
        const frdriver::DeviceSettings &a = settings;
        const frdriver::DeviceSettings &b = o.settings;
        return a.enabled == b.enabled && a.portNumber == b.portNumber && a.logicalNumber == b.logicalNumber
            && a.paperBreakOnNextDocument == b.paperBreakOnNextDocument
            && a.paperBreakOnDailyReport == b.paperBreakOnDailyReport
            && a.rangeQueryAnswersSerialNumberSet == b.rangeQueryAnswersSerialNumberSet && mode == o.mode
            && advancedMode == o.advancedMode;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
    {
        device::CashRegister reg(folder() + QStringLiteral("/register.state"));
        reg.load();
        reg.setDriverData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        if (!reg.saveDriverData().ok())
            return 0;
    }

    frdriver::FrModel model(folder());
    const frdriver::DeviceSettings &s = model.settings();
    if (s.portNumber < 1 || s.portNumber > 256 || s.logicalNumber < 1 || s.logicalNumber > 99)
        std::abort();
    const Seen loaded(model);
    if (model.applySettings(model.settings()) != frdriver::code::Ok)
        std::abort();
    const frdriver::FrModel again(folder());
    if (!again.loadWarning().isEmpty() || !(Seen(again) == loaded))
        std::abort();
    return 0;
}
