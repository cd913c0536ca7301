// The register over a database that a disk or another program spoiled, or
// that a disk cannot read for a while: damage is reported where it is met
// and sets the file aside; a read or write error fails the operation and
// leaves a healthy file where it is.
#include "CashRegister.h"
#include "DamagedDatabase.h"
#include "RegisterFixture.h"
#include "RegisterStorage.h"
#include "SettingsTables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <vector>

using namespace device;

namespace {

// A disk whose reads, writes and syncs of the databases fail with an I/O
// error, always or at random, under the SQLite of this process.
namespace flaky_disk {

// Takes precedence over the chance below, and fails without drawing a random number.
bool failAll = false;
// The chance that a single read, write or sync fails, from 0 to 1; 0 turns random errors off.
double failureChance = 0;
// A fixed seed, so the same sequence of disk calls meets the same errors on each run.
QRandomGenerator random(25);
// The VFS that does the work. Null until install() has run, which is also how install() knows
// whether it has.
sqlite3_vfs *real = nullptr;

bool fails()
{
    // Random numbers are drawn only while the chance is above zero, so work done on a healthy disk
    // does not shift the sequence of errors.
    return failAll || (failureChance > 0 && random.generateDouble() < failureChance);
}

// What SQLite holds as its open file: this header, and directly behind it in the same block the
// real VFS's own file object. The base has to come first, because SQLite casts between the two.
struct File
{
    sqlite3_file base;
    // The first byte past this header. It is valid only because install() asks SQLite for a block
    // of both sizes.
    sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_file *inner(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file)->inner();
}

int close(sqlite3_file *f)
{
    // Closes the real file only. The block itself belongs to SQLite, which allocated it.
    return inner(f)->pMethods->xClose(inner(f));
}

int read(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset)
{
    // The error is decided before the real call, so a failed read leaves the caller's buffer
    // untouched.
    return fails() ? SQLITE_IOERR_READ : inner(f)->pMethods->xRead(inner(f), data, amount, offset);
}

int write(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    // A failed write puts nothing on the disk, not even a part of the page.
    return fails() ? SQLITE_IOERR_WRITE : inner(f)->pMethods->xWrite(inner(f), data, amount, offset);
}

int truncate(sqlite3_file *f, sqlite3_int64 size)
{
    // Passed on without failing, as are the size, lock and shared memory calls below: only reads,
    // writes and syncs are made to fail.
    return inner(f)->pMethods->xTruncate(inner(f), size);
}

int sync(sqlite3_file *f, int flags)
{
    // A failed sync does not undo the writes before it. A commit reported as failed may thus be
    // whole in the log and be found there at the next start.
    return fails() ? SQLITE_IOERR_FSYNC : inner(f)->pMethods->xSync(inner(f), flags);
}

int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return inner(f)->pMethods->xFileSize(inner(f), size);
}

int lock(sqlite3_file *f, int level)
{
    // Locks have to reach the real file, or two connections to the same database would not keep
    // each other out.
    return inner(f)->pMethods->xLock(inner(f), level);
}

int unlock(sqlite3_file *f, int level)
{
    return inner(f)->pMethods->xUnlock(inner(f), level);
}

int checkReservedLock(sqlite3_file *f, int *out)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}

int fileControl(sqlite3_file *f, int op, void *arg)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}

int sectorSize(sqlite3_file *f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}

int deviceCharacteristics(sqlite3_file *f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

int shmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    // The index of the write-ahead log is shared through these calls. Without them SQLite could
    // not open a database in that mode in the ordinary way.
    return inner(f)->pMethods->xShmMap(inner(f), region, size, extend, out);
}

int shmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}

void shmBarrier(sqlite3_file *f)
{
    inner(f)->pMethods->xShmBarrier(inner(f));
}

int shmUnmap(sqlite3_file *f, int deleteFlag)
{
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}

int fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    *out = nullptr; // every page through read(), where it can fail
    Q_UNUSED(f);
    Q_UNUSED(offset);
    Q_UNUSED(amount);
    // Success with a null page tells SQLite that nothing is mapped here, and it falls back to an
    // ordinary read.
    return SQLITE_OK;
}

int unfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    Q_UNUSED(f);
    Q_UNUSED(offset);
    Q_UNUSED(page);
    // fetch() never hands out a page, so there is nothing to give back.
    return SQLITE_OK;
}

