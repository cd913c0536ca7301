// The register's state file: what it keeps, what becomes of a damaged one,
// and a state saved by an earlier build, frozen as a file, that every later
// build must read back whole: a format change that broke it would set aside
// the state of every register in use.
#include "CashRegister.h"
#include "DamagedDatabase.h"
#include "DeviceFiles.h"
#include "RegisterFixture.h"
#include "RegisterStorage.h"
#include "SettingsTables.h"

#include <QCryptographicHash>
#include <QDataStream>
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

RegisterState sampleState()
{
    RegisterState s;
    settings::applyDefaults(s);
    s.model = 3;
    s.romVersion = QStringLiteral("1.2");
    s.serialNumber = QStringLiteral("1000");
    s.fiscal = true;
    s.captions[5] = QStringLiteral("СТРОКА");
    s.values[9] = 4;
    s.tableFields.insert(0x01000201, QStringLiteral("X"));
    s.check.kind = CheckKind::Return;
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
    s.fiscalMemory.push_back({FiscalRecord::Shift, 4, QDate(2024, 2, 29), 500.0, {}, {}});
    s.plu[7] = {7, QStringLiteral("ХЛЕБ"), 30.0, 2, 1, QStringLiteral("4600000000001"), 12};
    s.orders[3] = {3, QStringLiteral("A1"), 15.0, 17, 5, 3, 2021, 9, 7, 2};
    s.fares[size_t(fareIndex(10, 1, 19, 19))] = 77.5;
    return s;
}

