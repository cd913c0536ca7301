// The register's state file: what it keeps, and what becomes of a damaged one.
#include "CashRegister.h"
#include "DamagedDatabase.h"
#include "DeviceFiles.h"
#include "RegisterFixture.h"
#include "RegisterStorage.h"
#include "SettingsTables.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace device;

namespace {

using Fixture = RegisterFixture;

// Checks that a register's state survives saving, restarting and sharing between programs, and
// that a damaged state file is refused whole. Most tests write a file through RegisterStorage or
// CashRegister, some then spoil it by SQL, by raw bytes or by an unacceptable value, and a
// register loads or syncs it. Damage has to come back as Error::StateDamaged, with the file
// renamed aside in the same folder and the register starting afresh. Each test works in a
// temporary folder of its own, so the order of the tests does not matter.
RegisterState sampleState()
{
    RegisterState s;
    // Defaults come first, because the lines below fill in only some fields and the rest must
    // still be acceptable to a load.
    settings::applyDefaults(s);
    s.model = 3;
    s.romVersion = QStringLiteral("1.2");
    s.serialNumber = QStringLiteral("1000");
    s.fiscal = true;
    s.captions[5] = QStringLiteral("СТРОКА");
    s.values[9] = 4;
    s.tableFields.insert(0x01000201, QStringLiteral("X"));
    s.check.kind = CheckKind::Return;
    // 10.5 times 2 is the 21.0 stored as the line's base, and the closing -1.0 brings amount() to
    // the 20.0 that the round trip expects.
    s.check.lines.push_back({2, 7, 10.5, 2, 21.0, -1.0});
    s.cash = 123.45;
    s.shift.sections[3] = 9.5;
    s.shift.pluQuantities[7] = 3;
    TapeRecord r;
    r.type = 50;
    r.checkNumber = 17;
    r.summ = 99.99;
    r.year = 2024;
    s.tape.push_back(r);
    // A leap day, so the date has to come back exactly and not merely as some day of that month.
    s.fiscalMemory.push_back({FiscalRecord::Shift, 4, QDate(2024, 2, 29), 500.0, {}, {}});
    s.plu[7] = {7, QStringLiteral("ХЛЕБ"), 30.0, 2, 1, QStringLiteral("4600000000001"), 12};
    s.orders[3] = {3, QStringLiteral("A1"), 15.0, 17, 5, 3, 2021, 9, 7, 2};
    s.fares[size_t(fareIndex(10, 1, 19, 19))] = 77.5;
    return s;
}

// Ways to spoil one value while the database itself stays well formed, so that only a check of the
// values can find them. A new entry needs a case in damage() and a row in
// unacceptableValuesAreSetAside_data().
enum class Damage {
    DepartmentPastSections,
    DepartmentZero,
    HugeClockOffset,
    SessionIntMax,
    CashNotANumber,
    GrandTotalInfinite,
    SectionTotalInfinite,
    ModeSix,
    UnknownLastError,
    OperatorPastAll,
    DocumentNumberPastWrap,
    LinesWithoutCheck,
    CheckPastLimit,
    FiscalRecordWithoutDate,
    GoodsPastTheTable,
    NegativeGoodsPrice,
    LogicalNumberZero,
    UnknownTableField,
    FareNotANumber,
};

// Spoils one thing in a state that is otherwise acceptable, so a refusal can be put down to that
// one thing. It expects the state of sampleState(): several cases change the first check line or
// goods 7 in place, and without a line the index would be out of range.
void damage(RegisterState &s, Damage d)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    switch (d) {
    // The first department past the end: the tests below ring up a sale in department 16 and it is
    // accepted.
    case Damage::DepartmentPastSections: s.check.lines[0].department = 17; break;
    case Damage::DepartmentZero: s.check.lines[0].department = 0; break;
    // The cast comes before the shift, because shifting a plain int by 60 would be undefined.
    case Damage::HugeClockOffset: s.clockOffsetSeconds = qint64(1) << 60; break;
    case Damage::SessionIntMax: s.session = std::numeric_limits<int>::max(); break;
    case Damage::CashNotANumber: s.cash = nan; break;
    case Damage::GrandTotalInfinite: s.grandTotal = inf; break;
    case Damage::SectionTotalInfinite: s.shift.sections[0] = -inf; break;
    case Damage::ModeSix: s.mode = Mode(6); break;
    case Damage::UnknownLastError: s.lastError = -9; break;
    case Damage::OperatorPastAll: s.operatorNumber = 31; break;
    case Damage::DocumentNumberPastWrap: s.documentNumber = 10000; break;
    // Only the kind changes; the line of the sample check stays, which contradicts a register with
    // no check open.
    case Damage::LinesWithoutCheck: s.check.kind = CheckKind::None; break;
    case Damage::CheckPastLimit: s.check.lines[0].base = 2e10; break;
    case Damage::FiscalRecordWithoutDate: s.fiscalMemory.push_back({FiscalRecord::Shift, 5, QDate(), 0, {}, {}}); break;
    // The key and the record's own number agree, so the number's range is the only thing wrong.
    case Damage::GoodsPastTheTable: s.plu[10000] = {10000, QStringLiteral("X"), 1, 1, 0, {}, 0}; break;
    case Damage::NegativeGoodsPrice: s.plu[7].price = -1; break;
    case Damage::LogicalNumberZero: s.values[value::LogicalNumber] = 0; break;
    case Damage::UnknownTableField: s.tableFields.insert(0x09000101, QStringLiteral("X")); break;
    case Damage::FareNotANumber: s.fares[5] = nan; break;
    }
    // Changed behind the register's operations, which mark what they change.
    s.changedParts = RegisterState::AllParts;
}