// SQLite calls these by position, so the order must follow sqlite3_io_methods. Version 3 says that
// the shared memory calls and the two for mapped pages are present; with a lower number SQLite
// would not use the last ones.
const sqlite3_io_methods methods = {3,
                                    close,
                                    read,
                                    write,
                                    truncate,
                                    sync,
                                    fileSize,
                                    lock,
                                    unlock,
                                    checkReservedLock,
                                    fileControl,
                                    sectorSize,
                                    deviceCharacteristics,
                                    shmMap,
                                    shmLock,
                                    shmBarrier,
                                    shmUnmap,
                                    fetch,
                                    unfetch};

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    File *flaky = reinterpret_cast<File *>(file);
    // The real file is opened in the space behind the header, with the real VFS as the first
    // argument, since its functions expect their own object and not the copy.
    const int opened = real->xOpen(real, name, flaky->inner(), flags, outFlags);
    // SQLite calls xClose whenever the methods are set, even after a failed open. They are
    // therefore set only if the real VFS set its own; otherwise close() would go through a null
    // pointer.
    flaky->base.pMethods = flaky->inner()->pMethods ? &methods : nullptr;
    return opened;
}

// Made the default for every database this process opens.
void install()
{
    // Static, because SQLite keeps the pointer it is given for as long as the VFS is registered.
    static sqlite3_vfs vfs;
    // A second pass would find the flaky VFS as the default, and its open() would then call itself
    // without end.
    if (real)
        return;
    real = sqlite3_vfs_find(nullptr);
    // A copy keeps everything not replaced below, such as deleting files, telling the time and the
    // real VFS's private data.
    vfs = *real;
    vfs.zName = "flaky";
    // SQLite allocates this many bytes for each file it opens: the header and the real file object
    // behind it.
    vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
    vfs.xOpen = open;
    // The 1 makes it the default, so that databases opened without naming a VFS go through it, the
    // register's own among them.
    sqlite3_vfs_register(&vfs, 1);
}

} // namespace flaky_disk

QStringList setAside(const QTemporaryDir &dir)
{
    return damaged_database::setAsideIn(dir.path());
}

bool integrityOk(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // A healthy database answers with the single row "ok". If the file cannot be opened or the
    // statement prepared, the statement stays null, stepping it gives no row, and the result is
    // false.
    const bool ok = sqlite3_step(check) == SQLITE_ROW
        && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

// A shift of checks of one sale each, at prices 1, 2, 3...: the drawer
// holds their sum, the tape three records a check.
void sellChecks(CashRegister &reg, int checks)
{
    // The drawer ends with n * (n + 1) / 2 for n checks: 10 for 4, 210 for 20 and 45150 for 300.
    // The tests below count on these sums and on 3 * n tape records.
    QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    for (int price = 1; price <= checks; ++price) {
        QVERIFY(reg.registration({double(price), 1, 1, 0, {}}).ok());
        QVERIFY(reg.closeCheck(0, false).ok());
    }
}

// Every record of the tape as read now: its sums, in order.
std::vector<double> tapeSums(const TapeLog &tape)
{
    // The loop itself cannot report an error: a read that fails simply ends it early. Callers
    // compare the length and then ask tapeReadOutcome() for the reason.
    std::vector<double> sums;
    for (const TapeRecord &r : tape)
        sums.push_back(r.summ);
    return sums;
}

// Changes the database through plain SQLite, past the register, so the checks stored beside the
// rows stay as they were. Takes one statement that returns no rows; a failure ends the whole test
// program, since the test would otherwise run on undamaged data.
void execute(const QString &path, const char *statement, const QByteArray &blob = {})
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("no database");
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) != SQLITE_OK)
        qFatal("%s: %s", statement, sqlite3_errmsg(db));
    // Bound only when a blob is given, for statements with a ?1. SQLITE_TRANSIENT makes SQLite
    // take its own copy.
    if (!blob.isNull())
        sqlite3_bind_blob(query, 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(query) != SQLITE_DONE)
        qFatal("%s: %s", statement, sqlite3_errmsg(db));
    sqlite3_finalize(query);
    sqlite3_close(db);
}

QByteArray coreSection(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM state WHERE section = 0", -1, &query, nullptr);
    QByteArray data;
    // Copied out before the statement is finalized, because SQLite's pointer to the column dies
    // with it. If there is no such row, the result stays empty.
    if (sqlite3_step(query) == SQLITE_ROW)
        data = QByteArray(static_cast<const char *>(sqlite3_column_blob(query, 0)), sqlite3_column_bytes(query, 0));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return data;
}