// Saved by a register that went through: serial number 1234;
// fiscalization (machine number 123456, INN 7701234567, new inspector
// password 55) on 01.03.2024 09:15; caption 1 "ЛАВКА У ДОМА", logical number
// 3, payment type 3 not allowed, table fields 1/2/1 "ИВАНОВ", 4/1/2 "2000",
// 5/1/1 "0A 1B", access password 4321, goods 5, order 2, a fare of route 2;
// a check of 2 x 12.34 in section 3 paid in cash and a Z report; on
// 02.03.2024 10:40 cashier 2 took in 100, sold 1.5 x 30 in section 2 with 10 %
// off the check, paid with 50, and left a check of 7.50 in section 4 open.
enum class Damage {
    DepartmentPastSections,
    DepartmentZero,
    HugeClockOffset,
    SessionIntMax,
    CashNotANumber,
    GrandTotalInfinite,
    SectionTotalInfinite,
    ModeSix,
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

void damage(RegisterState &s, Damage d)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    switch (d) {
    case Damage::DepartmentPastSections: s.check.lines[0].department = 17; break;
    case Damage::DepartmentZero: s.check.lines[0].department = 0; break;
    case Damage::HugeClockOffset: s.clockOffsetSeconds = qint64(1) << 60; break;
    case Damage::SessionIntMax: s.session = std::numeric_limits<int>::max(); break;
    case Damage::CashNotANumber: s.cash = nan; break;
    case Damage::GrandTotalInfinite: s.grandTotal = inf; break;
    case Damage::SectionTotalInfinite: s.shift.sections[0] = -inf; break;
    case Damage::ModeSix: s.mode = Mode(6); break;
    case Damage::OperatorPastAll: s.operatorNumber = 31; break;
    case Damage::DocumentNumberPastWrap: s.documentNumber = 10000; break;
    case Damage::LinesWithoutCheck: s.check.kind = CheckKind::None; break;
    case Damage::CheckPastLimit: s.check.lines[0].base = 2e10; break;
    case Damage::FiscalRecordWithoutDate: s.fiscalMemory.push_back({FiscalRecord::Shift, 5, QDate(), 0, {}, {}}); break;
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

// Wraps a payload of the earlier single-file format as its writer did.
QByteArray wrapped(const QByteArray &payload)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(0x5A4B4B4D) << quint32(1) << payload << QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    return data;
}

QByteArray payloadOf(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, format = 0;
    QByteArray payload;
    in >> magic >> format >> payload;
    return payload;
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
    for (int i = 0; i < 4500; ++i) {
        TapeRecord r;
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
    if (!storage.save(state, paper, &error))
        qFatal("the long shift cannot be stored: %s", qPrintable(error));
}

// Garbage over one page of a table: the middle or the last of its leaves
// where SQLite tells its pages, else its root, which spoils every read.
void damageTablePage(const QString &path, const char *table, bool last)
{
    const damaged_database::Layout layout = damaged_database::layoutOf(path, table);
    const std::vector<qint64> &leaves = layout.leaves;
    const qint64 page = leaves.size() > 2 ? (last ? leaves.back() : leaves[leaves.size() / 2]) : layout.rootPage;
    damaged_database::fillPage(path, layout, page, char(0x5A));
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// What the register keeps of itself in its folder, and nothing else.
const QStringList kDatabaseFiles{QStringLiteral("r.state"), QStringLiteral("r.state-shm"),
                                 QStringLiteral("r.state-wal")};

} // namespace

Q_DECLARE_METATYPE(Damage)

namespace {

QByteArray savedSample()
{
    QFile file(QFINDTESTDATA("data/fiscal_open_shift.state"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the saved state sample is missing");
    return file.readAll();
}

// Changes an operation makes to a part of the state kept apart from the core.
enum class Change { Caption, Value, TableField, Goods, Order, Fare, GoodsBatch, InitSettings, DriverData, ZReport };

Outcome makeChange(CashRegister &reg, Change change)
{
    switch (change) {
    case Change::Caption: return reg.setCaption(1, QStringLiteral("ЛАВКА У ДОМА"));
    case Change::Value: return reg.setValue(value::LogicalNumber, 3);
    case Change::TableField: return reg.setTableField(1, 2, 1, 1, QStringLiteral("ИВАНОВ"));
    case Change::Goods: return reg.store(PluRecord{5, QStringLiteral("ХЛЕБ"), 30, 2, 1, {}, 0});
    case Change::Order: return reg.store(OrderRecord{2, QStringLiteral("A7"), 15, 3, 5, 3, 2024, 9, 7, 0});
    case Change::Fare: return reg.store(RouteFare{2, 1, 3, 4, 17.5});
    case Change::GoodsBatch:
        reg.beginBatch();
        reg.addToBatch(PluRecord{8, QStringLiteral("МОЛОКО"), 60, 1, 0, {}, 0});
        return reg.commitBatch();
    case Change::InitSettings:
        if (Outcome o = reg.setCaption(1, QStringLiteral("ЛАВКА")); !o.ok())
            return o;
        return reg.initSettings();
    case Change::DriverData: reg.setDriverData("mode 4"); return reg.saveDriverData();
    case Change::ZReport:
        if (Outcome o = reg.setMode(Mode::Registration, QStringLiteral("30")); !o.ok())
            return o;
        if (Outcome o = reg.registration({12.5, 2, 3, 0, {}}); !o.ok())
            return o;
        if (Outcome o = reg.closeCheck(0, false); !o.ok())
            return o;
        if (Outcome o = reg.setMode(Mode::ZReports, QStringLiteral("30")); !o.ok())
            return o;
        return reg.report(1, {});
    }
    return Outcome::fail(code::BadParameter);
}

// What the change left, as text.
QString changed(const CashRegister &reg, Change change)
{
    QString text;
    switch (change) {
    case Change::Caption:
    case Change::InitSettings: reg.caption(1, text); return text;
    case Change::Value: return QString::number(reg.logicalNumber());
    case Change::TableField: reg.tableField(1, 2, 1, 1, text); return text;
    case Change::Goods: return reg.pluTable().count(5) ? reg.pluTable().at(5).name : QString();
    case Change::Order: return reg.orderTable().count(2) ? reg.orderTable().at(2).code : QString();
    case Change::Fare: {
        RouteFare fare{2, 1, 3, 4, 0};
        reg.routeFare(fare);
        return QString::number(fare.price);
    }
    case Change::GoodsBatch: return reg.pluTable().count(8) ? reg.pluTable().at(8).name : QString();
    case Change::DriverData: return QString::fromLatin1(reg.driverData());
    case Change::ZReport:
        for (const FiscalRecord &r : reg.fiscalMemory())
            text += QStringLiteral("%1:%2:%3 ").arg(r.kind).arg(r.session).arg(r.total);
        return text;
    }
    return text;
}

} // namespace

class StoredStateTest : public QObject
{
    Q_OBJECT

private slots:
    void stateRoundTripsThroughStorage_data();
    void stateRoundTripsThroughStorage();
    void damagedDataIsRejected_data();
    void damagedDataIsRejected();
    void damagedFileIsSetAsideAndReported();
    void damagedDatabaseIsSetAsideAndReported();
    void fullShiftReadsBackAfterRestart();
    void driverDataGoesWithTheOperation();
    void everyChangeReachesAnotherProgramAndARestart_data();
    void everyChangeReachesAnotherProgramAndARestart();
    void savedSampleIsReadWhole();
    void registerGoesOnFromTheSavedSample();
    void unacceptableValuesAreSetAside_data();
    void unacceptableValuesAreSetAside();
    void hugeCountIsRefusedBeforeReserving();
    void longCheckLoadsAgain_data();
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
    void interruptedImportIsFinished_data();
    void interruptedImportIsFinished();
    void damagedHeaderIsSetAsideWithItsJournal();
    void journalLeftBySetAsideFollowsItsDatabase();
    void databaseIsReadableByItsOwnerOnly();
};

void StoredStateTest::stateRoundTripsThroughStorage_data()
{
    QTest::addColumn<bool>("inDatabase");
    QTest::newRow("state file of earlier builds") << false;
    QTest::newRow("database") << true;
}

void StoredStateTest::stateRoundTripsThroughStorage()
{
    QFETCH(bool, inDatabase);
    const RegisterState original = sampleState();
    RegisterState loaded;
    QTemporaryDir dir;
    if (inDatabase) {
        RegisterState saved = original;
        QString error;
        QVERIFY2(RegisterStorage(dir.filePath(QStringLiteral("r.state"))).save(saved, {}, &error), qPrintable(error));
        RegisterStorage storage(dir.filePath(QStringLiteral("r.state")));
        QCOMPARE(storage.load(loaded).status, RegisterStorage::LoadStatus::Loaded);
    } else {
        QVERIFY(RegisterStorage::deserialize(RegisterStorage::serialize(original), loaded));
    }
    QCOMPARE(loaded.model, 3);
    QCOMPARE(loaded.romVersion, QStringLiteral("1.2"));
    QCOMPARE(loaded.captions[5], QStringLiteral("СТРОКА"));
    QCOMPARE(loaded.values[9], 4);
    QCOMPARE(loaded.tableFields, original.tableFields);
    QCOMPARE(loaded.check.kind, CheckKind::Return);
    QCOMPARE(loaded.check.lines.size(), size_t(1));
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

void StoredStateTest::damagedDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = RegisterStorage::serialize(sampleState());
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 1);
    QByteArray magic = good;
    magic[0] = 'X';
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("truncated") << good.left(good.size() - 7);
    QTest::newRow("one bit flipped") << flipped;
    QTest::newRow("other magic") << magic;
    QTest::newRow("trailing bytes") << good + "x";
    QTest::newRow("text") << QByteArray("hello, register");
}

void StoredStateTest::damagedDataIsRejected()
{
    QFETCH(QByteArray, data);
    RegisterState state;
    state.cash = 1;
    QVERIFY(!RegisterStorage::deserialize(data, state));
    QCOMPARE(state.cash, 1.0); // untouched
}

void StoredStateTest::damagedFileIsSetAsideAndReported()
{
    Fixture f;
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    file.close();
    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.code, code::StateFileDamaged);
    QVERIFY(!QFile::exists(f.statePath()));
    const QStringList aside = QDir(f.dir.path()).entryList({QStringLiteral("r.state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(outcome.text().contains(aside.first()));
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
        for (int i = 0; i < 300; ++i) {
            QVERIFY(writer.reg.registration({1, 1, 1, 0, {}}).ok());
            QVERIFY(writer.reg.closeCheck(0, false).ok());
        }
        QVERIFY(QFile::copy(writer.statePath(), f.statePath()));
    }
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray good = file.readAll();
    QVERIFY(good.size() > 3 * 4096);
    // Garbage over the second page: a damaged tree of a table.
    file.seek(4096);
    file.write(QByteArray(4096, char(0x5A)));
    file.close();

    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.code, code::StateFileDamaged);
    QVERIFY(!QFile::exists(f.statePath()));
    const QStringList aside = QDir(f.dir.path()).entryList({QStringLiteral("r.state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(outcome.text().contains(aside.first()));
    QCOMPARE(QFileInfo(f.dir.filePath(aside.first())).size(), good.size());
    QCOMPARE(f.reg.cash(), 0.0);
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    CashRegister again(f.statePath(), f.dir.filePath(QStringLiteral("r-paper.txt")));
    QVERIFY(again.load().ok());
    QCOMPARE(again.mode(), Mode::Registration);
}

void StoredStateTest::driverDataGoesWithTheOperation()
{
    Fixture f;
    QVERIFY(f.reg.load().ok());
    CashRegister other(f.statePath(), {});
    QVERIFY(other.load().ok());

    // A group rolled back keeps neither the driver's data nor its document.
    f.reg.beginGroup();
    f.reg.setDriverData("dropped");
    f.reg.printOnDriverRoll({QStringLiteral("НЕ НАПЕЧАТАНО")});
    f.reg.rollbackGroup();
    QCOMPARE(f.reg.driverData(), QByteArray());

    f.reg.beginGroup();
    f.reg.setDriverData("mode 4");
    f.reg.printOnDriverRoll({QStringLiteral("ДОКУМЕНТ ДРАЙВЕРА")});
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("1")).ok());
    const Outcome committed = f.reg.commitGroup();
    QVERIFY2(committed.ok(), qPrintable(committed.description));

    other.sync();
    QCOMPARE(other.driverData(), QByteArray("mode 4"));
    QCOMPARE(other.mode(), Mode::Registration);
    const PaperTape driverRoll(f.statePath(), PaperTape::Roll::Driver);
    QCOMPARE(driverRoll.contents(), QStringLiteral("ДОКУМЕНТ ДРАЙВЕРА\n"));

    CashRegister restarted(f.statePath(), {});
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
    QTest::newRow("settings initialised") << Change::InitSettings << QString();
    QTest::newRow("driver's data") << Change::DriverData << QStringLiteral("mode 4");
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
    CashRegister other(f.statePath(), {});
    QVERIFY(other.load().ok());

    const Outcome outcome = makeChange(f.reg, change);
    QVERIFY2(outcome.ok(), qPrintable(outcome.text()));
    QCOMPARE(changed(f.reg, change), expected);
    other.sync();
    QCOMPARE(changed(other, change), expected);
    CashRegister restarted(f.statePath(), {});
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
    QVERIFY(f.reg.registration({12.5, 2, 3, 0, {}}).ok());
    QVERIFY(f.reg.adjust(CashRegister::Adjustment::Discount, true, 10, true).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QVERIFY(f.reg.registration({7, 1, 2, 0, {}}).ok());
    QVERIFY(f.reg.cancelCheck().ok());
    QVERIFY(f.reg.setMode(Mode::XReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(2, {}).ok());
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({3, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(4, {1, 1, {}, {}}).ok());

    CashRegister again(f.statePath(), f.dir.filePath(QStringLiteral("r-paper.txt")), [&f] { return f.clock; });
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), 125.5);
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
    QCOMPARE(types,
             QList<int>({tx::CashIncome, tx::Sale, tx::CheckPercentDiscount, tx::Payment, tx::SaleClosed, tx::Sale,
                         tx::CheckCancelled, tx::Sale, tx::Payment, tx::SaleClosed}));
    QCOMPARE(again.controlTape().size(), f.reg.controlTape().size());
    for (size_t i = 0; i < again.controlTape().size(); ++i)
        QCOMPARE(again.controlTape()[i].summ, f.reg.controlTape()[i].summ);
}

void StoredStateTest::savedSampleIsReadWhole()
{
    const QByteArray sample = savedSample();
    RegisterState s;
    QVERIFY(RegisterStorage::deserialize(sample, s));
    QCOMPARE(RegisterStorage::serialize(s), sample);

    QCOMPARE(s.model, 12);
    QCOMPARE(s.romVersion, QStringLiteral("2.5"));
    QCOMPARE(s.serialNumber, QStringLiteral("1234"));
    QCOMPARE(s.machineNumber, QStringLiteral("123456"));
    QCOMPARE(s.inn, QStringLiteral("7701234567"));
    QVERIFY(s.fiscal);
    QCOMPARE(s.reRegistrations, 0);
    QCOMPARE(s.inspectorPassword, QStringLiteral("55"));
    QCOMPARE(s.accessPassword, QStringLiteral("4321"));

    QCOMPARE(s.captions[0], QStringLiteral("ДОБРО ПОЖАЛОВАТЬ!"));
    QCOMPARE(s.captions[1], QStringLiteral("ЛАВКА У ДОМА"));
    QCOMPARE(s.captions[6], QStringLiteral("1"));
    QCOMPARE(s.captions[72], QString());
    QCOMPARE(s.values[0], 3);
    QCOMPARE(s.values[2], 1);
    QCOMPARE(s.values[3], 0);
    QCOMPARE(s.values[47], 3);
    QCOMPARE(s.tableFields.size(), 3);
    QCOMPARE(s.tableFields.value(0x01000201), QStringLiteral("ИВАНОВ"));
    QCOMPARE(s.tableFields.value(0x04000102), QStringLiteral("2000"));
    QCOMPARE(s.tableFields.value(0x05000101), QStringLiteral("0A 1B"));
    QCOMPARE(s.pointPosition, 2);
    QCOMPARE(s.clockOffsetSeconds, qint64(0));

    QCOMPARE(s.mode, Mode::Registration);
    QCOMPARE(s.operatorNumber, 2);
    QVERIFY(!s.keyboardLocked);
    QVERIFY(!s.drawerOpened);
    QCOMPARE(s.documentNumber, 4);
    QCOMPARE(s.session, 1);
    QVERIFY(s.sessionOpen);
    // The register's clock time, whatever the computer's time zone.
    QCOMPARE(s.sessionOpenedAt, QDateTime(QDate(2024, 3, 2), QTime(10, 40)));

    QCOMPARE(s.check.kind, CheckKind::Sale);
    QCOMPARE(s.check.adjustment, 0.0);
    QCOMPARE(s.check.routeCode, 0);
    QCOMPARE(s.check.lines.size(), size_t(1));
    QCOMPARE(s.check.lines[0].department, 4);
    QCOMPARE(s.check.lines[0].price, 7.5);
    QCOMPARE(s.check.lines[0].quantity, 1.0);
    QCOMPARE(s.check.lines[0].base, 7.5);
    QCOMPARE(s.cash, 165.18);
    QCOMPARE(s.grandTotal, 65.18);
    QCOMPARE(s.lastShiftTotal, 24.68);

    QCOMPARE(s.shift.checks, 1);
    QCOMPARE(s.shift.sales, 40.5);
    QCOMPARE(s.shift.discounts, 4.5);
    QCOMPARE(s.shift.cashIncome, 100.0);
    QCOMPARE(s.shift.sections[1], 45.0);
    QCOMPARE(s.shift.payments[0], 40.5);
    QCOMPARE(s.shift.cashiers[2], 40.5);
    QCOMPARE(s.shift.hours[10], 40.5);
    QVERIFY(s.shift.pluQuantities.empty());
    QCOMPARE(s.lastError, 0);

    // Day one's check and day two's documents, the open check's line last.
    QList<int> types;
    for (const TapeRecord &r : s.tape)
        types << r.type;
    QCOMPARE(types,
             QList<int>({tx::Sale, tx::Payment, tx::SaleClosed, tx::CashIncome, tx::Sale, tx::CheckPercentDiscount,
                         tx::Payment, tx::Change, tx::SaleClosed, tx::Sale}));
    const TapeRecord &discount = s.tape[5];
    QCOMPARE(discount.percents, 10.0);
    QCOMPARE(discount.checkNumber, 3);
    QCOMPARE(int(discount.operatorNumber), 2);
    QCOMPARE(int(discount.day), 2);
    QCOMPARE(int(discount.month), 3);
    QCOMPARE(int(discount.year), 2024);
    QCOMPARE(int(discount.hour), 10);
    QCOMPARE(int(discount.minute), 40);
    QCOMPARE(s.tape[0].summ, 24.68);
    QCOMPARE(int(s.tape[0].department), 3);
    QCOMPARE(s.tape[7].summ, 9.5);

    QCOMPARE(s.fiscalMemory.size(), size_t(2));
    QCOMPARE(s.fiscalMemory[0].kind, int(FiscalRecord::Fiscalization));
    QCOMPARE(s.fiscalMemory[0].date, QDate(2024, 3, 1));
    QCOMPARE(s.fiscalMemory[0].machineNumber, QStringLiteral("123456"));
    QCOMPARE(s.fiscalMemory[0].inn, QStringLiteral("7701234567"));
    QCOMPARE(s.fiscalMemory[1].kind, int(FiscalRecord::Shift));
    QCOMPARE(s.fiscalMemory[1].session, 1);
    QCOMPARE(s.fiscalMemory[1].total, 24.68);

    QCOMPARE(s.plu.size(), size_t(1));
    const PluRecord &cheese = s.plu.at(5);
    QCOMPARE(cheese.name, QStringLiteral("СЫР"));
    QCOMPARE(cheese.price, 100.5);
    QCOMPARE(cheese.department, 3);
    QCOMPARE(cheese.tax, 1);
    QCOMPARE(cheese.barcode, QStringLiteral("4600000000001"));
    QCOMPARE(cheese.quantity, 12.0);
    QCOMPARE(s.orders.size(), size_t(1));
    const OrderRecord &order = s.orders.at(2);
    QCOMPARE(order.code, QStringLiteral("AB12"));
    QCOMPARE(order.price, 10.25);
    QCOMPARE(order.checkNumber, 3);
    QCOMPARE(QDate(order.year, order.month, order.day), QDate(2024, 5, 4));
    QCOMPARE(QTime(order.hour, order.minute), QTime(6, 7));
    QCOMPARE(order.typeClose, 1);
    QCOMPARE(s.fares.size(), size_t(4200));
    QCOMPARE(s.fares[size_t(fareIndex(2, 1, 3, 5))], 12.5);
    QCOMPARE(int(std::count(s.fares.begin(), s.fares.end(), 0.0)), 4199);
}

void StoredStateTest::registerGoesOnFromTheSavedSample()
{
    Fixture f;
    const QByteArray sample = savedSample();
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sample);
    file.close();
    f.clock = QDateTime(QDate(2024, 3, 2), QTime(11, 0));

    QVERIFY(f.reg.load().ok());
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("r.state.damaged-*")}), QStringList());
    QVERIFY(f.reg.fiscal());
    QCOMPARE(f.reg.checkTotal(), 7.5);
    QString text;
    QVERIFY(f.reg.tableField(5, 1, 1, 2, text).ok());
    QCOMPARE(text, QStringLiteral("0A 1B"));

    // Imported once: the file of the earlier format is kept beside, as it was.
    const QStringList imported = QDir(f.dir.path()).entryList({QStringLiteral("r.state.imported-*")});
    QCOMPARE(imported.size(), 1);
    QFile kept(f.dir.filePath(imported.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), sample);
    QCOMPARE(f.reg.controlTape().size(), size_t(10));
    QCOMPARE(f.reg.controlTape()[5].percents, 10.0);
    QCOMPARE(int(f.reg.controlTape()[9].type), tx::Sale);
    QCOMPARE(f.reg.controlTape()[9].summ, 7.5);

    // And it goes on: the open check closes in the open shift, and a restart
    // reads the database without importing again.
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 172.68);
    QCOMPARE(f.reg.session(), 1);
    CashRegister again(f.statePath(), f.dir.filePath(QStringLiteral("r-paper.txt")), [&f] { return f.clock; });
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), 172.68);
    QCOMPARE(again.controlTape().size(), size_t(12));
    QCOMPARE(int(again.controlTape()[11].type), tx::SaleClosed);
    QCOMPARE(again.controlTape()[0].summ, 24.68);
    QCOMPARE(QDir(f.dir.path()).entryList({QStringLiteral("r.state.imported-*")}), imported);
}