QStringList setAside(const QTemporaryDir &dir)
{
    return damaged_database::setAsideIn(dir.path());
}

// A register in the middle of a shift with a long tape and a long paper
// roll, stored and closed, so every page is in the database file itself.
void storeLongShift(const QString &path)
{
    RegisterState state;
    settings::applyDefaults(state);
    state.mode = Mode::Registration;
    state.operatorNumber = kSystemAdministrator;
    state.sessionOpen = true;
    state.sessionOpenedAt = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    RegisterStorage::Printed paper;
    // One tape record and one paper line per turn, so both rolls end at 4500 entries, the count
    // the damaged page tests compare with.
    for (int i = 0; i < 4500; ++i) {
        TapeRecord r;
        // Three records make a check: a sale, a payment and the closing. Dividing by three gives
        // them one number, so records 0 to 2 belong to check 1 and record 4499 to check 1500,
        // which is also the document number stored below.
        r.type = quint8(i % 3 == 0 ? tx::Sale : i % 3 == 1 ? tx::Payment : tx::SaleClosed);
        r.checkNumber = i / 3 + 1;
        r.summ = 1;
        r.year = 2024;
        state.tape.push_back(r);
        paper.registerRoll.push_back({QStringLiteral("СТРОКА %1").arg(i)});
    }
    state.documentNumber = 1500;
    RegisterStorage storage(path);
    QString error;
    // A failed QVERIFY would only return from this helper and let the test run on, so a failure
    // here ends the program instead.
    if (!storage.save(state, paper, &error))
        qFatal("the long shift cannot be stored: %s", qPrintable(error));
}

// Garbage over one page of a table: the middle or the last of its leaves
// where SQLite tells its pages, else its root, which spoils every read.
void damageTablePage(const QString &path, const char *table, bool last)
{
    const damaged_database::Layout layout = damaged_database::layoutOf(path, table);
    const std::vector<qint64> &leaves = layout.leaves;
    // With five leaves the middle one is index 2 and the last is index 4. With two or fewer, or
    // none reported, the root page is taken whatever was asked for.
    const qint64 page = leaves.size() > 2 ? (last ? leaves.back() : leaves[leaves.size() / 2]) : layout.rootPage;
    damaged_database::fillPage(path, layout, page, char(0x5A));
}

QStringList filesIn(const QTemporaryDir &dir)
{
    // Hidden files are listed too, so a leftover temporary file would show. Sorting by name puts a
    // database before its own "-wal", the order in which the journal test writes its expected
    // list.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What the register keeps of itself in its folder, and nothing else.
const QStringList kDatabaseFiles{QStringLiteral("r.state"), QStringLiteral("r.state-shm"),
                                 QStringLiteral("r.state-wal")};

} // namespace

// Lets Damage be a column of test data. The macro specialises a template and has to stand at
// global scope, so the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(Damage)