// The schema and every row of the tables that hold the register, as SQLite reads them
// from the file at path (a copy, so the file itself stays untouched); empty
// when SQLite cannot read them all.
QByteArray rowsOf(const QString &path, const QTemporaryDir &scratch)
{
    const QString copy = scratch.filePath(QStringLiteral("rows-copy"));
    // QFile::copy does not overwrite, so the copy of an earlier call has to go first. A log left
    // beside it would be taken by SQLite as belonging to the new copy.
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    // Only the main file is copied: rows that are still in a log beside the original do not show
    // here.
    QFile::copy(path, copy);
    sqlite3 *db = nullptr;
    QByteArray rows;
    if (sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK) {
        for (const char *query :
             {"SELECT type, name, sql FROM sqlite_master ORDER BY name", "SELECT * FROM state ORDER BY section",
              "SELECT * FROM control_tape ORDER BY position", "SELECT * FROM table_ends ORDER BY name",
              "SELECT * FROM paper ORDER BY line"}) {
            sqlite3_stmt *read = nullptr;
            if (sqlite3_prepare_v2(db, query, -1, &read, nullptr) != SQLITE_OK) {
                rows.clear();
                break;
            }
            int step = SQLITE_ROW;
            while ((step = sqlite3_step(read)) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(read); ++column) {
                    // The type goes in front of the value, so that a number 1 and a text "1", or a
                    // null and an empty text, do not come out the same.
                    rows += char('0' + sqlite3_column_type(read, column));
                    rows += QByteArray(static_cast<const char *>(sqlite3_column_blob(read, column)),
                                       sqlite3_column_bytes(read, column));
                    rows += '\t';
                }
                rows += '\n';
            }
            sqlite3_finalize(read);
            // The loop also ends on an error. Only SQLITE_DONE means that the table was read to
            // its end; otherwise all rows gathered so far are dropped, so that a partial read
            // cannot pass for a whole one.
            if (step != SQLITE_DONE) {
                rows.clear();
                break;
            }
        }
    }
    sqlite3_close(db);
    return rows;
}

// The kinds are told at different moments: the drawer's cash and the shortened tape at the load, a
// changed sum when the tape is read, and both paper cases at the next operation.
enum class Flip { DrawerCash, TapeSum, PaperLine, TapeCutShort, PaperCutShort };

// The first two are made by editing the table's page directly, the others by an UPDATE that SQLite
// itself accepts.
enum class Spoil { KeyBelowRange, KeyRepeated, MonthPastYear, SumAsText, TypePastByte, CheckNumberHuge };

} // namespace

Q_DECLARE_METATYPE(Spoil)
Q_DECLARE_METATYPE(Flip)

class DamagedDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void unwrittenTapeRowIsDamage_data();
    void unwrittenTapeRowIsDamage();
    void damagedTapePageIsReportedByTheRead();
    void readErrorLeavesTheFileInPlace_data();
    void readErrorLeavesTheFileInPlace();
    void randomDiskErrorsLoseNoConfirmedOperation();
    void valueChangedInPlaceIsDamage_data();
    void valueChangedInPlaceIsDamage();
    void tableWithoutItsChecksIsDamage_data();
    void tableWithoutItsChecksIsDamage();
    void lostTableIsDamage_data();
    void lostTableIsDamage();
    void schemaCutShortIsDamage();
    void randomDamageIsToldAndHealthIsKept();
    void damagedLogTakesNoConfirmedOperationBack();
};

void DamagedDatabaseTest::initTestCase()
{
    // Has to come before the first database is opened: a connection keeps the VFS it was opened
    // with.
    flaky_disk::install();
}

void DamagedDatabaseTest::cleanup()
{
    // Runs after each row, also when a failed check returned early with the errors still switched
    // on; the next row would otherwise start on a failing disk.
    flaky_disk::failAll = false;
    flaky_disk::failureChance = 0;
}

void DamagedDatabaseTest::unwrittenTapeRowIsDamage_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::newRow("key below the range read") << Spoil::KeyBelowRange;
    QTest::newRow("key of another row") << Spoil::KeyRepeated;
    QTest::newRow("thirteenth month") << Spoil::MonthPastYear;
    QTest::newRow("sum as text") << Spoil::SumAsText;
    QTest::newRow("type past a byte") << Spoil::TypePastByte;
    QTest::newRow("check number past the counter") << Spoil::CheckNumberHuge;
}