void StoredStateTest::unacceptableValuesAreSetAside_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::newRow("line's department past the sections") << Damage::DepartmentPastSections;
    QTest::newRow("line's department zero") << Damage::DepartmentZero;
    QTest::newRow("clock offset of ages") << Damage::HugeClockOffset;
    QTest::newRow("session at INT_MAX") << Damage::SessionIntMax;
    QTest::newRow("cash not a number") << Damage::CashNotANumber;
    QTest::newRow("grand total infinite") << Damage::GrandTotalInfinite;
    QTest::newRow("section total infinite") << Damage::SectionTotalInfinite;
    QTest::newRow("mode 6") << Damage::ModeSix;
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
    QFETCH(Damage, damage);
    RegisterState state = sampleState();
    ::damage(state, damage);

    RegisterState imported;
    imported.cash = 1;
    QVERIFY(!RegisterStorage::deserialize(RegisterStorage::serialize(state), imported));
    QCOMPARE(imported.cash, 1.0);

    Fixture f;
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    const Outcome outcome = f.reg.load();
    QCOMPARE(outcome.code, code::StateFileDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
    QCOMPARE(f.reg.session(), 0);
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    // It starts afresh and works: a sale closes into the totals.
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({2, 1, 16, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 2.0);
}

void StoredStateTest::hugeCountIsRefusedBeforeReserving()
{
    // A small file of the earlier format whose tape claims four thousand
    // million records: refused at once, with nothing reserved for them.
    RegisterState state;
    settings::applyDefaults(state);
    state.lastError = 0x13572468;
    QByteArray payload = payloadOf(RegisterStorage::serialize(state));
    const QByteArray marker = QByteArray::fromHex("1357246800000000");
    const qsizetype at = payload.indexOf(marker);
    QVERIFY(at > 0);
    payload.replace(at + 4, 4, QByteArray::fromHex("FFFFFFF0"));
    const QByteArray data = wrapped(payload);
    QVERIFY(data.size() < 64 * 1024);

    RegisterState loaded;
    QVERIFY(!RegisterStorage::deserialize(data, loaded));
    Fixture f;
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    QCOMPARE(f.reg.load().code, code::StateFileDamaged);
    QCOMPARE(setAside(f.dir).size(), 1);
}

void StoredStateTest::longCheckLoadsAgain_data()
{
    QTest::addColumn<bool>("inDatabase");
    QTest::newRow("state file of earlier builds") << false;
    QTest::newRow("database") << true;
}

void StoredStateTest::longCheckLoadsAgain()
{
    QFETCH(bool, inDatabase);
    // A check of 100 001 lines of a kopeck each, as the register takes them.
    Fixture f;
    RegisterState state = f.openSaleCheck();
    for (int i = 0; i < 100001; ++i)
        state.check.lines.push_back({i % kDepartmentCount + 1, 0, 0.01, 1, 0.01, 0});
    if (inDatabase) {
        QString error;
        QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    } else {
        QFile file(f.statePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RegisterStorage::serialize(state));
    }
    const Outcome loaded = f.reg.load();
    QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
    QCOMPARE(f.reg.checkTotal(), 1000.01);
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), 1000.01);
}

