// What an operation costs as a register's history grows: registers of each
// size open side by side in one process, timed in turn round by round (the
// side that goes first changes every round), each figure the median round
// per call, and the ratio of the two sides against its target.
//
// - a KKM sale (Registration, CloseCheck) at 3 000 closed shifts against 10;
// - the same on a control tape of 1 000 000 records against an empty one,
//   on disk and in /dev/shm;
// - the FR driver's daily report at 2 000 shifts against 10;
// - a KKM sale per commit against a bare SQLite commit of one small row
//   with the same journal and sync settings (its log checkpointed after
//   each commit, as the register's is, so that a damaged log cannot take a
//   confirmed operation back), on disk and in /dev/shm; and, for the record,
//   against a bare commit that leaves its log to SQLite's own checkpoints;
// - GetRecord on a 100 000-record tape against reading that record with a
//   bare prepared statement;
// - the first command after a start (the driver made, the register read,
//   SetMode, a sale) at 1 000 000 tape records against none.
//
// Build and run (not part of the test suite):
//   cmake --build build --target device_history_benchmark && build/bin/device_history_benchmark [rounds]
// The registers on disk go in a temporary folder (under
// $ZELTA_BENCHMARK_FOLDER when set). The big registers are built in
// /dev/shm, the tapes filled with direct SQL in one transaction, and copied
// to disk before they are opened.
#include "CashRegister.h"
#include "FrModel.h"
#include "KkmDriver.h"
#include "RowCheck.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

[[noreturn]] void fail(const QString &what)
{
    QTextStream(stderr) << "benchmark set-up failed: " << what << '\n';
    std::exit(1);
}

QString diskFolder()
{
    return qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER") ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER")
                                                               : QDir::tempPath();
}

// A folder of its own under base, removed at the end.
std::unique_ptr<QTemporaryDir> folderIn(const QString &base)
{
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/history-benchmark-XXXXXX"));
    if (!dir->isValid())
        fail(QStringLiteral("no folder in %1").arg(base));
    return dir;
}

void copyFolder(const QString &from, const QString &to)
{
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        QFile::remove(to + QLatin1Char('/') + name);
        if (!QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name))
            fail(QStringLiteral("copy of %1").arg(name));
    }
}

void require(const device::Outcome &outcome, const char *what)
{
    if (!outcome.ok())
        fail(QStringLiteral("%1: error %2 %3")
                 .arg(QLatin1String(what))
                 .arg(int(outcome.error))
                 .arg(outcome.description));
}