void DamagedDatabaseTest::unwrittenTapeRowIsDamage()
{
    QFETCH(Spoil, spoil);
    RegisterFixture f;
    {
        // The writer lives in a block of its own, so that its connection is closed before the file
        // is changed behind it. The fixture's register has not loaded yet and meets only the
        // damaged file.
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 20);
    }
    const char *update = nullptr;
    switch (spoil) {
    case Spoil::KeyBelowRange:
    case Spoil::KeyRepeated: {
        // One leaf holds the short tape; its 31st row answers position 0 or
        // 30, out of order, as a crafted or damaged b-tree can.
        const damaged_database::Layout layout = damaged_database::layoutOf(f.statePath(), "control_tape");
        // The cell number below is right only while one leaf holds all 60 rows. Should the table
        // ever need more pages, this stops the test before it changes the wrong row.
        QCOMPARE(layout.leaves.size(), size_t(1));
        // Cells count from zero, so 30 is the row at position 31. Key 0 lies before the first
        // position, and key 30 repeats that of the row in front of it.
        damaged_database::setCellKey(f.statePath(), layout, layout.leaves.front(), 30,
                                     spoil == Spoil::KeyBelowRange ? 0 : 30);
        break;
    }
    case Spoil::MonthPastYear: update = "UPDATE control_tape SET month = 13 WHERE position = 31"; break;
    case Spoil::SumAsText: update = "UPDATE control_tape SET summ = 'много' WHERE position = 31"; break;
    // 256 + 23 is 279; cut to one byte it would read as 23, a value that looks ordinary.
    case Spoil::TypePastByte: update = "UPDATE control_tape SET type = 256 + 23 WHERE position = 31"; break;
    case Spoil::CheckNumberHuge:
        // This is 2 to the power of 40, whose low 32 bits are all zero: a reader that narrowed it
        // to 32 bits would see 0.
        update = "UPDATE control_tape SET check_number = 1099511627776 WHERE position = 31";
        break;
    }
    if (update) {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(f.statePath()).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, update, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    // The load succeeds, as this damage is met only when the tape is read.
    QVERIFY(f.reg.load().ok());
    // The length still answers 60, so it cannot be taken as proof that the rows are readable.
    QCOMPARE(f.reg.controlTape().size(), size_t(60));
    // No record made up of the damaged row: the read stops before it.
    QVERIFY(tapeSums(f.reg.controlTape()).empty());
    // Asked after the tape was walked, since that walk is what meets the damage.
    const Outcome read = f.reg.tapeReadOutcome();
    QCOMPARE(read.error, Error::StateDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    // The message has to name the file set aside, or the user could not find the old data.
    QVERIFY2(read.description.contains(aside.first()), qPrintable(read.description));
    // The damaged file is moved away, not copied, and no new one stands in its place yet.
    QVERIFY(!QFile::exists(f.statePath()));
    QCOMPARE(f.reg.lastError(), Error::StateDamaged);
}

void DamagedDatabaseTest::damagedTapePageIsReportedByTheRead()
{
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 300);
    }
    const damaged_database::Layout layout = damaged_database::layoutOf(f.statePath(), "control_tape");
    // With more than four leaves the middle one is neither the first nor the last, so the page
    // spoiled is away from both ends of the tape.
    QVERIFY(layout.leaves.size() > 4);
    damaged_database::fillPage(f.statePath(), layout, layout.leaves[layout.leaves.size() / 2], 0);

    QVERIFY(f.reg.load().ok());
    QCOMPARE(f.reg.controlTape().size(), size_t(900));
    // Fewer than 900 is all that is asked: how many records come before the damage depends on how
    // the rows fall into pages.
    QVERIFY(tapeSums(f.reg.controlTape()).size() < 900);
    const Outcome read = f.reg.tapeReadOutcome();
    QCOMPARE(read.error, Error::StateDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
    // Told once, where it was met; the register goes on afresh.
    QVERIFY(f.reg.tapeReadOutcome().ok());
    // The fresh state has an empty tape; the records read before the damage are not carried over.
    QCOMPARE(f.reg.controlTape().size(), size_t(0));
}

void DamagedDatabaseTest::readErrorLeavesTheFileInPlace_data()
{
    QTest::addColumn<int>("when");
    // 0: the start reads nothing; 1: an operation cannot read or write;
    // 2: the read of the control tape.
    QTest::newRow("at the start") << 0;
    QTest::newRow("in an operation") << 1;
    QTest::newRow("reading the tape") << 2;
}