void StoredStateTest::missingTapeRowIsDamageAndMovesNoOtherRecord()
{
    Fixture f;
    {
        CashRegister writer(f.statePath(), f.dir.filePath(QStringLiteral("r-paper.txt")));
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

    QVERIFY(f.reg.load().ok());
    const TapeLog &tape = f.reg.controlTape();
    QCOMPARE(tape.size(), size_t(9));
    // The block with the gap is not read: no blank, and no record in another's place.
    QCOMPARE(tape[6].summ, 0.0);
    QCOMPARE(tape.size(), size_t(0));
    QCOMPARE(f.reg.tapeReadOutcome().code, code::StateFileDamaged);
}

void StoredStateTest::fiscalMemoryNotAsWrittenIsSetAside_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::newRow("a record missing") << QByteArray("DELETE FROM fiscal_memory WHERE position = 2");
    QTest::newRow("a gap before the last") << QByteArray("UPDATE fiscal_memory SET position = 5 WHERE position = 3");
    QTest::newRow("an unknown kind") << QByteArray("UPDATE fiscal_memory SET kind = 7 WHERE position = 2");
    QTest::newRow("a session past the limit")
        << QByteArray("UPDATE fiscal_memory SET session = 10000 WHERE position = 2");
    // Within what the register writes, but not what it wrote.
    QTest::newRow("a bit of a session") << QByteArray(
        "UPDATE fiscal_memory SET session = (session | 4) - (session & 4) WHERE position = 2");
    QTest::newRow("a total") << QByteArray("UPDATE fiscal_memory SET total = 0.5 WHERE position = 3");
    QTest::newRow("a machine number") << QByteArray("UPDATE fiscal_memory SET machine_number = '13'");
    QTest::newRow("the last record gone") << QByteArray("DELETE FROM fiscal_memory WHERE position = 3");
}

