// The register model on its own: what the driver tests do not reach through
// the automation interface (clock, goods codes, test mode, settings resets).
#include "CashRegister.h"
#include "RegisterFixture.h"
#include "RegisterStorage.h"
#include "SettingsTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace device;

namespace {

using Fixture = RegisterFixture;

// A register command as a test table holds it.
using Command = std::function<Outcome(CashRegister &)>;

} // namespace

// Qt Test runs the private slots in declaration order, and a slot named after another with _data
// added fills the table that the other reads through QFETCH. Rename one of such a pair and the
// other must follow, or the test finds no rows. The tests that need a register build their own
// Fixture, so none of them relies on what an earlier one left behind.
class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void shiftLongerThanADayMustBeClosed();
    void saleByGoodsCodeTakesPriceAndSection();
    void zonePairsCoverTheUpperTriangle();
    void dateBeforeLastFiscalRecordIsRefused();
    void testModeWritesNothing();
    void documentNumbersWrapAfter9999();
    void settingsInitialisationAndTechnologicalReset();
    void rulesOfAnotherKindOfRegister();
    void printerFaultRefusesTheCheckAndKeepsIt_data();
    void printerFaultRefusesTheCheckAndKeepsIt();
    void printingCommandsWaitForThePrinter_data();
    void printingCommandsWaitForThePrinter();
    void drawerOpensForCashAndShutsWhenSeen();
    void subModeFollowsWhatTheRegisterDoes();
    void supportedModesPerModel_data();
    void supportedModesPerModel();
    void checkTotalNeverGoesBelowZero_data();
    void checkTotalNeverGoesBelowZero();
    void checkOfANegativeTotalDoesNotClose();
};

void ModelTest::shiftLongerThanADayMustBeClosed()
{
    // The shift is opened by a real sale, the clock is then moved under the register, and the same
    // sale is tried before and after the Z report.
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, true).ok());
    // 86460 seconds, one minute past the full day, so the test does not depend on how exactly 24
    // hours is treated.
    f.clock = f.clock.addSecs(24 * 3600 + 60);
    QCOMPARE(f.reg.registration({10, 1, 0, 0, {}}).error, Error::ShiftTooLong);
    // Report 1 in the Z mode closes the overlong shift. The sale refused above must then go
    // through unchanged, which shows that the age of the shift was the obstacle.
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
}

void ModelTest::saleByGoodsCodeTakesPriceAndSection()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // Code 15 costs 55.5 and belongs to section 6. The sale below names neither value, so both
    // have to come from this record.
    QVERIFY(f.reg.store(PluRecord{15, QStringLiteral("МОЛОКО"), 55.5, 6, 0, {}, 0}).ok());
    // With this value set, the fourth field of a registration selects a goods record, and the
    // price given in the first field gives way to the stored one.
    QVERIFY(f.reg.setValue(value::SaleByCode, 1).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // Code 16 was never stored. The refusal must also leave no trace, since the tape is expected
    // to hold just the two records of the good sale.
    QCOMPARE(f.reg.registration({1, 2, 0, 16, {}}).error, Error::RecordNotFound);
    QVERIFY(f.reg.registration({1, 2, 0, 15, {}}).ok());
    // Two pieces at the stored 55.5 make 111. Had the price 1 from the command been used, the
    // total would be 2.
    QCOMPARE(f.reg.checkTotal(), 111.0);
    const auto &tape = f.reg.controlTape();
    // One sale by code leaves two records: the goods record with code and quantity first, then the
    // ordinary sale, which carries the section. The order matters to whoever reads the tape by
    // position.
    QCOMPARE(tape.size(), size_t(2));
    QCOMPARE(int(tape[0].type), tx::PluSale);
    QCOMPARE(tape[0].pluNumber, 15);
    QCOMPARE(tape[0].quantity, 2.0);
    QCOMPARE(int(tape[1].type), tx::Sale);
    QCOMPARE(int(tape[1].department), 6);
    QVERIFY(f.reg.paperTape().contains(QStringLiteral("15 МОЛОКО")));
}