void DamagedDatabaseTest::readErrorLeavesTheFileInPlace()
{
    QFETCH(int, when);
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        // Longer than the pages a start reads, so the tape's middle comes from the disk.
        sellChecks(writer, 300);
    }
    // Only the first row starts on a failing disk. The other two load normally and lose the disk
    // afterwards.
    flaky_disk::failAll = when == 0;
    const Outcome loaded = f.reg.load();
    if (when == 0) {
        // StateNotSaved and not StateDamaged: an error of the disk says nothing about the file's
        // contents, so it is no reason to set the file aside.
        QCOMPARE(loaded.error, Error::StateNotSaved);
        QVERIFY2(loaded.description.contains(QStringLiteral("ошибка чтения или записи диска")),
                 qPrintable(loaded.description));
        QVERIFY2(loaded.description.contains(f.statePath()), qPrintable(loaded.description));
    } else {
        QVERIFY(loaded.ok());
    }
    flaky_disk::failAll = true;
    if (when == 1) {
        const Outcome sale = f.reg.registration({5, 1, 1, 0, {}});
        // The sale of 5 is refused, and the cash compared at the end shows that no trace of it
        // stays.
        QCOMPARE(sale.error, Error::StateNotSaved);
    } else if (when == 2) {
        // Not even the first records come through: a failed read gives nothing instead of a part.
        QVERIFY(tapeSums(f.reg.controlTape()).empty());
        const Outcome read = f.reg.tapeReadOutcome();
        QCOMPARE(read.error, Error::StateNotSaved);
        QVERIFY2(read.description.contains(QStringLiteral("ошибка чтения или записи диска")),
                 qPrintable(read.description));
    }
    flaky_disk::failAll = false;

    // Checked after the disk works again, so that the result is about what the register did and
    // not about what it could not do.
    QCOMPARE(setAside(f.dir), QStringList());
    QVERIFY(QFile::exists(f.statePath()));
    // The disk back, the same register goes on from what is stored, taken
    // in as a driver does before each call.
    f.reg.sync();
    const Outcome again = f.reg.setMode(Mode::Registration, QStringLiteral("30"));
    QVERIFY2(again.ok(), qPrintable(again.description));
    // 300 * 301 / 2 = 45150 in the drawer and 3 * 300 records on the tape: all that was sold
    // before the errors, and nothing more.
    QCOMPARE(f.reg.cash(), 45150.0);
    QCOMPARE(tapeSums(f.reg.controlTape()).size(), size_t(900));
}

void DamagedDatabaseTest::randomDiskErrorsLoseNoConfirmedOperation()
{
    // A few rounds in the suite; ZELTA_DAMAGE_ROUNDS for many.
    const int rounds = qEnvironmentVariableIntValue("ZELTA_DAMAGE_ROUNDS") > 0
        ? qEnvironmentVariableIntValue("ZELTA_DAMAGE_ROUNDS")
        : 8;
    for (int round = 0; round < rounds; ++round) {
        RegisterFixture f;
        {
            CashRegister writer(f.statePath());
            QVERIFY(writer.load().ok());
            sellChecks(writer, 2);
        }
        // Both start at the 1 + 2 sold on a healthy disk. confirmed adds only checks whose close
        // was reported as done, tried adds each line that was accepted, and the true cash must lie
        // between them.
        double confirmed = 3, tried = 3;
        // One disk call in two hundred on average: rare enough that many sales succeed, frequent
        // enough that some fail in different places.
        flaky_disk::failureChance = 0.005;
        {
            CashRegister reg(f.statePath());
            // The outcomes of the load and of the mode change are not checked, since either may
            // fail by chance; sales that are refused as a result count in neither sum.
            reg.load();
            reg.setMode(Mode::Registration, QStringLiteral("30"));
            for (int i = 0; i < 30; ++i) {
                const double price = 1 + i % 7;
                if (!reg.registration({price, 1, 1, 0, {}}).ok())
                    continue;
                // Counted before the close, because a close reported as failed may still have
                // reached the log.
                tried += price;
                if (reg.closeCheck(0, false).ok())
                    confirmed += price;
                else
                    reg.cancelCheck();
                // The records are not looked at; the walk is there so that reads of the tape meet
                // errors too, among the sales.
                tapeSums(reg.controlTape());
            }
        }
        // The errors stop only after the register's block has ended, so closing its database is
        // exposed to them as well. What follows needs a working disk.
        flaky_disk::failureChance = 0;
        // Errors of the disk alone, however they fall, must never be taken for damage.
        QVERIFY2(setAside(f.dir).isEmpty(), qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(integrityOk(f.statePath()));
        CashRegister again(f.statePath());
        QVERIFY(again.load().ok());
        // A commit whose sync failed may come back from the log; a confirmed one is never lost.
        QVERIFY2(again.cash() >= confirmed && again.cash() <= tried,
                 qPrintable(QStringLiteral("round %1: %2 in the drawer, %3 confirmed")
                                .arg(round)
                                .arg(again.cash())
                                .arg(confirmed)));
    }
}

void DamagedDatabaseTest::valueChangedInPlaceIsDamage_data()
{
    QTest::addColumn<Flip>("flip");
    QTest::newRow("a bit of the drawer's cash") << Flip::DrawerCash;
    QTest::newRow("a sum on the tape") << Flip::TapeSum;
    QTest::newRow("a line of the paper") << Flip::PaperLine;
    QTest::newRow("the tape's last checks gone") << Flip::TapeCutShort;
    QTest::newRow("the paper's last lines gone") << Flip::PaperCutShort;
}

void DamagedDatabaseTest::valueChangedInPlaceIsDamage()
{
    QFETCH(Flip, flip);
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 4);
        // Brings the drawer to 1 + 2 + 3 + 4 + 365 = 375, the value whose bytes are searched for
        // below. The tape now has 15 records.
        QVERIFY(writer.registration({365, 1, 1, 0, {}}).ok());
        QVERIFY(writer.closeCheck(0, false).ok());
        QCOMPARE(writer.cash(), 375.0);
    }
    switch (flip) {
    case Flip::DrawerCash: {
        // The lowest bit of the exponent: 187.50 in the drawer, as a disk may flip it.
        QByteArray core = coreSection(f.statePath());
        QByteArray cash(8, 0);
        // QDataStream writes the most significant byte first by default, so 375.0 becomes 40 77 70
        // and five zero bytes, the form in which it is looked for in the section.
        QDataStream(&cash, QIODevice::WriteOnly) << 375.0;
        const qsizetype at = core.indexOf(cash);
        QVERIFY(at >= 0);
        // The second byte goes from 77 to 67, which lowers the exponent by one and halves the
        // number: 375 becomes 187.5. It is a plausible amount, so only the stored check can give
        // it away.
        core[at + 1] = char(core[at + 1] ^ 0x10);
        execute(f.statePath(), "UPDATE state SET data = ?1 WHERE section = 0", core);
        break;
    }
    case Flip::TapeSum: execute(f.statePath(), "UPDATE control_tape SET summ = 0.5 WHERE position = 1"); break;
    case Flip::PaperLine: execute(f.statePath(), "UPDATE paper SET text = 'ИТОГ 0.00' WHERE line = 3"); break;
    // Leaves the first two checks, 6 records of 15. Each row left is valid by itself, so only a
    // record of where the table ends can show the loss.
    case Flip::TapeCutShort: execute(f.statePath(), "DELETE FROM control_tape WHERE position > 6"); break;
    case Flip::PaperCutShort: execute(f.statePath(), "DELETE FROM paper WHERE line > 5"); break;
    }

    Outcome met = f.reg.load();
    if (flip == Flip::TapeSum) {
        QVERIFY(met.ok());
        // The read must stop short of all 15, instead of handing out the changed sum.
        QVERIFY(tapeSums(f.reg.controlTape()).size() < 15);
        met = f.reg.tapeReadOutcome();
    } else if (flip == Flip::PaperLine || flip == Flip::PaperCutShort) {
        QVERIFY(met.ok());
        // The changed line must not be shown, although reading the paper has no outcome of its own
        // to report it with.
        QVERIFY(!f.reg.paperTape().contains(QStringLiteral("ИТОГ 0.00")));
        // For the paper the damage is told by the next operation, here a sale.
        met = f.reg.registration({1, 1, 1, 0, {}});
    }
    QCOMPARE(met.error, Error::StateDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
    // Whatever the register goes on with, the halved cash must not be it.
    QVERIFY(f.reg.cash() != 187.5);
}