void StoredStateTest::fiscalMemoryNotAsWrittenIsSetAside()
{
    QFETCH(QByteArray, change);
    Fixture f;
    {
        CashRegister writer(f.statePath(), {});
        QVERIFY(writer.load().ok());
        QVERIFY(writer.setMode(Mode::Inspector, QStringLiteral("30")).ok());
        QVERIFY(writer.setSerialNumber(QStringLiteral("77")).ok());
        QVERIFY(writer.fiscalize(QStringLiteral("12"), QStringLiteral("34"), QStringLiteral("30")).ok());
        QVERIFY(writer.setMode(Mode::ZReports, QStringLiteral("30")).ok());
        QVERIFY(writer.report(1, {}).ok());
        QVERIFY(writer.report(1, {}).ok());
        QCOMPARE(writer.fiscalMemory().size(), size_t(3));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(f.statePath()).constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, change.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Nothing of it is taken: the register starts afresh and says so.
    QCOMPARE(f.reg.load().code, code::StateFileDamaged);
    QVERIFY(f.reg.fiscalMemory().empty());
    QVERIFY(!f.reg.fiscal());
    QCOMPARE(setAside(f.dir).size(), 1);
}

void StoredStateTest::savedFileIsReplacedWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.json"));
    QString error;
    QVERIFY2(saveWholeFile(path, "first", &error), qPrintable(error));
    QVERIFY2(saveWholeFile(path, "whole", &error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("whole"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("list.json")});

    // A folder that cannot be made: nothing written, and the reason names it.
    const QString blocked = dir.filePath(QStringLiteral("list.json/inner/list.json"));
    QVERIFY(!saveWholeFile(blocked, "x", &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("list.json/inner")))),
             qPrintable(error));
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
    const qint64 damagedSize = QFileInfo(f.statePath()).size();
    // The start reads the state and the ends of the tape, not the whole file.
    QVERIFY(f.reg.load().ok());
    QCOMPARE(f.reg.controlTape().size(), size_t(4500));

    if (reader == 0) {
        size_t read = 0, blank = 0;
        for (const TapeRecord &r : f.reg.controlTape()) {
            ++read;
            blank += r.type == 0 ? 1 : 0;
        }
        QCOMPARE(blank, size_t(0));
        QVERIFY(read < 4500);
    } else if (reader == 1) {
        const QString paper = f.reg.paperTape();
        QVERIFY(paper.count(QLatin1Char('\n')) < 4500);
        QVERIFY(!paper.contains(QStringLiteral("\n\n")));
    }
    const Outcome sale = f.reg.registration({1, 1, 1, 0, {}});
    QCOMPARE(sale.code, code::StateFileDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    QVERIFY2(sale.text().contains(f.statePath()) && sale.text().contains(aside.first()), qPrintable(sale.text()));
    QCOMPARE(QFileInfo(f.dir.filePath(aside.first())).size(), damagedSize);
    for (const QString &name : kDatabaseFiles)
        QVERIFY2(!QFile::exists(f.dir.filePath(name)), qPrintable(name));
    QCOMPARE(f.reg.lastError(), code::StateFileDamaged);

    // Nothing of the damaged file is kept: the register goes on afresh.
    QCOMPARE(f.reg.controlTape().size(), size_t(0));
    QCOMPARE(f.reg.mode(), Mode::Selection);
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({1, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    CashRegister again(f.statePath(), {});
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), 1.0);
    QCOMPARE(again.controlTape().size(), size_t(3));
}

