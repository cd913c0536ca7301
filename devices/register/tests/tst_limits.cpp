// Every total the register keeps stays within its limit: an operation that
// would take one past it is refused with its code and a text, and changes
// nothing; the check it was refused in still closes.
#include "CashRegister.h"
#include "RegisterFixture.h"
#include "RegisterStorage.h"
#include "SettingsTables.h"

#include <QFile>
#include <QtTest>

#include <cmath>

using namespace device;

namespace {

using Fixture = RegisterFixture;

// These texts are compared whole with Outcome::description, so a change of wording or of a limit's
// figure fails the tests. A check's limit is about a hundredth of the other three: one hundred
// full checks make 999 999 999 900 and leave room for 99.99 more.
const QString checkOverflow = QStringLiteral("Переполнение: итог чека превысил бы предел 9999999999.00");
const QString shiftOverflow = QStringLiteral("Переполнение: счётчик смены превысил бы предел 999999999999.99");
const QString grandTotalOverflow = QStringLiteral("Переполнение: необнуляемый итог превысил бы предел 999999999999.99");
const QString cashOverflow
    = QStringLiteral("Переполнение: остаток наличных в денежном ящике превысил бы предел 999999999999.99");

// What an operation that is refused must leave as it was.
struct Snapshot
{
    double checkTotal;
    double cash;
    double grandTotal;
    // The number of control tape records, so a refused operation that left a record behind is
    // noticed.
    size_t tape;
    // The whole text of the paper, so anything printed for a refused operation shows up as a
    // difference.
    QString paper;

    // Copies the values at this moment; take it just before the operation under test, then compare
    // it with a second snapshot taken afterwards.
    explicit Snapshot(const CashRegister &reg)
        : checkTotal(reg.checkTotal())
        , cash(reg.cash())
        , grandTotal(reg.grandTotal())
        , tape(reg.controlTape().size())
        , paper(reg.paperTape())
    {
    }

    // Compares the sums with plain ==. QCOMPARE allows doubles a relative difference of about
    // 1e-12, which near 999 999 999 999 is almost a whole unit, so it would miss a stray kopeck
    // there.
    bool operator==(const Snapshot &o) const
    {
        return checkTotal == o.checkTotal && cash == o.cash && grandTotal == o.grandTotal && tape == o.tape
            && paper == o.paper;
    }
};

// Sells one item and pays for it in cash, so the price goes into the drawer, the shift counters
// and the grand total together. A failed QVERIFY returns from this helper only: the failure is
// recorded, but the calling test runs on.
void sellAndClose(CashRegister &reg, double price)
{
    QVERIFY(reg.registration({price, 1, 1, 0, {}}).ok());
    const Outcome closed = reg.closeCheck(0, false);
    QVERIFY2(closed.ok(), qPrintable(closed.description));
}

} // namespace

// Each test builds its own Fixture and brings that register up to a limit itself, so no totals
// pass from one test to another.
class LimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void chargeAtTheCheckLimit_data();
    void chargeAtTheCheckLimit();
    void repeatedChargesStopAtTheLimit();
    void shiftCountersAndGrandTotalStopAtTheirLimits();
    void cashInTheDrawerStopsAtItsLimit();
    void lastShiftNumberRefusesTheZReport();
};

// Qt Test calls the slot of the same name without _data once for each row added here.
void LimitsTest::chargeAtTheCheckLimit_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<bool>("wholeCheck");
    QTest::addColumn<double>("charge");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("total"); // after the charge, or as before it

    const double price = 9000000000.0;
    // 9 000 000 000 + 999 999 999 is exactly 9 999 999 999: the limit itself is still accepted,
    // and the next row goes 0.01 beyond it.
    QTest::newRow("sum on the check, to the limit") << price << false << true << 999999999.0 << true << 9999999999.0;
    QTest::newRow("sum on the check, a kopeck over") << price << false << true << 999999999.01 << false << price;
    QTest::newRow("sum on the line, to the limit") << price << false << false << 999999999.0 << true << 9999999999.0;
    QTest::newRow("sum on the line, a kopeck over") << price << false << false << 999999999.01 << false << price;
    // 11.11% of 9 000 000 000 is 999 900 000, which fits; 11.12% is 1 000 800 000 and would make
    // 10 000 800 000.
    QTest::newRow("percent on the check, under") << price << true << true << 11.11 << true << 9999900000.0;
    QTest::newRow("percent on the check, over") << price << true << true << 11.12 << false << price;
    QTest::newRow("percent on the line, under") << price << true << false << 11.11 << true << 9999900000.0;
    QTest::newRow("percent on the line, over") << price << true << false << 11.12 << false << price;
    // Even 0.01% of a full check is about 1 000 000, so the smallest percentage in the table is
    // refused.
    QTest::newRow("percent on a full check") << 9999999999.0 << true << true << 0.01 << false << 9999999999.0;
}