void ModelTest::zonePairsCoverTheUpperTriangle()
{
    // A set drops repeats, so two pairs sharing an index would show up as a size below
    // kZonePairCount.
    QSet<int> indices;
    for (int first = 0; first < kZoneCount; ++first)
        for (int last = first; last < kZoneCount; ++last) {
            const int index = zonePairIndex(first, last);
            // The start value -1 is no valid zone, so a zonePair() that failed to fill its outputs
            // could not pass by luck.
            int f = -1, l = -1;
            zonePair(index, f, l);
            QCOMPARE(f, first);
            QCOMPARE(l, last);
            indices.insert(index);
        }
    // Distinct indices in the right number, with 0 as the smallest and the count less one as the
    // largest, leave no gaps. With three zones, for example, the pairs with first <= last number 3
    // + 2 + 1 = 6 and must take exactly 0 to 5.
    QCOMPARE(indices.size(), kZonePairCount);
    QCOMPARE(*std::min_element(indices.begin(), indices.end()), 0);
    QCOMPARE(*std::max_element(indices.begin(), indices.end()), kZonePairCount - 1);
}

void ModelTest::dateBeforeLastFiscalRecordIsRefused()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    // Fiscalization puts a dated record into the fiscal memory, and that date becomes the lower
    // bound for setDate(). The serial number is set first.
    QVERIFY(f.reg.fiscalize(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")).ok());
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // 2024 is a leap year, so 29 February is a real date. It is refused for lying before the
    // record, not for being impossible.
    QCOMPARE(f.reg.setDate(29, 2, 2024).error, Error::DateBeforeLastRecord);
    QVERIFY(f.reg.setDate(2, 3, 2024).ok());
    QCOMPARE(f.reg.now().date(), QDate(2024, 3, 2));

    // Set in the middle of a second, the time reads back as set.
    f.clock = f.clock.addMSecs(600);
    // An offset to the clock cut to whole seconds would fail here. From 09:00:00.600 to 10:00:00
    // is 3599.4 s, and adding only 3599 s gives 09:59:59.600, which reads as 09:59:59.
    QVERIFY(f.reg.setTime(10, 0, 0).ok());
    QCOMPARE(f.reg.now().time().toString(QStringLiteral("HH:mm:ss")), QStringLiteral("10:00:00"));
}

void ModelTest::testModeWritesNothing()
{
    Fixture f;
    // The mode is set before the snapshot, so the file already holds Registration, the mode
    // expected back when test mode ends.
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QFile file(f.statePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is kept as bytes, so any write during test mode shows, even one that changes
    // no value checked here.
    const QByteArray before = file.readAll();
    file.close();
    const size_t tapeRecords = f.reg.controlTape().size();
    f.reg.setTestMode(true);
    // Test mode still runs operations in full, but in memory: cash, tape and shift count all move
    // as they would in real work.
    QVERIFY(f.reg.cashIncome(50).ok());
    QCOMPARE(f.reg.cash(), 50.0);
    QCOMPARE(f.reg.controlTape().size(), tapeRecords + 1);
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    // The Z report raised the count from 0 to 1. The same counter must be back at 0 once test mode
    // is left.
    QCOMPARE(f.reg.session(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();
    // Leaving test mode brings back the state from before it, including the mode, although
    // ZReports was entered in between.
    f.reg.setTestMode(false);
    QCOMPARE(f.reg.cash(), 0.0);
    QCOMPARE(f.reg.session(), 0);
    QCOMPARE(f.reg.mode(), Mode::Registration);
    QCOMPARE(f.reg.controlTape().size(), tapeRecords);
    // A second register on the same file shows what is really stored, independent of what the
    // first one holds in memory.
    CashRegister again(f.statePath(), [&f] { return f.clock; });
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), 0.0);
    QCOMPARE(again.controlTape().size(), tapeRecords);
}

void ModelTest::documentNumbersWrapAfter9999()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    f.reg.setTestMode(true); // nothing to save on each step
    // Each cash income is a document and takes a number, so 9999 of them reach the last one before
    // the wrap.
    for (int i = 0; i < 9999; ++i)
        QVERIFY(f.reg.cashIncome(1).ok());
    QCOMPARE(f.reg.checkNumber(), 9999);
    // The check takes its number on opening: it is not closed here, yet the count has already gone
    // from 9999 to 1, passing over 0.
    QVERIFY(f.reg.registration({2, 1, 0, 0, {}}).ok());
    QCOMPARE(f.reg.checkNumber(), 1);
}

void ModelTest::settingsInitialisationAndTechnologicalReset()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setCaption(caption::FirstHeaderLine, QStringLiteral("ЛАРЁК")).ok());
    QVERIFY(f.reg.setValue(value::LogicalNumber, 7).ok());
    // initSettings() puts the programmed values back to their defaults, so both the header line
    // and the logical number changed above must be undone.
    QVERIFY(f.reg.initSettings().ok());
    QString header;
    QVERIFY(f.reg.caption(caption::FirstHeaderLine, header).ok());
    QCOMPARE(header, QStringLiteral("ДОБРО ПОЖАЛОВАТЬ!"));
    QCOMPARE(f.reg.logicalNumber(), 1);

    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // A cash income is enough to open a shift, without any sale. That is what makes the reset
    // below fail.
    QVERIFY(f.reg.cashIncome(10).ok());
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // The technological reset goes further than initSettings() and is refused while a shift is
    // open. The Z report has to come first.
    QCOMPARE(f.reg.resetSettings().error, Error::ShiftOpen);
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    QVERIFY(f.reg.resetSettings().ok());
    QCOMPARE(f.reg.cash(), 0.0);
    // The reset drops the register out of its mode, so a caller must call setMode() again before
    // going on.
    QCOMPARE(f.reg.mode(), Mode::Selection);
    QCOMPARE(f.reg.session(), 1); // the shift count is kept
}