// A fiscal KKM register with closed shifts in its fiscal memory, made
// through the register itself.
void closeShifts(const QString &folder, int shifts)
{
    device::CashRegister reg(folder + QStringLiteral("/device-1.state"));
    require(reg.load(), "load");
    require(reg.setMode(device::Mode::Inspector, QStringLiteral("30")), "inspector's mode");
    require(reg.setSerialNumber(QStringLiteral("77")), "serial number");
    require(reg.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")), "fiscalization");
    require(reg.setMode(device::Mode::ZReports, QStringLiteral("30")), "Z reports' mode");
    for (int i = 0; i < shifts; ++i)
        require(reg.report(1, {}), "Z report");
}

// Appends records to the control tape of a register's database, as sales
// of one line each would leave them.
void fillTape(const QString &database, int records)
{
    {
        device::CashRegister reg(database);
        require(reg.load(), "load");
        require(reg.setMode(device::Mode::Registration, QStringLiteral("30")), "registration mode");
    }
    // Each row with its check and the tape's end stored, as the register
    // stores them.
    device::SqliteDatabase db;
    QString error;
    if (!db.open(database, &error))
        fail(QStringLiteral("open %1: %2").arg(database, error));
    bool filled = db.exec("BEGIN");
    device::SqliteStatement insert(db,
                                   "INSERT INTO control_tape(position, type, check_number, summ, quantity, percents,"
                                   " plu, department, operator, year, month, day, hour, minute, crc)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
    static const int types[] = {1, 23, 50};
    device::TapeRecord r;
    r.summ = 12.5;
    r.quantity = 1;
    r.department = 1;
    r.operatorNumber = 30;
    r.year = 2027;
    r.month = 1;
    r.day = 1;
    r.hour = 10;
    for (int i = 0; i < records && filled; ++i) {
        r.type = quint8(types[i % 3]);
        r.checkNumber = i / 3 % 9999 + 1;
        const qint64 position = i + 1;
        insert.bind(1, position);
        insert.bind(2, qint64(r.type));
        insert.bind(3, qint64(r.checkNumber));
        insert.bind(4, r.summ);
        insert.bind(5, r.quantity);
        insert.bind(6, r.percents);
        insert.bind(7, qint64(r.pluNumber));
        insert.bind(8, qint64(r.department));
        insert.bind(9, qint64(r.operatorNumber));
        insert.bind(10, qint64(r.year));
        insert.bind(11, qint64(r.month));
        insert.bind(12, qint64(r.day));
        insert.bind(13, qint64(r.hour));
        insert.bind(14, qint64(r.minute));
        insert.bind(15, device::row_check::ofTapeRow(position, r));
        filled = insert.run();
    }
    filled = filled && device::row_check::storeEnd(db, "control_tape", records) && db.exec("COMMIT");
    if (!filled)
        fail(QStringLiteral("fill of %1").arg(database));
}

// A FR registrar with shifts closed by its daily report.
void closeFrShifts(const QString &folder, int shifts)
{
    frdriver::FrModel fr(folder);
    if (fr.connect() != 0)
        fail(QStringLiteral("FR connect"));
    for (int i = 0; i < shifts; ++i)
        if (const int result = fr.dailyReportWithCleaning(30))
            fail(QStringLiteral("FR daily report %1: %2").arg(i).arg(fr.resultDescription(result)));
}

class KkmSide
{
public:
    explicit KkmSide(const QString &folder)
        : m_driver(folder, std::make_unique<kkm::NoDriverWindows>())
        , m_registration(m_driver.memberId(QStringLiteral("Registration")))
        , m_closeCheck(m_driver.memberId(QStringLiteral("CloseCheck")))
        , m_getRecord(m_driver.memberId(QStringLiteral("GetRecord")))
    {
        m_driver.setProperty(QStringLiteral("Mode"), 1);
        m_driver.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
        if (m_driver.call(QStringLiteral("SetMode")).toInt() != 0)
            fail(QStringLiteral("SetMode in %1: %2")
                     .arg(folder, m_driver.property(QStringLiteral("ResultDescription")).toString()));
        m_driver.setProperty(QStringLiteral("Price"), 12.5);
        m_driver.setProperty(QStringLiteral("Quantity"), 1.0);
    }

    bool sale()
    {
        return m_driver.callById(m_registration).toInt() == 0 && m_driver.callById(m_closeCheck).toInt() == 0;
    }

    void beginTape()
    {
        m_driver.setProperty(QStringLiteral("ReportType"), 12);
        if (m_driver.call(QStringLiteral("BeginReport")).toInt() != 0)
            fail(QStringLiteral("BeginReport"));
    }
    bool getRecord() { return m_driver.callById(m_getRecord).toInt() == 0; }

private:
    kkm::KkmDriver m_driver;
    automation::MemberId m_registration;
    automation::MemberId m_closeCheck;
    automation::MemberId m_getRecord;
};

// One small row committed alone, as the register's database is set up:
// with its log checkpointed after every commit, or left to SQLite's own
// checkpoints every thousand pages.
class BareCommit
{
public:
    enum class Log { CheckpointedEachCommit, LeftToSqlite };

    BareCommit(const QString &path, Log log)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        sqlite3_exec(m_db,
                     log == Log::CheckpointedEachCommit
                         ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=1;"
                           " CREATE TABLE IF NOT EXISTS t(k INTEGER PRIMARY KEY, v BLOB NOT NULL)"
                         : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                           " CREATE TABLE IF NOT EXISTS t(k INTEGER PRIMARY KEY, v BLOB NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "BEGIN IMMEDIATE", -1, &m_begin, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO t(k, v) VALUES(1, ?1)", -1, &m_write, nullptr);
        sqlite3_prepare_v2(m_db, "COMMIT", -1, &m_commit, nullptr);
    }
    ~BareCommit()
    {
        sqlite3_finalize(m_begin);
        sqlite3_finalize(m_write);
        sqlite3_finalize(m_commit);
        sqlite3_close(m_db);
    }

    bool commit()
    {
        ++m_value;
        sqlite3_bind_int64(m_write, 1, m_value);
        return step(m_begin) && step(m_write) && step(m_commit);
    }

private:
    static bool step(sqlite3_stmt *statement)
    {
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        return result == SQLITE_DONE;
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_write = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    qint64 m_value = 0;
};

// Reads records of a control tape by position with one prepared statement.
class BareTapeRead
{
public:
    explicit BareTapeRead(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(m_db,
                           "SELECT type, check_number, summ, quantity, percents, plu, department, operator, year,"
                           " month, day, hour, minute FROM control_tape WHERE position = ?1",
                           -1, &m_read, nullptr);
    }
    ~BareTapeRead()
    {
        sqlite3_finalize(m_read);
        sqlite3_close(m_db);
    }

    bool read()
    {
        sqlite3_bind_int64(m_read, 1, ++m_position);
        const bool found = sqlite3_step(m_read) == SQLITE_ROW;
        for (int column = 0; found && column < 13; ++column)
            m_checksum += sqlite3_column_double(m_read, column);
        sqlite3_reset(m_read);
        return found;
    }
    double checksum() const { return m_checksum; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_read = nullptr;
    qint64 m_position = 0;
    double m_checksum = 0;
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Times two sides in turn, calls at a time, and prints the ratio of the
// second to the first against the target (none: the ratio alone).
bool compare(const QString &title, int rounds, int calls, const std::function<bool()> &first,
             const std::function<bool()> &second, std::optional<double> target, double secondPerCall = 1)
{
    std::vector<double> firstMicros, secondMicros;
    const auto time = [calls](const std::function<bool()> &side, std::vector<double> &micros) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < calls; ++i)
            if (!side())
                fail(QStringLiteral("a timed call failed"));
        micros.push_back(double(timer.nsecsElapsed()) / 1000 / calls);
    };
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            time(first, firstMicros);
            time(second, secondMicros);
        } else {
            time(second, secondMicros);
            time(first, firstMicros);
        }
    }
    const double a = median(firstMicros);
    const double b = median(secondMicros) / secondPerCall;
    const double ratio = b / a;
    out() << title << ": " << QString::number(a, 'f', 1) << " us against " << QString::number(b, 'f', 1)
          << " us, ratio " << QString::number(ratio, 'f', 2);
    if (!target) {
        out() << Qt::endl;
        return true;
    }
    const bool holds = ratio <= *target;
    out() << " (target <= " << *target << ") " << (holds ? "holds" : "MISSED") << Qt::endl;
    return holds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = std::max(3, app.arguments().value(1).toInt() > 0 ? app.arguments().value(1).toInt() : 15);
    const auto disk = folderIn(diskFolder());
    const auto memory = folderIn(QStringLiteral("/dev/shm"));
    const auto build = folderIn(QStringLiteral("/dev/shm"));
    const auto place = [](const QString &base, const QString &name) {
        QDir().mkpath(base + QLatin1Char('/') + name);
        return base + QLatin1Char('/') + name;
    };
    // Built in memory, then put where they are timed.
    const auto made = [&](const QString &name, const QString &where, const std::function<void(const QString &)> &fill) {
        const QString built
            = place(build->path(), name + (where == disk->path() ? QStringLiteral("-disk") : QString()));
        fill(built);
        const QString target = place(where, name);
        copyFolder(built, target);
        return target;
    };
    QElapsedTimer setUp;
    setUp.start();
    const QString shifts10
        = made(QStringLiteral("shifts-10"), disk->path(), [](const QString &f) { closeShifts(f, 10); });
    const QString shifts3000
        = made(QStringLiteral("shifts-3000"), disk->path(), [](const QString &f) { closeShifts(f, 3000); });
    const auto tape = [](int records) {
        return [records](const QString &f) { fillTape(f + QStringLiteral("/device-1.state"), records); };
    };
    const QString emptyDisk = made(QStringLiteral("tape-0"), disk->path(), tape(0));
    const QString fullDisk = made(QStringLiteral("tape-1000000"), disk->path(), tape(1000000));
    const QString emptyMemory = made(QStringLiteral("tape-0"), memory->path(), tape(0));
    const QString fullMemory = made(QStringLiteral("tape-1000000"), memory->path(), tape(1000000));
    const QString tape100k = made(QStringLiteral("tape-100000"), disk->path(), tape(100000));
    const auto frShifts = [](int shifts) { return [shifts](const QString &f) { closeFrShifts(f, shifts); }; };
    const QString fr10Disk = made(QStringLiteral("fr-10"), disk->path(), frShifts(10));
    const QString fr2000Disk = made(QStringLiteral("fr-2000"), disk->path(), frShifts(2000));
    const QString fr10Memory = made(QStringLiteral("fr-10"), memory->path(), frShifts(10));
    const QString fr2000Memory = made(QStringLiteral("fr-2000"), memory->path(), frShifts(2000));
    out() << "registers made in " << setUp.elapsed() / 1000.0 << " s; " << rounds << " rounds" << Qt::endl;

    bool allHold = true;
    {
        KkmSide few(shifts10), many(shifts3000);
        allHold &= compare(
            QStringLiteral("sale, 3 000 closed shifts against 10"), rounds, 20, [&] { return few.sale(); },
            [&] { return many.sale(); }, 1.1);
    }
    {
        KkmSide empty(emptyDisk), full(fullDisk);
        allHold &= compare(
            QStringLiteral("sale on disk, 1 000 000 tape records against none"), rounds, 20,
            [&] { return empty.sale(); }, [&] { return full.sale(); }, 1.1);
    }
    allHold &= compare(
        QStringLiteral("first command after a start, 1 000 000 tape records against none"), rounds, 1,
        [&] { return KkmSide(emptyDisk).sale(); }, [&] { return KkmSide(fullDisk).sale(); }, 1.1);
    {
        KkmSide empty(emptyMemory), full(fullMemory);
        allHold &= compare(
            QStringLiteral("sale in /dev/shm, 1 000 000 tape records against none"), rounds, 200,
            [&] { return empty.sale(); }, [&] { return full.sale(); }, 1.1);
    }
    for (const auto &[title, fewShifts, manyShifts] :
         {std::tuple(QStringLiteral("FR daily report on disk, 2 000 shifts against 10"), fr10Disk, fr2000Disk),
          std::tuple(QStringLiteral("FR daily report in /dev/shm, 2 000 shifts against 10"), fr10Memory,
                     fr2000Memory)}) {
        frdriver::FrModel few(fewShifts), many(manyShifts);
        if (few.connect() != 0 || many.connect() != 0)
            fail(QStringLiteral("FR connect"));
        // The fiscal memory holds 2 100 shifts: 2 000 and at most 100 the rounds add.
        allHold &= compare(
            title, std::min(rounds, 20), 5, [&] { return few.dailyReportWithCleaning(30) == 0; },
            [&] { return many.dailyReportWithCleaning(30) == 0; }, 1.1);
    }
    for (const QString &where : {disk->path(), memory->path()}) {
        const bool onDisk = where == disk->path();
        const QString whereText = onDisk ? QStringLiteral("on disk") : QStringLiteral("in /dev/shm");
        KkmSide sale(place(where, QStringLiteral("commit")));
        BareCommit bare(where + QStringLiteral("/bare.db"), BareCommit::Log::CheckpointedEachCommit);
        BareCommit unchecked(where + QStringLiteral("/bare-unchecked.db"), BareCommit::Log::LeftToSqlite);
        // A sale is two calls, each one commit.
        allHold &= compare(
            QStringLiteral("committing call %1 against a bare commit").arg(whereText), rounds, onDisk ? 20 : 200,
            [&] { return bare.commit(); }, [&] { return sale.sale(); }, onDisk ? 1.3 : 5, 2);
        compare(
            QStringLiteral("committing call %1 against a bare commit whose log is left to SQLite").arg(whereText),
            rounds, onDisk ? 20 : 200, [&] { return unchecked.commit(); }, [&] { return sale.sale(); }, std::nullopt,
            2);
    }
    {
        KkmSide reader(tape100k);
        reader.beginTape();
        BareTapeRead bare(tape100k + QStringLiteral("/device-1.state"));
        allHold &= compare(
            QStringLiteral("GetRecord on 100 000 records against a bare prepared read"), rounds, 2000,
            [&] { return bare.read(); }, [&] { return reader.getRecord(); }, 3);
        if (bare.checksum() == 0)
            fail(QStringLiteral("the bare read read nothing"));
    }
    out() << (allHold ? "every target holds" : "a target was missed") << Qt::endl;
    return allHold ? 0 : 2;
}