namespace {

// Changes an operation makes to a part of the state kept apart from the core.
enum class Change { Caption, Value, TableField, Goods, Order, Fare, GoodsBatch, InitSettings, DriverData, ZReport };

// Makes one change through the register's own operations and gives the outcome of its last step,
// or of the first step that failed. The caller is expected to have put the register into
// programming mode; the Z report sets the modes it needs itself.
Outcome makeChange(CashRegister &reg, Change change)
{
    switch (change) {
    case Change::Caption: return reg.setCaption(1, QStringLiteral("ЛАВКА У ДОМА"));
    case Change::Value: return reg.setValue(value::LogicalNumber, 3);
    case Change::TableField: return reg.setTableField(1, 2, 1, 1, QStringLiteral("ИВАНОВ"));
    case Change::Goods: return reg.store(PluRecord{5, QStringLiteral("ХЛЕБ"), 30, 2, 1, {}, 0});
    case Change::Order: return reg.store(OrderRecord{2, QStringLiteral("A7"), 15, 3, 5, 3, 2024, 9, 7, 0});
    case Change::Fare: return reg.store(RouteFare{2, 1, 3, 4, 17.5});
    // The order matters: a batch is begun, filled and then committed, and the commit's outcome
    // stands for all of it.
    case Change::GoodsBatch:
        reg.beginBatch();
        reg.addToBatch(PluRecord{8, QStringLiteral("МОЛОКО"), 60, 1, 0, {}, 0});
        return reg.commitBatch();
    case Change::InitSettings:
        // A caption is set first so that initialising the settings has something to undo; the
        // expected caption afterwards is empty.
        if (Outcome o = reg.setCaption(1, QStringLiteral("ЛАВКА")); !o.ok())
            return o;
        return reg.initSettings();
    // Setting the data gives no outcome here, so the one returned is that of saving it.
    case Change::DriverData: reg.setDriverData("mode 4"); return reg.saveDriverData();
    case Change::ZReport:
        if (Outcome o = reg.setMode(Mode::Registration, QStringLiteral("30")); !o.ok())
            return o;
        // 12.5 times 2 gives the 25 that the shift's fiscal record must show. The check is closed
        // before the mode is changed for the report.
        if (Outcome o = reg.registration({12.5, 2, 3, 0, {}}); !o.ok())
            return o;
        if (Outcome o = reg.closeCheck(0, false); !o.ok())
            return o;
        if (Outcome o = reg.setMode(Mode::ZReports, QStringLiteral("30")); !o.ok())
            return o;
        return reg.report(1, {});
    }
    // Reached only by a value outside the enum, which then fails the test instead of passing
    // unnoticed.
    return Outcome::fail(Error::BadParameter);
}

// What the change left, as text.
QString changed(const CashRegister &reg, Change change)
{
    // Reads with the same keys that makeChange() writes with, so the two switches have to be
    // changed together. The same reading is done on the register that made the change, on one that
    // synced and on one restarted.
    QString text;
    switch (change) {
    case Change::Caption:
    case Change::InitSettings: reg.caption(1, text); return text;
    case Change::Value: return QString::number(reg.logicalNumber());
    case Change::TableField: reg.tableField(1, 2, 1, 1, text); return text;
    // Presence is asked first, so goods that never arrived give an empty string and a failed
    // comparison, and at() is not called for a missing number.
    case Change::Goods: return reg.pluTable().count(5) ? reg.pluTable().at(5).name : QString();
    case Change::Order: return reg.orderTable().count(2) ? reg.orderTable().at(2).code : QString();
    case Change::Fare: {
        // The first four fields name the fare and the price starts at 0, so a 17.5 in the result
        // can only have come from routeFare().
        RouteFare fare{2, 1, 3, 4, 0};
        reg.routeFare(fare);
        return QString::number(fare.price);
    }
    case Change::GoodsBatch: return reg.pluTable().count(8) ? reg.pluTable().at(8).name : QString();
    case Change::DriverData: return QString::fromLatin1(reg.driverData());
    case Change::ZReport:
        // Each record becomes kind, session and total with a space after it, the last one
        // included, so the expected text ends in a space too.
        for (const FiscalRecord &r : reg.fiscalMemory())
            text += QStringLiteral("%1:%2:%3 ").arg(r.kind).arg(r.session).arg(r.total);
        return text;
    }
    return text;
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for it from the slot of the same
// name ending in _data. A test with rows runs once per row, with a fresh folder each time.
class StoredStateTest : public QObject
{
    Q_OBJECT

private slots:
    void stateRoundTripsThroughStorage();
    void damagedFileIsSetAsideAndReported();
    void damagedDatabaseIsSetAsideAndReported();
    void fullShiftReadsBackAfterRestart();
    void driverDataGoesWithTheOperation();
    void groupGoesBackToItsFiscalMemory();
    void everyChangeReachesAnotherProgramAndARestart_data();
    void everyChangeReachesAnotherProgramAndARestart();
    void unacceptableValuesAreSetAside_data();
    void unacceptableValuesAreSetAside();
    void longCheckLoadsAgain();
    void missingTapeRowIsDamageAndMovesNoOtherRecord();
    void fiscalMemoryNotAsWrittenIsSetAside_data();
    void fiscalMemoryNotAsWrittenIsSetAside();
    void savedFileIsReplacedWhole();
    void damagedPageIsReportedWhereItIsMet_data();
    void damagedPageIsReportedWhereItIsMet();
    void unacceptableChangeFromOutsideIsSetAside_data();
    void unacceptableChangeFromOutsideIsSetAside();
    void outsideChangeOfAnOpenCheckIsNotTakenIn();
    void damagedHeaderIsSetAsideWithItsJournal();
    void journalLeftBySetAsideFollowsItsDatabase();
    void databaseIsReadableByItsOwnerOnly();
};

void StoredStateTest::stateRoundTripsThroughStorage()
{
    const RegisterState original = sampleState();
    RegisterState loaded;
    QTemporaryDir dir;
    // A copy is handed to save(), so the original stays untouched as the yardstick for the
    // comparisons.
    RegisterState saved = original;
    QString error;
    QVERIFY2(RegisterStorage(dir.filePath(QStringLiteral("r.state"))).save(saved, {}, &error), qPrintable(error));
    // A second storage reads the file; the first was a temporary, gone at the end of the statement
    // above. What is compared therefore comes from the file and not from memory.
    RegisterStorage storage(dir.filePath(QStringLiteral("r.state")));
    QCOMPARE(storage.load(loaded).status, RegisterStorage::LoadStatus::Loaded);
    QCOMPARE(loaded.model, 3);
    QCOMPARE(loaded.romVersion, QStringLiteral("1.2"));
    QCOMPARE(loaded.captions[5], QStringLiteral("СТРОКА"));
    QCOMPARE(loaded.values[9], 4);
    QCOMPARE(loaded.tableFields, original.tableFields);
    QCOMPARE(loaded.check.kind, CheckKind::Return);
    QCOMPARE(loaded.check.lines.size(), size_t(1));
    // 21.0 less 1.0: the base and the reduction both have to survive for this to come out.
    QCOMPARE(loaded.check.lines[0].amount(), 20.0);
    QCOMPARE(loaded.cash, 123.45);
    QCOMPARE(loaded.shift.sections[3], 9.5);
    QCOMPARE(loaded.shift.pluQuantities.at(7), 3.0);
    QCOMPARE(loaded.tape.size(), size_t(1));
    QCOMPARE(int(loaded.tape[0].type), 50);
    QCOMPARE(loaded.tape[0].summ, 99.99);
    QCOMPARE(loaded.fiscalMemory[0].date, QDate(2024, 2, 29));
    QCOMPARE(loaded.plu.at(7).barcode, QStringLiteral("4600000000001"));
    QCOMPARE(loaded.orders.at(3).typeClose, 2);
    QCOMPARE(loaded.fares[size_t(fareIndex(10, 1, 19, 19))], 77.5);
}

void StoredStateTest::damagedFileIsSetAsideAndReported()
{
    Fixture f;
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Seven bytes are too short for any database header, so the whole file is unreadable as one.
    file.write("garbage");
    file.close();
    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.error, Error::StateDamaged);
    QVERIFY(!QFile::exists(f.statePath()));
    const QStringList aside = QDir(f.dir.path()).entryList({QStringLiteral("r.state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    // The outcome has to name the file set aside, so that its user can find it.
    QVERIFY(outcome.description.contains(aside.first()));
    QFile kept(f.dir.filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("garbage"));
    // The register goes on from scratch and saves anew.
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(QFile::exists(f.statePath()));
}

void StoredStateTest::damagedDatabaseIsSetAsideAndReported()
{
    Fixture f;
    {
        Fixture writer;
        QVERIFY(writer.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
        // Three hundred closed checks make the file large enough for the size check below.
        for (int i = 0; i < 300; ++i) {
            QVERIFY(writer.reg.registration({1, 1, 1, 0, {}}).ok());
            QVERIFY(writer.reg.closeCheck(0, false).ok());
        }
        QVERIFY(QFile::copy(writer.statePath(), f.statePath()));
    }
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The contents are read before the damage; their size is later compared with that of the file
    // set aside.
    const QByteArray good = file.readAll();
    // Makes sure the second page lies inside the file, so the garbage replaces data and does not
    // lengthen the file.
    QVERIFY(good.size() > 3 * 4096);
    // Garbage over the second page: a damaged tree of a table.
    file.seek(4096);
    file.write(QByteArray(4096, char(0x5A)));
    file.close();

    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.error, Error::StateDamaged);
    QVERIFY(!QFile::exists(f.statePath()));
    const QStringList aside = QDir(f.dir.path()).entryList({QStringLiteral("r.state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(outcome.description.contains(aside.first()));
    // Overwriting a page leaves the length as it was, so an equal size shows that the file was
    // kept whole and not cut or rebuilt.
    QCOMPARE(QFileInfo(f.dir.filePath(aside.first())).size(), good.size());
    QCOMPARE(f.reg.cash(), 0.0);
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // A second register reads the file started afresh while the first is still open on it.
    CashRegister again(f.statePath());
    QVERIFY(again.load().ok());
    QCOMPARE(again.mode(), Mode::Registration);
}

void StoredStateTest::groupGoesBackToItsFiscalMemory()
{
    Fixture f;
    QVERIFY(f.reg.load().ok());
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    QVERIFY(f.reg.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")).ok());
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    const std::vector<FiscalRecord> before = f.reg.fiscalMemory();
    // The fiscalisation left one record and the first Z report another.
    QCOMPARE(before.size(), size_t(2));

    // Shifts closed in a group rolled back leave the fiscal memory as it was.
    f.reg.beginGroup();
    // Two more shifts are closed inside the group, so four records show until the rollback takes
    // the list back to two.
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QCOMPARE(f.reg.fiscalMemory().size(), size_t(4));
    f.reg.rollbackGroup();
    QCOMPARE(f.reg.fiscalMemory().size(), before.size());
    QCOMPARE(f.reg.fiscalMemory().back().session, before.back().session);
    // The session counter goes back with the records; otherwise the next shift would leave a gap
    // in the numbers.
    QCOMPARE(f.reg.session(), 1);

    // One committed keeps what it added, after a restart too.
    f.reg.beginGroup();
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.commitGroup().ok());
    CashRegister restarted(f.statePath(), {});
    QVERIFY(restarted.load().ok());
    // Two records from before and one from the committed group. Its session is 2, so the two
    // shifts rolled back used up no numbers.
    QCOMPARE(restarted.fiscalMemory().size(), size_t(3));
    QCOMPARE(restarted.fiscalMemory().back().session, 2);
}

void StoredStateTest::driverDataGoesWithTheOperation()
{
    Fixture f;
    QVERIFY(f.reg.load().ok());
    // Loaded before anything changes, so it can learn of the driver's data and the mode only
    // through sync().
    CashRegister other(f.statePath());
    QVERIFY(other.load().ok());

    // A group rolled back keeps neither the driver's data nor its document.
    f.reg.beginGroup();
    f.reg.setDriverData("dropped");
    f.reg.printOnDriverRoll({QStringLiteral("НЕ НАПЕЧАТАНО")});
    f.reg.rollbackGroup();
    // Back to the empty data there was before the group.
    QCOMPARE(f.reg.driverData(), QByteArray());

    f.reg.beginGroup();
    f.reg.setDriverData("mode 4");
    f.reg.printOnDriverRoll({QStringLiteral("ДОКУМЕНТ ДРАЙВЕРА")});
    // An ordinary register operation in the same group, so the commit has to carry the mode, the
    // driver's data and the driver's document together.
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("1")).ok());
    const Outcome committed = f.reg.commitGroup();
    QVERIFY2(committed.ok(), qPrintable(committed.description));

    other.sync();
    QCOMPARE(other.driverData(), QByteArray("mode 4"));
    QCOMPARE(other.mode(), Mode::Registration);
    const PaperTape driverRoll(f.statePath(), PaperTape::Roll::Driver);
    // The whole roll is compared, so a line left over from the group rolled back would show here.
    QCOMPARE(driverRoll.contents(), QStringLiteral("ДОКУМЕНТ ДРАЙВЕРА\n"));

    CashRegister restarted(f.statePath());
    QVERIFY(restarted.load().ok());
    QCOMPARE(restarted.driverData(), QByteArray("mode 4"));
}

void StoredStateTest::everyChangeReachesAnotherProgramAndARestart_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("caption") << Change::Caption << QStringLiteral("ЛАВКА У ДОМА");
    QTest::newRow("value") << Change::Value << QStringLiteral("3");
    QTest::newRow("table field") << Change::TableField << QStringLiteral("ИВАНОВ");
    QTest::newRow("goods") << Change::Goods << QStringLiteral("ХЛЕБ");
    QTest::newRow("order") << Change::Order << QStringLiteral("A7");
    QTest::newRow("fare") << Change::Fare << QStringLiteral("17.5");
    QTest::newRow("goods in a batch") << Change::GoodsBatch << QStringLiteral("МОЛОКО");
    // Initialising the settings must clear the caption set just before, so the text expected is
    // empty.
    QTest::newRow("settings initialised") << Change::InitSettings << QString();
    QTest::newRow("driver's data") << Change::DriverData << QStringLiteral("mode 4");
    // The first record is the fiscalisation, of session 0 and total 0; the second is the shift,
    // session 1 with 12.5 times 2.
    QTest::newRow("Z report") << Change::ZReport << QStringLiteral("1:0:0 0:1:25 ");
}

void StoredStateTest::everyChangeReachesAnotherProgramAndARestart()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    Fixture f;
    QVERIFY(f.reg.load().ok());
    // A fiscal register, and a first save of everything, so that the change
    // is one of a register in use.
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    QVERIFY(f.reg.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")).ok());
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // This register stands for another program. It loads before the change, so its sync() below
    // has to fetch exactly the part that changed.
    CashRegister other(f.statePath());
    QVERIFY(other.load().ok());

    const Outcome outcome = makeChange(f.reg, change);
    QVERIFY2(outcome.ok(), qPrintable(outcome.description));
    // Checked on the changing register first: if this fails, the operation is at fault and not the
    // storing or the sharing.
    QCOMPARE(changed(f.reg, change), expected);
    other.sync();
    QCOMPARE(changed(other, change), expected);
    // A restart reads everything from the file, which would also show a change that reached the
    // other register but was not stored properly.
    CashRegister restarted(f.statePath());
    QVERIFY(restarted.load().ok());
    QCOMPARE(changed(restarted, change), expected);
}

void StoredStateTest::fullShiftReadsBackAfterRestart()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    QVERIFY(f.reg.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.cashIncome(100).ok());
    // 12.5 times 2 is 25, and the ten per cent discount on the next line takes off 2.5, so the
    // shift closes at 22.5.
    QVERIFY(f.reg.registration({12.5, 2, 3, 0, {}}).ok());
    QVERIFY(f.reg.adjust(CashRegister::Adjustment::Discount, true, 10, true).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QVERIFY(f.reg.registration({7, 1, 2, 0, {}}).ok());
    // The cancelled sale of 7 must stay out of every total below, yet leave its two records on the
    // control tape.
    QVERIFY(f.reg.cancelCheck().ok());
    QVERIFY(f.reg.setMode(Mode::XReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(2, {}).ok());
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // A sale of 3 after the Z report: it belongs to the next shift, so the last shift's total
    // stays at 22.5.
    QVERIFY(f.reg.registration({3, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(4, {1, 1, {}, {}}).ok());

    // The restarted register is given the fixture's clock, so both go by the same time.
    CashRegister again(f.statePath(), [&f] { return f.clock; });
    QVERIFY(again.load().ok());
    // 100 paid in, 22.5 and 3 from the sales.
    QCOMPARE(again.cash(), 125.5);
    // The grand total counts the sales alone, 22.5 and 3, without the cash paid in.
    QCOMPARE(again.grandTotal(), 25.5);
    QCOMPARE(again.lastShiftTotal(), 22.5);
    QCOMPARE(again.session(), 1);
    QCOMPARE(again.checkNumber(), f.reg.checkNumber());
    QCOMPARE(again.mode(), Mode::Inspector);
    QCOMPARE(again.fiscalMemory().size(), size_t(2));
    QCOMPARE(again.fiscalMemory()[1].total, 22.5);
    QList<int> types;
    for (const TapeRecord &r : again.controlTape())
        types << r.type;
    // The tape runs on across the Z report: the last three records are the sale made after it.
    // None of the reports adds a record of its own.
    QCOMPARE(types,
             QList<int>({tx::CashIncome, tx::Sale, tx::CheckPercentDiscount, tx::Payment, tx::SaleClosed, tx::Sale,
                         tx::CheckCancelled, tx::Sale, tx::Payment, tx::SaleClosed}));
    // The sizes are compared first, because the loop below indexes both tapes by the length of
    // one.
    QCOMPARE(again.controlTape().size(), f.reg.controlTape().size());
    for (size_t i = 0; i < again.controlTape().size(); ++i)
        QCOMPARE(again.controlTape()[i].summ, f.reg.controlTape()[i].summ);
}

void StoredStateTest::unacceptableValuesAreSetAside_data()
{
    // Has a row for every value of Damage, and the test of changes from outside uses the same
    // rows.
    QTest::addColumn<Damage>("damage");
    QTest::newRow("line's department past the sections") << Damage::DepartmentPastSections;
    QTest::newRow("line's department zero") << Damage::DepartmentZero;
    QTest::newRow("clock offset of ages") << Damage::HugeClockOffset;
    QTest::newRow("session at INT_MAX") << Damage::SessionIntMax;
    QTest::newRow("cash not a number") << Damage::CashNotANumber;
    QTest::newRow("grand total infinite") << Damage::GrandTotalInfinite;
    QTest::newRow("section total infinite") << Damage::SectionTotalInfinite;
    QTest::newRow("mode 6") << Damage::ModeSix;
    QTest::newRow("last error of no kind") << Damage::UnknownLastError;
    QTest::newRow("operator 31") << Damage::OperatorPastAll;
    QTest::newRow("document number 10000") << Damage::DocumentNumberPastWrap;
    QTest::newRow("lines with no check open") << Damage::LinesWithoutCheck;
    QTest::newRow("check past its limit") << Damage::CheckPastLimit;
    QTest::newRow("fiscal record without a date") << Damage::FiscalRecordWithoutDate;
    QTest::newRow("goods past the table") << Damage::GoodsPastTheTable;
    QTest::newRow("goods of a negative price") << Damage::NegativeGoodsPrice;
    QTest::newRow("logical number zero") << Damage::LogicalNumberZero;
    QTest::newRow("unknown table field") << Damage::UnknownTableField;
    QTest::newRow("fare not a number") << Damage::FareNotANumber;
}

void StoredStateTest::unacceptableValuesAreSetAside()
{
    // The fetched variable hides the function of the same name, which is why the call below is
    // written with a leading "::".
    QFETCH(Damage, damage);
    RegisterState state = sampleState();
    ::damage(state, damage);

    Fixture f;
    QString error;
    // Saving succeeds even with the spoiled value: it is the load that judges what the file holds.
    QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.error, Error::StateDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
    // The sample state has a return check open, so no check and session 0 show that nothing of the
    // refused state was taken over.
    QCOMPARE(f.reg.session(), 0);
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    // It starts afresh and works: a sale closes into the totals.
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({2, 1, 16, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 2.0);
}

void StoredStateTest::longCheckLoadsAgain()
{
    // A check of 100 001 lines of a kopeck each, as the register takes them.
    Fixture f;
    // A state in which a sale check is already open, so the lines added below are acceptable.
    RegisterState state = f.openSaleCheck();
    for (int i = 0; i < 100001; ++i)
        state.check.lines.push_back({i % kDepartmentCount + 1, 0, 0.01, 1, 0.01, 0});
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    const Outcome loaded = f.reg.load();
    QVERIFY2(loaded.ok(), qPrintable(loaded.description));
    // 100 001 times 0.01. QCOMPARE compares doubles with a small tolerance, so the rounding of so
    // long a sum does not fail it.
    QCOMPARE(f.reg.checkTotal(), 1000.01);
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 1000.01);
}

void StoredStateTest::missingTapeRowIsDamageAndMovesNoOtherRecord()
{
    Fixture f;
    {
        // The writer lives in its own block, so it has let go of the file before the row is
        // deleted by plain SQL.
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        QVERIFY(writer.setMode(Mode::Registration, QStringLiteral("30")).ok());
        for (int price = 1; price <= 3; ++price) {
            QVERIFY(writer.registration({double(price), 1, 1, 0, {}}).ok());
            QVERIFY(writer.closeCheck(0, false).ok());
        }
        // Three records a check: the sale, the total and the payment.
        QCOMPARE(writer.controlTape().size(), size_t(9));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.statePath()).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "DELETE FROM control_tape WHERE position = 4", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // The start does not read the tape through, so the missing row goes unnoticed here.
    QVERIFY(f.reg.load().ok());
    const TapeLog &tape = f.reg.controlTape();
    // Still nine, although only eight rows are left: the length is known before the records
    // between are read.
    QCOMPARE(tape.size(), size_t(9));
    // The block with the gap is not read: no blank, and no record in another's place.
    QCOMPARE(tape[6].summ, 0.0);
    // Must come after the read above, which is what meets the gap. The reference then shows an
    // empty tape, where a moment ago it had nine records.
    QCOMPARE(tape.size(), size_t(0));
    QCOMPARE(f.reg.tapeReadOutcome().error, Error::StateDamaged);
}

void StoredStateTest::fiscalMemoryNotAsWrittenIsSetAside_data()
{
    // Each row is one SQL statement run on three records: the fiscalisation at position 1 and two
    // shifts at 2 and 3. The row for a bit of a session adds 4 where that bit is clear and takes
    // it away where it is set, so session 1 becomes 5, a number the register could well have
    // written.
    QTest::addColumn<QByteArray>("change");
    QTest::newRow("a record missing") << QByteArray("DELETE FROM fiscal_memory WHERE position = 2");
    // Leaves positions 1, 2 and 5, so the number of records is right but their numbering is not.
    QTest::newRow("a gap before the last") << QByteArray("UPDATE fiscal_memory SET position = 5 WHERE position = 3");
    QTest::newRow("an unknown kind") << QByteArray("UPDATE fiscal_memory SET kind = 7 WHERE position = 2");
    QTest::newRow("a session past the limit")
        << QByteArray("UPDATE fiscal_memory SET session = 10000 WHERE position = 2");
    // Within what the register writes, but not what it wrote.
    QTest::newRow("a bit of a session") << QByteArray(
        "UPDATE fiscal_memory SET session = (session | 4) - (session & 4) WHERE position = 2");
    // No sales were made, so the shift closed at zero and 0.5 is an ordinary amount that was not
    // written there.
    QTest::newRow("a total") << QByteArray("UPDATE fiscal_memory SET total = 0.5 WHERE position = 3");
    // There is no WHERE, so all the records change alike and still agree with each other.
    QTest::newRow("a machine number") << QByteArray("UPDATE fiscal_memory SET machine_number = '13'");
    // Positions 1 and 2 remain without a gap, so the numbering alone cannot show that a record is
    // gone.
    QTest::newRow("the last record gone") << QByteArray("DELETE FROM fiscal_memory WHERE position = 3");
}

void StoredStateTest::fiscalMemoryNotAsWrittenIsSetAside()
{
    QFETCH(QByteArray, change);
    Fixture f;
    {
        CashRegister writer(f.statePath());
        QVERIFY(writer.load().ok());
        QVERIFY(writer.setMode(Mode::Inspector, QStringLiteral("30")).ok());
        QVERIFY(writer.setSerialNumber(QStringLiteral("77")).ok());
        QVERIFY(writer.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")).ok());
        QVERIFY(writer.setMode(Mode::ZReports, QStringLiteral("30")).ok());
        QVERIFY(writer.report(1, {}).ok());
        QVERIFY(writer.report(1, {}).ok());
        // The positions named in the SQL rely on exactly these three records.
        QCOMPARE(writer.fiscalMemory().size(), size_t(3));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.statePath()).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Nothing of it is taken: the register starts afresh and says so.
    QCOMPARE(f.reg.load().error, Error::StateDamaged);
    QVERIFY(f.reg.fiscalMemory().empty());
    // The fiscalisation goes too: a register without its fiscal memory must not go on as a fiscal
    // one.
    QVERIFY(!f.reg.fiscal());
    QCOMPARE(setAside(f.dir).size(), 1);
}

void StoredStateTest::savedFileIsReplacedWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.json"));
    QString error;
    QVERIFY2(saveWholeFile(path, "first", &error), qPrintable(error));
    // The second save meets an existing file, which must end up with the new contents alone.
    QVERIFY2(saveWholeFile(path, "whole", &error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("whole"));
    // Hidden files are listed as well, so a temporary file left behind by the saving would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.json")});

    // A folder that cannot be made: nothing written, and the reason names it.
    const QString blocked = dir.filePath(QStringLiteral("list.json/inner/list.json"));
    QVERIFY(!saveWholeFile(blocked, "x", &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("list.json/inner")))),
             qPrintable(error));
    // The handle is still at the end from the first reading; without going back, readAll() would
    // return nothing.
    QVERIFY(saved.seek(0));
    QCOMPARE(saved.readAll(), QByteArray("whole"));
}

void StoredStateTest::damagedPageIsReportedWhereItIsMet_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("lastPage");
    QTest::addColumn<int>("reader");
    // Reader 0 reads the control tape, 1 the paper, 2 nothing: the sale meets the page.
    QTest::newRow("control tape read back") << QByteArray("control_tape") << false << 0;
    QTest::newRow("paper read back") << QByteArray("paper") << false << 1;
    // Printing appends at the end, so the damage is put in the last leaf, where the sale comes
    // upon it with no reading before.
    QTest::newRow("paper printed on") << QByteArray("paper") << true << 2;
}

void StoredStateTest::damagedPageIsReportedWhereItIsMet()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, lastPage);
    QFETCH(int, reader);
    Fixture f;
    storeLongShift(f.statePath());
    damageTablePage(f.statePath(), table.constData(), lastPage);
    // Taken after the damage and before the load, to compare with the file set aside.
    const qint64 damagedSize = QFileInfo(f.statePath()).size();
    // The start reads the state and the ends of the tape, not the whole file.
    QVERIFY(f.reg.load().ok());
    // The length is right although a page may be damaged, since the records themselves have not
    // been read yet.
    QCOMPARE(f.reg.controlTape().size(), size_t(4500));

    if (reader == 0) {
        size_t read = 0, blank = 0;
        for (const TapeRecord &r : f.reg.controlTape()) {
            ++read;
            blank += r.type == 0 ? 1 : 0;
        }
        QCOMPARE(blank, size_t(0));
        // The loop has to end early at the damage, and the count above makes sure that it was not
        // filled up with blank records instead.
        QVERIFY(read < 4500);
    } else if (reader == 1) {
        const QString paper = f.reg.paperTape();
        QVERIFY(paper.count(QLatin1Char('\n')) < 4500);
        // Two line ends in a row would be an empty line standing in for one that could not be
        // read.
        QVERIFY(!paper.contains(QStringLiteral("\n\n")));
    }
    // Whichever reader came first, the sale is the operation that reports the damage, names both
    // files and sets the database aside.
    const Outcome sale = f.reg.registration({1, 1, 1, 0, {}});
    QCOMPARE(sale.error, Error::StateDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(sale.description.contains(f.statePath()) && sale.description.contains(aside.first()),
             qPrintable(sale.description));
    QCOMPARE(QFileInfo(f.dir.filePath(aside.first())).size(), damagedSize);
    // The journal and shared memory files must go along with the database, or they would lie
    // beside the new one under its name.
    for (const QString &name : kDatabaseFiles)
        QVERIFY2(!QFile::exists(f.dir.filePath(name)), qPrintable(name));
    QCOMPARE(f.reg.lastError(), Error::StateDamaged);

    // Nothing of the damaged file is kept: the register goes on afresh.
    QCOMPARE(f.reg.controlTape().size(), size_t(0));
    QCOMPARE(f.reg.mode(), Mode::Selection);
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({1, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    CashRegister again(f.statePath());
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), 1.0);
    // One sale leaves three records: the sale, the payment and the closing.
    QCOMPARE(again.controlTape().size(), size_t(3));
}

void StoredStateTest::unacceptableChangeFromOutsideIsSetAside_data()
{
    // Qt Test finds rows by the test's own name, so this slot only passes on the shared ones.
    unacceptableValuesAreSetAside_data();
}

void StoredStateTest::unacceptableChangeFromOutsideIsSetAside()
{
    QFETCH(Damage, damage);
    Fixture f;
    RegisterState sample = sampleState();
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(sample, {}, &error), qPrintable(error));
    // The first load takes a good state, so the refusal below is about what changed afterwards.
    QVERIFY(f.reg.load().ok());
    QCOMPARE(f.reg.checkState(), CheckKind::Return);
    {
        // Another storage on the same file plays another program: it loads the good state, spoils
        // one value and saves, while the register stays open.
        RegisterStorage other(f.statePath());
        RegisterState changed;
        QCOMPARE(other.load(changed).status, RegisterStorage::LoadStatus::Loaded);
        ::damage(changed, damage);
        QVERIFY2(other.save(changed, {}, &error), qPrintable(error));
    }
    // Nothing was called on the register since the other save; holding it is what makes it look at
    // the file again.
    f.reg.hold();
    // Taken in, the state is refused as a start refuses it, and none of it is kept.
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    QCOMPARE(f.reg.session(), 0);
    // The operation is refused with the damage as its reason, and not merely because no check is
    // open.
    const Outcome outcome = f.reg.closeCheck(0, false);
    f.reg.release();
    QCOMPARE(outcome.error, Error::StateDamaged);
    QVERIFY2(outcome.description.contains(f.statePath()), qPrintable(outcome.description));
    QCOMPARE(setAside(f.dir).size(), 1);
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({2, 1, 16, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 2.0);
}

void StoredStateTest::outsideChangeOfAnOpenCheckIsNotTakenIn()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({5, 1, 2, 0, {}}).ok());
    {
        RegisterStorage other(f.statePath());
        RegisterState changed;
        settings::applyDefaults(changed);
        QCOMPARE(other.load(changed).status, RegisterStorage::LoadStatus::Loaded);
        // No section has such a number, so the check must be refused before anything uses it to
        // find a section's total.
        changed.check.lines[0].department = 100000000;
        QString error;
        QVERIFY2(other.save(changed, {}, &error), qPrintable(error));
    }
    f.reg.sync();
    // The register's own open check is dropped too; it does not carry on from the copy it had in
    // memory.
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    const Outcome closed = f.reg.closeCheck(0, false);
    QCOMPARE(closed.error, Error::StateDamaged);
    // The sale of 5 was never closed, and the refused check must not reach the cash either.
    QCOMPARE(f.reg.cash(), 0.0);
    QCOMPARE(setAside(f.dir).size(), 1);
}

void StoredStateTest::damagedHeaderIsSetAsideWithItsJournal()
{
    // As a crash leaves it: the last sale in the journal, the header damaged.
    Fixture f;
    {
        Fixture writer;
        QVERIFY(writer.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
        for (int i = 0; i < 20; ++i) {
            QVERIFY(writer.reg.registration({1, 1, 1, 0, {}}).ok());
            QVERIFY(writer.reg.closeCheck(0, false).ok());
        }
        QVERIFY(QFile::copy(writer.statePath(), f.statePath()));
        // Copied while the writer is still open, because SQLite normally folds the journal into
        // the database and deletes it when the last connection closes.
        QVERIFY(QFile::copy(writer.statePath() + QStringLiteral("-wal"), f.statePath() + QStringLiteral("-wal")));
    }
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The first 100 bytes of an SQLite file are its header, so the pages after it stay as they
    // were.
    QVERIFY(file.write(QByteArray(100, char(0x5A))) == 100);
    // Back to the start, so that the copy kept for comparison includes the damaged bytes.
    file.seek(0);
    const QByteArray damaged = file.readAll();
    file.close();
    QFile journal(f.statePath() + QStringLiteral("-wal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray sales = journal.readAll();
    journal.close();
    // Longer than a page, so the journal really holds changes and losing it would lose sales.
    QVERIFY(sales.size() > 4096);

    QCOMPARE(f.reg.load().error, Error::StateDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    // Both files must be kept byte for byte, the journal under the database's new name with the
    // same suffix, so that the pair still belongs together.
    for (const auto &[suffix, data] : {std::pair(QString(), damaged), std::pair(QStringLiteral("-wal"), sales)}) {
        QFile kept(f.dir.filePath(aside.first() + suffix));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == data);
    }
    // The folder holds that pair and nothing else: no new database is made by the load alone.
    QCOMPARE(filesIn(f.dir), QStringList(aside.first()) << aside.first() + QStringLiteral("-wal"));
}

void StoredStateTest::journalLeftBySetAsideFollowsItsDatabase()
{
    // Killed between renaming the database aside and its journal.
    Fixture f;
    // The time in the name is made up; what counts is that the journal is matched to this file
    // already set aside.
    const QString aside = f.statePath() + QStringLiteral(".damaged-20240301-090000-000");
    for (const QString &name : {aside, f.statePath() + QStringLiteral("-wal")}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    // There is no database under the usual name, so the load succeeds as for a new register, after
    // moving the stray journal.
    QVERIFY(f.reg.load().ok());
    // A journal left here would stand beside the next database as if it were its own.
    QVERIFY(!QFile::exists(f.statePath() + QStringLiteral("-wal")));
    QFile journal(aside + QStringLiteral("-wal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QCOMPARE(journal.readAll(), QByteArray("kept"));
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    CashRegister again(f.statePath());
    QVERIFY(again.load().ok());
    QCOMPARE(again.mode(), Mode::Registration);
}

void StoredStateTest::databaseIsReadableByItsOwnerOnly()
{
    // The register's passwords are in its database and journal files.
    QTemporaryDir dir;
    // Neither folder exists yet, so the register has to make both, and their permissions are
    // checked as well.
    const QString path = dir.filePath(QStringLiteral("devices/kkm/r.state"));
    CashRegister reg(path);
    QVERIFY(reg.load().ok());
    // Stores something while the register stays open, so the "-wal" and "-shm" files are there to
    // be checked.
    QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        // The mask keeps the bits of the group and of others; an empty result means that only the
        // owner has any access.
        QCOMPARE(QFileInfo(file).permissions() & others, QFile::Permissions());
    }
    for (const QString &folder : {dir.filePath(QStringLiteral("devices")), dir.filePath(QStringLiteral("devices/kkm"))})
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
}

QTEST_GUILESS_MAIN(StoredStateTest)
#include "tst_stored_state.moc"