void DamagedDatabaseTest::tableWithoutItsChecksIsDamage_data()
{
    QTest::addColumn<QByteArray>("table");
    // Each table is tried alone, so that one table's check cannot hide that another's is not
    // looked at.
    for (const char *table : {"state", "control_tape", "fiscal_memory", "paper", "driver_paper"})
        QTest::newRow(table) << QByteArray(table);
}

void DamagedDatabaseTest::tableWithoutItsChecksIsDamage()
{
    QFETCH(QByteArray, table);
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 4);
    }
    // The table's columns without its checks: no file read unchecked.
    execute(f.statePath(), ("ALTER TABLE " + table + " DROP COLUMN crc").constData());
    // Taken after the column is dropped and before the load, so this is the damaged state that has
    // to be found again in the file set aside.
    const QByteArray rows = rowsOf(f.statePath(), f.dir);
    const Outcome met = f.reg.load();
    QCOMPARE(met.error, Error::StateDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(met.description.contains(aside.first()), qPrintable(met.description));
    // Set aside as it was found, never given its checks; the register goes
    // on from a fresh file.
    QCOMPARE(rowsOf(f.dir.filePath(aside.first()), f.dir), rows);
    QCOMPARE(f.reg.cash(), 0.0);
    QVERIFY(f.reg.controlTape().empty());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({1, 1, 1, 0, {}}).ok());
    // Still one: the fresh file has to be sound, or the operations after the load would set aside
    // a second.
    QCOMPARE(setAside(f.dir).size(), 1);
}

void DamagedDatabaseTest::lostTableIsDamage_data()
{
    QTest::addColumn<QByteArray>("statement");
    // A damaged schema entry renames a table, or points it at an empty page.
    QTest::newRow("paper renamed") << QByteArray("ALTER TABLE paper RENAME TO paper_lost");
    QTest::newRow("state renamed") << QByteArray("ALTER TABLE state RENAME TO state_lost");
    QTest::newRow("paper emptied") << QByteArray("DELETE FROM paper");
}