void LimitsTest::chargeAtTheCheckLimit()
{
    QFETCH(double, price);
    QFETCH(bool, percent);
    QFETCH(bool, wholeCheck);
    QFETCH(double, charge);
    QFETCH(bool, accepted);
    QFETCH(double, total);
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({price, 1, 2, 0, {}}).ok());
    const Snapshot before(f.reg);

    const Outcome outcome = f.reg.adjust(CashRegister::Adjustment::Charge, percent, charge, wholeCheck);
    QCOMPARE(outcome.ok(), accepted);
    QCOMPARE(f.reg.checkTotal(), total);
    if (!accepted) {
        QCOMPARE(outcome.error, Error::AmountOverflow);
        // The refusal points at the argument that was too large, which depends on how the charge
        // was given.
        QCOMPARE(outcome.param, percent ? Param::Percents : Param::Sum);
        QCOMPARE(outcome.description, checkOverflow);
        QVERIFY(Snapshot(f.reg) == before);
    }
    // The check closes either way, and the drawer holds what it took.
    QVERIFY(f.reg.closeCheck(0, false).ok());
    // In a refused row total is the bare price, so the refused charge must not turn up at closing
    // either.
    QCOMPARE(f.reg.cash(), total);
    QCOMPARE(f.reg.grandTotal(), total);
}

void LimitsTest::repeatedChargesStopAtTheLimit()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({1, 1, 1, 0, {}}).ok());
    int accepted = 0;
    // Without a limit, 1100 near doublings would run past the largest double, about 2 to the power
    // of 1024, and the sum would become infinite.
    for (int i = 0; i < 1100; ++i) {
        const Outcome outcome = f.reg.adjust(CashRegister::Adjustment::Charge, true, 99.99, true);
        if (outcome.ok())
            ++accepted;
        else
            QCOMPARE(outcome.error, Error::AmountOverflow);
        QVERIFY(f.reg.checkTotal() <= 9999999999.0);
    }
    // 1,00 doubles each time: 33 charges bring it near 8 590 000 000.
    QCOMPARE(accepted, 33);
    const double total = f.reg.checkTotal();
    // Any sum up to 5 000 000 000 could still take a charge of 99.99% and stay within the limit,
    // so the last accepted sum has to be above that.
    QVERIFY(total > 5000000000.0);
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QCOMPARE(f.reg.cash(), total);
    QVERIFY(std::isfinite(f.reg.grandTotal()));

    // What was saved reads back the same.
    CashRegister again(f.statePath(), [&f] { return f.clock; });
    // A second register on the same file takes its totals from disk, not from the memory of the
    // first.
    QVERIFY(again.load().ok());
    QCOMPARE(again.cash(), total);
    QCOMPARE(again.grandTotal(), total);
}