void ModelTest::rulesOfAnotherKindOfRegister()
{
    Fixture f;
    CashRegister::Rules rules;
    rules.factoryInspectorPassword = QStringLiteral("0");
    rules.reRegistrationLimit = 1;
    rules.shiftsBeforeFiscalization = true;
    rules.zeroPriceSales = true;
    // The rules are given before load(), here and for the restarted register below, so that the
    // state is read with them already in force.
    f.reg.setRules(rules);
    QVERIFY(f.reg.load().ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("1")).ok());
    QVERIFY(f.reg.registration({0, 1, 1, 0, {}}).ok());
    // Allowing zero prices moves the limit to zero and no further: one kopeck below it is still a
    // bad parameter.
    QCOMPARE(f.reg.registration({-0.01, 1, 1, 0, {}}).error, Error::BadParameter);
    QVERIFY(f.reg.cancelCheck().ok());
    // The factory password from the rules replaces the 30 that opens this mode in the other tests.
    // The Z mode still takes 30, so the rule touches the inspector alone.
    QCOMPARE(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).error, Error::WrongPassword);
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    // No fiscalization has taken place yet, but shiftsBeforeFiscalization lets the Z report write
    // its shift record all the same.
    QCOMPARE(f.reg.fiscalMemory().size(), size_t(1));
    QCOMPARE(f.reg.fiscalMemory().back().kind, int(FiscalRecord::Shift));

    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("0")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    QVERIFY(f.reg.fiscalize(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")).ok());
    // The third argument of fiscalize() becomes the inspector password, and it is replaced by each
    // registration that succeeds.
    QCOMPARE(f.reg.inspectorPassword(), QStringLiteral("3"));
    // A limit of 1 counts repeats after the first registration: the first and second pass, the
    // third finds no room.
    QVERIFY(f.reg.fiscalize(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")).ok());
    QCOMPARE(f.reg.fiscalize(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")).error,
             Error::FiscalMemoryFull);

    // A restart keeps the password given at the last registration, not the factory one.
    CashRegister again(f.statePath(), [&f] { return f.clock; });
    again.setRules(rules);
    QVERIFY(again.load().ok());
    QCOMPARE(again.inspectorPassword(), QStringLiteral("4"));
    // One shift and two registrations. The refused third attempt added neither a record nor its
    // password 5.
    QCOMPARE(again.fiscalMemory().size(), size_t(3));
}

void ModelTest::printerFaultRefusesTheCheckAndKeepsIt_data()
{
    // The number picks which hardware flag the test raises, so a new fault needs a row here and a
    // matching line there.
    QTest::addColumn<int>("fault");
    QTest::addColumn<Error>("expected");
    QTest::newRow("check paper out") << 0 << Error::NoCheckPaper;
    QTest::newRow("control tape out") << 1 << Error::NoControlPaper;
    QTest::newRow("cover open") << 2 << Error::CoverOpen;
}

void ModelTest::printerFaultRefusesTheCheckAndKeepsIt()
{
    QFETCH(int, fault);
    QFETCH(Error, expected);
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({10, 2, 0, 0, {}}).ok());
    // Paper and control tape are noted while the check is open and the printer sound, to prove
    // later that the refused commands added nothing.
    const QString printed = f.reg.paperTape();
    const size_t tapeRecords = f.reg.controlTape().size();

    CashRegister::Hardware broken;
    // Just one flag is raised per row, so the error that comes back can be traced to a single
    // fault.
    broken.checkPaperOut = fault == 0;
    broken.controlPaperOut = fault == 1;
    broken.coverOpen = fault == 2;
    f.reg.setHardware(broken);
    // Adding to the check, closing it and cancelling it all print, so all three must fail before
    // they change anything.
    QCOMPARE(f.reg.registration({5, 1, 0, 0, {}}).error, expected);
    QCOMPARE(f.reg.closeCheck(0, true).error, expected);
    QCOMPARE(f.reg.cancelCheck().error, expected);
    QCOMPARE(f.reg.checkState(), CheckKind::Sale);
    // Still 10 x 2 = 20: the refused sale of 5 must not be counted.
    QCOMPARE(f.reg.checkTotal(), 20.0);
    QCOMPARE(f.reg.controlTape().size(), tapeRecords);
    QCOMPARE(f.reg.paperTape(), printed);

    // The paper is back: the same check goes on and closes.
    f.reg.setHardware({});
    QVERIFY(f.reg.registration({5, 1, 0, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, true).ok());
    // 20 from before the fault and 5 from the repeated sale. A total of 30 would mean the refused
    // attempt had been kept as well.
    QCOMPARE(f.reg.cash(), 25.0);
    QCOMPARE(f.reg.checkState(), CheckKind::None);
}

void ModelTest::printingCommandsWaitForThePrinter_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Command>("command");
    // True for commands that need the printer and must wait for it; false for those that have to
    // work with the cover open.
    QTest::addColumn<bool>("prints");
    QTest::newRow("print string") << Mode::Registration
                                  << Command([](CashRegister &r) { return r.printLine(QStringLiteral("X")); }) << true;
    QTest::newRow("cash income") << Mode::Registration << Command([](CashRegister &r) { return r.cashIncome(10); })
                                 << true;
    QTest::newRow("X report") << Mode::XReports << Command([](CashRegister &r) { return r.report(2, {}); }) << true;
    QTest::newRow("Z report") << Mode::ZReports << Command([](CashRegister &r) { return r.report(1, {}); }) << true;
    QTest::newRow("header") << Mode::Registration << Command([](CashRegister &r) { return r.printHeader(); }) << true;
    QTest::newRow("feed") << Mode::Registration << Command([](CashRegister &r) { return r.feed(3); }) << true;
    QTest::newRow("customer display") << Mode::Registration
                                      << Command([](CashRegister &r) { return r.display(QStringLiteral("X"), false); })
                                      << false;
    QTest::newRow("drawer") << Mode::Registration << Command([](CashRegister &r) { return r.openDrawer(); }) << false;
    // No check is open in this row, so entering a route prints nothing and is not held up by the
    // cover.
    QTest::newRow("route outside a check")
        << Mode::Registration << Command([](CashRegister &r) { return r.inputRoute(12); }) << false;
}

void ModelTest::printingCommandsWaitForThePrinter()
{
    QFETCH(Mode, mode);
    QFETCH(Command, command);
    QFETCH(bool, prints);
    Fixture f;
    QVERIFY(f.reg.setMode(mode, QStringLiteral("30")).ok());
    CashRegister::Hardware coverOpen;
    coverOpen.coverOpen = true;
    f.reg.setHardware(coverOpen);
    const int session = f.reg.session();
    // The same command runs twice, first with the cover open and then with it shut. For rows that
    // do not print, both runs must succeed.
    QCOMPARE(command(f.reg).error, prints ? Error::CoverOpen : Error::None);
    if (prints) {
        // A refusal must come before any effect: no paper, no cash from the income row, no shift
        // closed by the Z report row. QCOMPARE treats the null QString() as equal to an empty
        // string.
        QCOMPARE(f.reg.paperTape(), QString());
        QCOMPARE(f.reg.cash(), 0.0);
        QCOMPARE(f.reg.session(), session);
    }
    f.reg.setHardware({});
    QVERIFY(command(f.reg).ok());
}

void ModelTest::drawerOpensForCashAndShutsWhenSeen()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // Payment type 2 has to be allowed before it can be used. It is index 1 in closeCheck(), which
    // counts from 0, with cash as the first.
    QVERIFY(f.reg.setValue(value::PaymentType2Allowed, 1).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(1, true).ok());
    QVERIFY(!f.reg.drawerOpened()); // paid by card: no cash to put away

    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
    // Opening a check leaves the drawer shut; it is the cash payment at closing that opens it.
    QVERIFY(!f.reg.drawerOpened());
    QVERIFY(f.reg.closeCheck(0, true).ok());
    QVERIFY(f.reg.drawerOpened());
    QVERIFY(f.reg.shutDrawer().ok());
    QVERIFY(!f.reg.drawerOpened());

    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
    // Taking 50 for a check of 10 opens the drawer too, without a call to closeCheck().
    QVERIFY(f.reg.delivery(50).ok());
    QVERIFY(f.reg.drawerOpened());
    QVERIFY(f.reg.shutDrawer().ok());
    // Opened by command and left so, to give the restarted register below something to find in the
    // file.
    QVERIFY(f.reg.openDrawer().ok());
    QVERIFY(f.reg.drawerOpened());

    // An open drawer is part of the saved state; one held open is the installation's.
    CashRegister again(f.statePath(), [&f] { return f.clock; });
    QVERIFY(again.load().ok());
    QVERIFY(again.drawerOpened());
    QVERIFY(again.shutDrawer().ok());
    CashRegister::Hardware stuck;
    stuck.drawerHeldOpen = true;
    again.setHardware(stuck);
    QVERIFY(again.drawerOpened());
    // The call succeeds but cannot overrule the hardware flag, so drawerOpened() goes on saying
    // true while the drawer is held.
    QVERIFY(again.shutDrawer().ok());
    QVERIFY(again.drawerOpened());
}

void ModelTest::subModeFollowsWhatTheRegisterDoes()
{
    Fixture f;
    QCOMPARE(f.reg.advancedMode(), 0);
    QVERIFY(f.reg.setMode(Mode::Service, QStringLiteral("30")).ok());
    QCOMPARE(f.reg.advancedMode(), 9); // not initialised: no serial number yet
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QCOMPARE(f.reg.advancedMode(), 0);
    QVERIFY(f.reg.registration({10, 1, 0, 0, {}}).ok());
    // The sub-mode depends on the state as well as on the mode: an open check turns 0 into 2, and
    // cancelling it turns it back.
    QCOMPARE(f.reg.advancedMode(), 2);
    QVERIFY(f.reg.cancelCheck().ok());
    QCOMPARE(f.reg.advancedMode(), 0);
    QVERIFY(f.reg.setMode(Mode::Inspector, QStringLiteral("30")).ok());
    QVERIFY(f.reg.setSerialNumber(QStringLiteral("77")).ok());
    // The serial number makes no difference here in the inspector mode. It shows in the service
    // mode, where 9 has become 4.
    QCOMPARE(f.reg.advancedMode(), 0);
    QVERIFY(f.reg.setMode(Mode::Service, QStringLiteral("30")).ok());
    QCOMPARE(f.reg.advancedMode(), 4);
}

void ModelTest::supportedModesPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("rom");
    QTest::addColumn<int>("modes");
    const int offLine = CashRegister::OffLine;
    const int onLine = CashRegister::OnLine | CashRegister::PassiveOnLine;
    // The ROM version is written as a plain literal, which Qt Test converts for a QString column.
    QTest::newRow("registrar 12") << 12 << "2.5" << (onLine | CashRegister::FiscalRegistrar);
    QTest::newRow("registrar 2, old ROM") << 2 << "1.2" << (onLine | CashRegister::FiscalRegistrar);
    // A fiscal board is on-line but not passively so, hence the single flag in place of the onLine
    // pair.
    QTest::newRow("fiscal board 6") << 6 << "2.0" << (CashRegister::OnLine | CashRegister::FiscalBoard);
    QTest::newRow("POS 3") << 3 << "1.2" << (offLine | onLine);
    // For model 0 the ROM decides: 1.5 works off-line alone, 2.0 adds both on-line modes.
    QTest::newRow("stand-alone 0, ROM 1") << 0 << "1.5" << offLine;
    QTest::newRow("stand-alone 0, ROM 2") << 0 << "2.0" << (offLine | onLine);
}

void ModelTest::supportedModesPerModel()
{
    QFETCH(int, model);
    QFETCH(QString, rom);
    QFETCH(int, modes);
    Fixture f;
    QVERIFY(f.reg.setIdentity(model, rom).ok());
    // Compared whole, so a flag too many fails just as a missing one does.
    QCOMPARE(f.reg.metrics().modes, modes);
    // Each mask has one bit set, so supportsModes() is asked about one mode at a time and must
    // also say no to those the model lacks.
    for (const int mask : {0x8000, 0x4000, 0x2000, 0x1000, 0x800})
        QCOMPARE(f.reg.supportsModes(mask), (modes & mask) != 0);
}

void ModelTest::checkTotalNeverGoesBelowZero_data()
{
    using Kind = CashRegister::Adjustment;
    QTest::addColumn<Command>("adjustments");
    QTest::addColumn<Command>("operation");
    QTest::addColumn<Error>("error");
    QTest::addColumn<double>("total");
    // Two lines of 10 each, then the adjustments, then the operation.
    const Command checkDiscount15 = [](CashRegister &r) { return r.adjust(Kind::Discount, false, 15, true); };
    // The last argument chooses the whole check (true) or the last line (false). The figures are
    // amounts, not per cent: 15 off a check of 20 leaves 5, where 15 per cent would leave 17.
    const Command checkDiscount10 = [](CashRegister &r) { return r.adjust(Kind::Discount, false, 10, true); };
    const Command storno10 = [](CashRegister &r) { return r.storno({10, 1, 1, 0, {}}); };
    // 20 - 15 = 5, and taking back a line of 10 would give -5. The refusal leaves the total at 5.
    QTest::newRow("storno past a check discount") << checkDiscount15 << storno10 << Error::BadParameter << 5.0;
    // The limit itself is allowed: 20 - 10 - 10 = 0.
    QTest::newRow("storno down to zero") << checkDiscount10 << storno10 << Error::None << 0.0;
    // One unit past what is left: 5 - 6 = -1. The next row takes off exactly 5 and passes.
    QTest::newRow("line discount past a check discount")
        << checkDiscount15 << Command([](CashRegister &r) { return r.adjust(Kind::Discount, false, 6, false); })
        << Error::BadParameter << 5.0;
    QTest::newRow("line discount down to zero")
        << checkDiscount15 << Command([](CashRegister &r) { return r.adjust(Kind::Discount, false, 5, false); })
        << Error::None << 0.0;
    // The charge makes 30 and the discount of 25 leaves 5. Dropping the charge alone would give 20
    // - 25 = -5, so even undoing an adjustment needs the check on the total. A failed charge is
    // returned as it is, so that the test stops at the setup.
    QTest::newRow("line charge taken back under a check discount") << Command([](CashRegister &r) {
        const Outcome charged = r.adjust(Kind::Charge, false, 10, false);
        return charged.ok() ? r.adjust(Kind::Discount, false, 25, true) : charged;
    }) << Command([](CashRegister &r) { return r.resetAdjustments(false); })
                                                                   << Error::BadParameter << 5.0;
}

void ModelTest::checkTotalNeverGoesBelowZero()
{
    QFETCH(Command, adjustments);
    QFETCH(Command, operation);
    QFETCH(Error, error);
    QFETCH(double, total);
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({10, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.registration({10, 1, 1, 0, {}}).ok());
    QVERIFY(adjustments(f.reg).ok());
    const size_t tape = f.reg.controlTape().size();
    const Outcome outcome = operation(f.reg);
    QCOMPARE(outcome.error, error);
    if (!outcome.ok()) {
        // BadParameter has other causes as well, so the text, which says "less than zero",
        // confirms that the total was the reason.
        QVERIFY2(outcome.description.contains(QStringLiteral("меньше нуля")), qPrintable(outcome.description));
        QCOMPARE(f.reg.controlTape().size(), tape);
        // Again: a refused storno leaves the check as it was, so it is refused every time.
        QCOMPARE(operation(f.reg).error, error);
    }
    QCOMPARE(f.reg.checkTotal(), total);
    // The check must close after a refusal and also at a total of zero, with cash and grand total
    // both taking the final figure.
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), total);
    QCOMPARE(f.reg.grandTotal(), total);
}