void DamagedDatabaseTest::lostTableIsDamage()
{
    QFETCH(QByteArray, statement);
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 4);
    }
    execute(f.statePath(), statement.constData());
    // Told at the start or, for the paper, at the first operation after it
    // was read; never a table made afresh in silence.
    bool told = f.reg.load().error == Error::StateDamaged;
    // If the load told nothing, the paper must read as empty: lines that are not there cannot be
    // shown.
    QVERIFY(f.reg.paperTape().isEmpty() || told);
    f.reg.setMode(Mode::Registration, QStringLiteral("30"));
    // The sale is made only when the load was silent, as || skips it once the damage has been
    // told.
    told = told || f.reg.registration({1, 1, 1, 0, {}}).error == Error::StateDamaged;
    QVERIFY(told);
    // The damage has to be told and the file kept aside: a new empty table in the old file would
    // lose the evidence.
    QCOMPARE(setAside(f.dir).size(), 1);
}

void DamagedDatabaseTest::schemaCutShortIsDamage()
{
    RegisterFixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        sellChecks(writer, 4);
    }
    // The schema's page says it holds no table: the file reads as new, while
    // the pages of every table are still there.
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The first page starts with the 100-byte file header, and the number of cells stands three
    // bytes into the page header behind it. Two zero bytes at 103 thus make the schema empty.
    QVERIFY(file.seek(103));
    QCOMPARE(file.write(QByteArray(2, '\0')), qint64(2));
    file.close();
    QCOMPARE(f.reg.load().error, Error::StateDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
}