void LimitsTest::shiftCountersAndGrandTotalStopAtTheirLimits()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // A hundred full checks bring the shift to 999 999 999 900.
    for (int i = 0; i < 100; ++i)
        sellAndClose(f.reg, 9999999999.0);
    QCOMPARE(f.reg.grandTotal(), 999999999900.0);

    // Leaves the shift and the grand total at 999 999 999 999.98; the next 0.02 would make 1 000
    // 000 000 000.00, one kopeck over.
    sellAndClose(f.reg, 99.98);
    QVERIFY(f.reg.registration({0.02, 1, 1, 0, {}}).ok());
    const Snapshot before(f.reg);
    Outcome outcome = f.reg.closeCheck(0, false);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    // The shift counter, the grand total and the drawer would all overflow here; the text names
    // the shift counter.
    QCOMPARE(outcome.description, shiftOverflow);
    QVERIFY(Snapshot(f.reg) == before);
    QCOMPARE(f.reg.checkState(), CheckKind::Sale);
    outcome = f.reg.delivery(1);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    // The same snapshot still serves, since the refused closing left everything as it was.
    QVERIFY(Snapshot(f.reg) == before);
    QVERIFY(f.reg.cancelCheck().ok());

    // A Z report clears the shift; the grand total stays at its limit.
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    QVERIFY(f.reg.report(1, {}).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({0.02, 1, 1, 0, {}}).ok());
    // Payment type 1 puts nothing in the drawer, so the nearly full drawer plays no part and the
    // grand total is the limit that is met.
    outcome = f.reg.closeCheck(1, false);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    QCOMPARE(outcome.description, grandTotalOverflow);
    QCOMPARE(f.reg.grandTotal(), 999999999999.98);
    // A return takes nothing from the grand total, and closes.
    QVERIFY(f.reg.cancelCheck().ok());
    QVERIFY(f.reg.returnSale({0.02, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
}

void LimitsTest::cashInTheDrawerStopsAtItsLimit()
{
    Fixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    for (int i = 0; i < 100; ++i)
        QVERIFY(f.reg.cashIncome(9999999999.0).ok());
    QCOMPARE(f.reg.cash(), 999999999900.0);
    const Snapshot before(f.reg);
    // 999 999 999 900 + 100 is 1 000 000 000 000, 0.01 over the limit.
    Outcome outcome = f.reg.cashIncome(100);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    QCOMPARE(outcome.param, Param::Sum);
    QCOMPARE(outcome.description, cashOverflow);
    QVERIFY(Snapshot(f.reg) == before);
    // A sale paid in cash cannot go past it either; paid otherwise it closes.
    QVERIFY(f.reg.registration({100, 1, 1, 0, {}}).ok());
    // The shift's sales come to only 100 here, so it is the drawer alone that refuses the payment.
    outcome = f.reg.closeCheck(0, false);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    QCOMPARE(outcome.description, cashOverflow);
    // The refused check stayed open, so it can be closed again with another payment type without
    // registering the item anew.
    QVERIFY(f.reg.closeCheck(1, false).ok());
    QCOMPARE(f.reg.cash(), 999999999900.0);
    // Taken out again; the shift's counter of cash taken out is full then.
    for (int i = 0; i < 100; ++i)
        QVERIFY(f.reg.cashOutcome(9999999999.0, true).ok());
    // A relative tolerance is nothing at zero, so the hundred sums paid in and taken out must
    // cancel exactly.
    QCOMPARE(f.reg.cash(), 0.0);
    // The drawer is empty as well, yet the refusal names the shift counter: 999 999 999 900
    // already taken out plus 100 passes its limit.
    outcome = f.reg.cashOutcome(100, false);
    QCOMPARE(outcome.error, Error::AmountOverflow);
    QCOMPARE(outcome.description, shiftOverflow);
    QCOMPARE(f.reg.cash(), 0.0);
}

void LimitsTest::lastShiftNumberRefusesTheZReport()
{
    Fixture f;
    RegisterState state;
    settings::applyDefaults(state);
    // Writing the number straight into a saved state spares the test thousands of Z reports.
    state.session = 9999;
    QString error;
    QVERIFY2(RegisterStorage(f.statePath()).save(state, {}, &error), qPrintable(error));
    // Must follow the save: only loading makes the register take up shift 9999 from the file.
    QVERIFY(f.reg.load().ok());
    QVERIFY(f.reg.setMode(Mode::ZReports, QStringLiteral("30")).ok());
    const Outcome outcome = f.reg.report(1, {});
    QCOMPARE(outcome.error, Error::FiscalMemoryFull);
    QCOMPARE(outcome.description, QStringLiteral("Номера смен исчерпаны: смена 9999 последняя"));
    // The shift stays 9999 and its number does not start over.
    QCOMPARE(f.reg.session(), 9999);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(LimitsTest)
#include "tst_limits.moc"