void StoredStateTest::unacceptableChangeFromOutsideIsSetAside_data()
{
    unacceptableValuesAreSetAside_data();
}

void StoredStateTest::unacceptableChangeFromOutsideIsSetAside()
{
    QFETCH(Damage, damage);
    Fixture f;
    RegisterState sample = sampleState();
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(sample, {}, &error), qPrintable(error));
    QVERIFY(f.reg.load().ok());
    QCOMPARE(f.reg.checkState(), CheckKind::Return);
    {
        RegisterStorage other(f.statePath());
        RegisterState changed;
        QCOMPARE(other.load(changed).status, RegisterStorage::LoadStatus::Loaded);
        ::damage(changed, damage);
        QVERIFY2(other.save(changed, {}, &error), qPrintable(error));
    }
    f.reg.hold();
    // Taken in, the state is refused as a start refuses it, and none of it is kept.
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    QCOMPARE(f.reg.session(), 0);
    const Outcome outcome = f.reg.closeCheck(0, false);
    f.reg.release();
    QCOMPARE(outcome.code, code::StateFileDamaged);
    QVERIFY2(outcome.text().contains(f.statePath()), qPrintable(outcome.text()));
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
        changed.check.lines[0].department = 100000000;
        QString error;
        QVERIFY2(other.save(changed, {}, &error), qPrintable(error));
    }
    f.reg.sync();
    QCOMPARE(f.reg.checkState(), CheckKind::None);
    const Outcome closed = f.reg.closeCheck(0, false);
    QCOMPARE(closed.code, code::StateFileDamaged);
    QCOMPARE(f.reg.cash(), 0.0);
    QCOMPARE(setAside(f.dir).size(), 1);
}