void DamagedDatabaseTest::randomDamageIsToldAndHealthIsKept()
{
    // Some rounds in the suite, within a few seconds; ZELTA_DAMAGE_ROUNDS for many.
    const int asked = qEnvironmentVariableIntValue("ZELTA_DAMAGE_ROUNDS");
    // A number asked for is run in full, however long it takes. The default of 60 also stops once
    // four seconds have passed.
    const int rounds = asked > 0 ? asked : 60;
    QTemporaryDir made;
    const QString pristine = made.filePath(QStringLiteral("pristine.state"));
    std::vector<double> tape;
    QString paper;
    {
        // One clock for every run: the same file, so that a seed repeats a round.
        CashRegister writer(pristine, [] { return QDateTime(QDate(2024, 3, 1), QTime(9, 0)); });
        QVERIFY(writer.load().ok());
        sellChecks(writer, 300);
        // Taken from the writer itself while it is sound, as the measure for what the damaged
        // copies read back.
        tape = tapeSums(writer.controlTape());
        paper = writer.paperTape();
    }
    const QByteArray pristineRows = rowsOf(pristine, made);
    // rowsOf() answers with nothing when it fails, and two failures would compare as equal. A
    // pristine copy that cannot be read must therefore stop the test here.
    QVERIFY(!pristineRows.isEmpty());
    const qint64 fileSize = QFileInfo(pristine).size();
    constexpr qint64 kPage = 4096;
    // The seed is printed with each failure below, so that setting it again repeats the same
    // damage.
    const quint32 seed = qEnvironmentVariableIsSet("ZELTA_DAMAGE_SEED")
        ? qEnvironmentVariable("ZELTA_DAMAGE_SEED").toUInt()
        : QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    QElapsedTimer spent;
    spent.start();
    int told = 0, healthy = 0;
    for (int round = 0; round < rounds && (asked > 0 || spent.elapsed() < 4000); ++round) {
        RegisterFixture f;
        QVERIFY(QFile::copy(pristine, f.statePath()));
        QString done;
        {
            QFile file(f.statePath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            switch (random.bounded(3)) {
            case 0: {
                // bounded() stays below its argument, so the file always gets shorter, down to
                // nothing at all.
                const qint64 size = random.bounded(fileSize);
                done = QStringLiteral("truncated to %1").arg(size);
                file.resize(size);
                break;
            }
            case 1: {
                // Counted from zero for the seek, but named from one in the message, as SQLite
                // numbers its pages.
                const qint64 page = random.bounded(fileSize / kPage);
                done = QStringLiteral("page %1 zeroed").arg(page + 1);
                file.seek(page * kPage);
                file.write(QByteArray(kPage, 0));
                break;
            }
            default: {
                const qint64 at = random.bounded(fileSize);
                const int bit = random.bounded(8);
                done = QStringLiteral("bit %1 of byte %2 flipped").arg(bit).arg(at);
                file.seek(at);
                char byte = 0;
                file.getChar(&byte);
                file.seek(at);
                file.putChar(char(byte ^ (1 << bit)));
                break;
            }
            }
        }
        // Some damage does no harm, such as a bit in unused space. The copy counts as healthy only
        // if its rows are the same and SQLite finds its structure whole. Judged before the load,
        // which may move the file away.
        const bool unchanged = rowsOf(f.statePath(), made) == pristineRows && integrityOk(f.statePath());
        healthy += unchanged ? 1 : 0;
        const QByteArray where = QStringLiteral("seed %1, round %2: %3").arg(seed).arg(round).arg(done).toUtf8();

        bool damageTold = false;
        const Outcome loaded = f.reg.load();
        damageTold |= loaded.error == Error::StateDamaged;
        // A file this SQLite cannot read at all (of a newer format, say) stays where it is.
        const bool unreadable = loaded.error == Error::StateNotSaved;
        // The tape is walked first and its outcome asked next, as in the tests above: the sums
        // alone do not say whether the walk was cut short.
        const std::vector<double> read = tapeSums(f.reg.controlTape());
        damageTold |= f.reg.tapeReadOutcome().error == Error::StateDamaged;
        // Read before the sale, which could print lines of its own or replace a damaged state with
        // a fresh one.
        const QString paperRead = f.reg.paperTape();
        f.reg.setMode(Mode::Registration, QStringLiteral("30"));
        // The last chance to tell: damage to the paper is reported by an operation, not by the
        // load.
        const Outcome sale = f.reg.registration({1, 1, 1, 0, {}});
        damageTold |= sale.error == Error::StateDamaged;
        const bool setAsideNow = !setAside(f.dir).isEmpty();
        told += damageTold ? 1 : 0;

        // Never set aside without a word, and never a healthy file.
        QVERIFY2(setAsideNow == damageTold, where.constData());
        // The other direction of the rule: a warning about a healthy file would cost the user a
        // good database.
        QVERIFY2(!(unchanged && setAsideNow), (where + ": " + loaded.description.toUtf8()).constData());
        // What was read without a word of damage is what was stored.
        if (!damageTold && !unreadable) {
            // Silence is held to its word: the load succeeded, and both the tape and the paper are
            // exactly what the writer had.
            QVERIFY2(loaded.ok(), where.constData());
            QVERIFY2(read == tape, where.constData());
            QVERIFY2(paperRead == paper, where.constData());
        }
    }
    qInfo("%d damaged copies: %d told, %d left healthy", rounds, told, healthy);
}

void DamagedDatabaseTest::damagedLogTakesNoConfirmedOperationBack()
{
    // A register with its log as a crash leaves it, and a disk that spoils
    // one frame of the log in every place in turn.
    RegisterFixture f;
    // Kept alive to the end of the test. Closing the last connection would move the log into the
    // database and delete it, and no log would be left to damage.
    CashRegister writer(f.statePath());
    QVERIFY(writer.load().ok());
    sellChecks(writer, 20);
    const QString wal = f.statePath() + QStringLiteral("-wal");
    QVERIFY(QFile::exists(wal));
    QFile log(wal);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray frames = log.readAll();
    QFile database(f.statePath());
    QVERIFY(database.open(QIODevice::ReadOnly));
    const QByteArray file = database.readAll();
    // A frame is a header of 24 bytes and one page of 4096; the log's own header of 32 bytes
    // stands before the first.
    constexpr qsizetype kFrame = 24 + 4096;
    for (qsizetype frame = 0; 32 + frame * kFrame < frames.size(); ++frame) {
        QTemporaryDir copy;
        const QString path = copy.filePath(QStringLiteral("r.state"));
        QByteArray damaged = frames;
        // Byte 100 of the page inside this frame: past the log's header, the frames before it and
        // the frame's own header. For the second frame that is 32 + 4120 + 24 + 100 = 4276.
        const qsizetype at = 32 + frame * kFrame + 24 + 100;
        // One bit is enough to break the frame's checksum. SQLite then takes the log as ending
        // before this frame and passes over the later ones without an error, so confirmed checks
        // could vanish unnoticed.
        damaged[at] = char(damaged[at] ^ 0x08);
        // The database and its log are copied as a pair, without the shared index, so SQLite has
        // to rebuild that from the log and meets the damaged frame as it would after a crash.
        for (const auto &[name, bytes] : {std::pair{path, file}, std::pair{path + QStringLiteral("-wal"), damaged}}) {
            QFile out(name);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        CashRegister reg(path);
        // Either outcome is accepted, but a load that does not report damage must find all 20
        // checks: 20 * 21 / 2 = 210.
        const Outcome loaded = reg.load();
        // What was confirmed is there, or the damage is told.
        if (loaded.error != Error::StateDamaged)
            QCOMPARE(reg.cash(), 210.0);
    }
}

QTEST_GUILESS_MAIN(DamagedDatabaseTest)
#include "tst_damaged_database.moc"
