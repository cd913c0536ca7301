// Any rows in the device state's table: the section readers must not crash,
// what they take must keep to the register's limits, and what they took must
// save and load back the same. The input is a run of rows, each a section
// number byte, a two-byte length (least significant first) and the data.

#include "FuzzFolder.h"
#include "RegisterStorage.h"
#include "RowCheck.h"
#include "SettingsTables.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "StateCodec.h"
#include "StateLimits.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString folder()
{
    static const FuzzFolder made(QStringLiteral("sections"));
    return made.path;
}

void clearFolder()
{
    QDir dir(folder());
    for (const QString &name : dir.entryList(QDir::Files))
        dir.remove(name);
}

device::RegisterState freshState()
{
    device::RegisterState state;
    device::settings::applyDefaults(state);
    return state;
}

// A register's own database with the input's rows in its state table,
// each with its check, so that what is read is the sections themselves.
bool buildDatabase(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QString error;
    {
        device::RegisterState fresh = freshState();
        if (!device::RegisterStorage(path).save(fresh, {}, &error))
            return false;
    }
    device::SqliteDatabase db;
    if (!db.open(path, &error) || !db.exec("BEGIN", &error) || !db.exec("DELETE FROM state", &error))
        return false;
    device::SqliteStatement insert(db, "INSERT OR REPLACE INTO state(section, data, crc) VALUES(?1, ?2, ?3)");
    std::size_t at = 0;
    while (at + 3 <= size) {
        const int section = data[at] % 8; // 6 and 7 are no section
        const std::size_t length = std::size_t(data[at + 1]) | std::size_t(data[at + 2]) << 8;
        at += 3;
        const std::size_t taken = length < size - at ? length : size - at;
        const QByteArray row(reinterpret_cast<const char *>(data + at), qsizetype(taken));
        insert.bind(1, qint64(section));
        insert.bind(2, row);
        insert.bind(3, device::row_check::ofSection(section, row));
        if (!insert.run())
            return false;
        at += taken;
    }
    return db.exec("COMMIT", &error);
}

// The same state as far as the state table keeps it.
bool sameSections(const device::RegisterState &a, const device::RegisterState &b)
{
    for (int section = 0; section < device::StateCodec::kSectionCount; ++section)
        if (device::StateCodec::encode(section, a) != device::StateCodec::encode(section, b))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    clearFolder();
    const QString path = folder() + QStringLiteral("/r.state");
    if (!buildDatabase(path, data, size))
        return 0;
    device::RegisterState state = freshState();
    const device::RegisterStorage::LoadResult result = device::RegisterStorage(path).load(state);
    if (result.status != device::RegisterStorage::LoadStatus::Loaded)
        return 0;
    if (!device::isAcceptable(state))
        std::abort();

    // Into a file of its own, where nothing of it is stored yet.
    const QString again = folder() + QStringLiteral("/again.state");
    state.changedParts = device::RegisterState::AllParts;
    QString error;
    if (!device::RegisterStorage(again).save(state, {}, &error))
        std::abort();
    device::RegisterState reloaded = freshState();
    if (device::RegisterStorage(again).load(reloaded).status != device::RegisterStorage::LoadStatus::Loaded
        || !sameSections(reloaded, state))
        std::abort();
    return 0;
}