void ModelTest::checkOfANegativeTotalDoesNotClose()
{
    // As an earlier build could leave it: two lines of 10 under a discount of 25.
    Fixture f;
    // The state is written to the file directly, because the model's own commands refuse to bring
    // a check below zero.
    RegisterState state = f.openSaleCheck();
    state.check.lines = {{1, 0, 10, 1, 10, 0}, {1, 0, 10, 1, 10, 0}};
    // Discounts are stored with a minus sign, so the total becomes 10 + 10 - 25 = -5.
    state.check.adjustment = -25;
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    // Loading accepts such a check; it is the closing that must refuse it.
    QVERIFY(f.reg.load().ok());
    QCOMPARE(f.reg.checkTotal(), -5.0);
    const Outcome closed = f.reg.closeCheck(0, false);
    QCOMPARE(closed.error, Error::BadParameter);
    QVERIFY2(closed.description.contains(QStringLiteral("меньше нуля")), qPrintable(closed.description));
    QCOMPARE(f.reg.cash(), 0.0);
    QCOMPARE(f.reg.checkState(), CheckKind::Sale);
    // Cancelling has to stay possible, or the register would be stuck with a check it can neither
    // close nor drop.
    QVERIFY(f.reg.cancelCheck().ok());
}

// Runs the tests under QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