void StoredStateTest::interruptedImportIsFinished_data()
{
    QTest::addColumn<bool>("oldFileInPlace");
    QTest::addColumn<bool>("oldFileImported");
    QTest::addColumn<QString>("building");
    QTest::addColumn<double>("cash");
    // The import builds the database beside the old file, renames the old
    // file, then puts the database in its place; a kill between any two.
    QTest::newRow("killed while building") << true << false << QStringLiteral("half") << 165.18;
    QTest::newRow("killed before the old file moved") << true << false << QStringLiteral("whole") << 165.18;
    QTest::newRow("killed between the renames") << false << true << QStringLiteral("whole") << 165.18;
    QTest::newRow("half built, nothing else") << false << false << QStringLiteral("half") << 0.0;
}

void StoredStateTest::interruptedImportIsFinished()
{
    QFETCH(bool, oldFileInPlace);
    QFETCH(bool, oldFileImported);
    QFETCH(QString, building);
    QFETCH(double, cash);
    const QByteArray sample = savedSample();
    Fixture f;
    const QString importing = f.statePath() + QStringLiteral(".importing");
    if (building == QLatin1String("whole")) {
        Fixture scratch;
        QFile old(scratch.statePath());
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(sample) == sample.size());
        old.close();
        {
            CashRegister importer(scratch.statePath(), {});
            QVERIFY(importer.load().ok());
        }
        QVERIFY(QFile::copy(scratch.statePath(), importing));
    } else {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(importing).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE state(section INTEGER PRIMARY KEY, data BLOB NOT NULL)", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    const QString old
        = oldFileInPlace ? f.statePath() : f.statePath() + QStringLiteral(".imported-20240301-090000-000");
    if (oldFileInPlace || oldFileImported) {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(sample) == sample.size());
    }

    const Outcome loaded = f.reg.load();
    QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
    QCOMPARE(f.reg.cash(), cash);
    // Nothing half built stays: the database, the journal and the old file imported.
    const QStringList imported = QDir(f.dir.path()).entryList({QStringLiteral("r.state.imported-*")});
    QCOMPARE(imported.size(), oldFileInPlace || oldFileImported ? 1 : 0);
    QStringList expected = imported.isEmpty() ? QStringList() : kDatabaseFiles + imported;
    expected.sort();
    QCOMPARE(filesIn(f.dir), expected);
    CashRegister again(f.statePath(), {});
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), cash);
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
        QVERIFY(QFile::copy(writer.statePath() + QStringLiteral("-wal"), f.statePath() + QStringLiteral("-wal")));
    }
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write(QByteArray(100, char(0x5A))) == 100);
    file.seek(0);
    const QByteArray damaged = file.readAll();
    file.close();
    QFile journal(f.statePath() + QStringLiteral("-wal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray sales = journal.readAll();
    journal.close();
    QVERIFY(sales.size() > 4096);

    QCOMPARE(f.reg.load().code, code::StateFileDamaged);
    const QStringList aside = setAside(f.dir);
    QCOMPARE(aside.size(), 1);
    for (const auto &[suffix, data] : {std::pair(QString(), damaged), std::pair(QStringLiteral("-wal"), sales)}) {
        QFile kept(f.dir.filePath(aside.first() + suffix));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QVERIFY(kept.readAll() == data);
    }
    QCOMPARE(filesIn(f.dir), QStringList(aside.first()) << aside.first() + QStringLiteral("-wal"));
}

void StoredStateTest::journalLeftBySetAsideFollowsItsDatabase()
{
    // Killed between renaming the database aside and its journal.
    Fixture f;
    const QString aside = f.statePath() + QStringLiteral(".damaged-20240301-090000-000");
    for (const QString &name : {aside, f.statePath() + QStringLiteral("-wal")}) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("kept") == 4);
    }
    QVERIFY(f.reg.load().ok());
    QVERIFY(!QFile::exists(f.statePath() + QStringLiteral("-wal")));
    QFile journal(aside + QStringLiteral("-wal"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QCOMPARE(journal.readAll(), QByteArray("kept"));
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    CashRegister again(f.statePath(), {});
    QVERIFY(again.load().ok());
    QCOMPARE(again.mode(), Mode::Registration);
}

void StoredStateTest::databaseIsReadableByItsOwnerOnly()
{
    // The register's passwords are in its database and journal files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices/kkm/r.state"));
    CashRegister reg(path, {});
    QVERIFY(reg.load().ok());
    QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(QFileInfo(file).permissions() & others, QFile::Permissions());
    }
    for (const QString &folder : {dir.filePath(QStringLiteral("devices")), dir.filePath(QStringLiteral("devices/kkm"))})
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
}

QTEST_GUILESS_MAIN(StoredStateTest)
#include "tst_stored_state.moc"
