// The rules of a check the drivers' READMEs promise, each at its limit and
// just past it: discounts and charges, payment types, cash taken out.
#include "CashRegister.h"
#include "RegisterFixture.h"
#include "SettingsTables.h"

#include <QtTest>

#include <functional>

using namespace device;

namespace {

using Command = std::function<Outcome(CashRegister &)>;
using Kind = CashRegister::Adjustment;

} // namespace

// Each slot runs once per row of its _data() table, and each run builds its own RegisterFixture,
// so a row starts with no check or cash left by the row before it.
class CheckRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void adjustmentsKeepToTheirLimits_data();
    void adjustmentsKeepToTheirLimits();
    void paymentTypeNeedsItsPermission_data();
    void paymentTypeNeedsItsPermission();
    void cashOutNeverExceedsTheDrawer_data();
    void cashOutNeverExceedsTheDrawer();
};

void CheckRulesTest::adjustmentsKeepToTheirLimits_data()
{
    // The column holds the call itself, not its arguments, so one test body serves percent and
    // sum, discount and charge, line and whole check.
    QTest::addColumn<Command>("adjustment");
    QTest::addColumn<Error>("error");
    QTest::addColumn<Param>("blamed");
    // The total expected after the command has run. Refused rows repeat 60.0, which proves that a
    // refusal leaves the check as it was.
    QTest::addColumn<double>("total");
    // A check of two lines, 50 and then 10, total 60.
    const auto adjust = [](Kind kind, bool percent, double value, bool wholeCheck) {
        // Captured by value, because the call is made later in the test body, when this function
        // and its arguments are gone.
        return Command([=](CashRegister &r) { return r.adjust(kind, percent, value, wholeCheck); });
    };
    // 99.99 % of 60 is 59.994, which leaves 0.006, and to the hundredth that is 0.01. The largest
    // percentage thus still leaves something to pay.
    QTest::newRow("percent discount of 99.99 on the check")
        << adjust(Kind::Discount, true, 99.99, true) << Error::None << Param::None << 0.01;
    QTest::newRow("percent discount of 100 on the check")
        << adjust(Kind::Discount, true, 100, true) << Error::BadParameter << Param::Percents << 60.0;
    // 99.991 would pass if it were first rounded to two decimals, so this row holds the limit to
    // the value as given.
    QTest::newRow("percent discount of 99.991 on the line")
        << adjust(Kind::Discount, true, 99.991, false) << Error::BadParameter << Param::Percents << 60.0;
    // Only the last line is the base: 99.99 % of 10 is 9.999, charged as 10.00, and 60 + 10 makes
    // 70.
    QTest::newRow("percent charge of 99.99 on the line")
        << adjust(Kind::Charge, true, 99.99, false) << Error::None << Param::None << 70.0;
    // A charge cannot bring the total below zero, yet it has the same upper limit as a discount.
    QTest::newRow("percent charge of 100 on the line")
        << adjust(Kind::Charge, true, 100, false) << Error::BadParameter << Param::Percents << 60.0;
    QTest::newRow("percent discount of 0")
        << adjust(Kind::Discount, true, 0, true) << Error::BadParameter << Param::Percents << 60.0;
    // The last line may come down to exactly zero: 60 - 10 leaves the 50 of the first line.
    QTest::newRow("line discount as large as the line")
        << adjust(Kind::Discount, false, 10, false) << Error::None << Param::None << 50.0;
    // The check's total would stay above zero: only the line's own amount limits it.
    QTest::newRow("line discount larger than the line")
        << adjust(Kind::Discount, false, 10.01, false) << Error::BadParameter << Param::Sum << 60.0;
    QTest::newRow("check discount as large as the check")
        << adjust(Kind::Discount, false, 60, true) << Error::None << Param::None << 0.0;
    QTest::newRow("check discount larger than the check")
        << adjust(Kind::Discount, false, 60.01, true) << Error::BadParameter << Param::Sum << 60.0;
    // A charge given as a sum is not held to the line's amount: 25 on a line of 10 gives 60 + 25 =
    // 85.
    QTest::newRow("line charge larger than the line")
        << adjust(Kind::Charge, false, 25, false) << Error::None << Param::None << 85.0;
}

void CheckRulesTest::adjustmentsKeepToTheirLimits()
{
    QFETCH(Command, adjustment);
    QFETCH(Error, error);
    QFETCH(Param, blamed);
    QFETCH(double, total);
    RegisterFixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    // The order matters: an adjustment that is not for the whole check applies to the line
    // registered last, so the 10 has to come second.
    QVERIFY(f.reg.registration({50, 1, 1, 0, {}}).ok());
    QVERIFY(f.reg.registration({10, 1, 2, 0, {}}).ok());
    // Taken after both lines, so that the difference below is the adjustment's own record and
    // nothing else.
    const size_t tapeBefore = f.reg.controlTape().size();
    const Outcome outcome = adjustment(f.reg);
    QCOMPARE(outcome.error, error);
    QCOMPARE(outcome.param, blamed);
    // QCOMPARE allows doubles a relative tolerance, but next to an expected 0.0 that tolerance is
    // nothing: the row with the full discount needs an exact zero.
    QCOMPARE(f.reg.checkTotal(), total);
    // A refused adjustment leaves nothing on the control tape.
    QCOMPARE(f.reg.controlTape().size(), tapeBefore + (outcome.ok() ? 1 : 0));
}

void CheckRulesTest::paymentTypeNeedsItsPermission_data()
{
    // The number given to closeCheck() counts from zero while the permissions and row names count
    // from one: 1 here is type 2, and 0 is cash.
    QTest::addColumn<int>("paymentType");
    QTest::addColumn<int>("permission");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<Error>("error");
    QTest::newRow("type 2 allowed") << 1 << value::PaymentType2Allowed << true << Error::None;
    QTest::newRow("type 2 not allowed") << 1 << value::PaymentType2Allowed << false << Error::BadParameter;
    QTest::newRow("type 3 allowed") << 2 << value::PaymentType3Allowed << true << Error::None;
    QTest::newRow("type 3 not allowed") << 2 << value::PaymentType3Allowed << false << Error::BadParameter;
    QTest::newRow("type 4 allowed") << 3 << value::PaymentType4Allowed << true << Error::None;
    QTest::newRow("type 4 not allowed") << 3 << value::PaymentType4Allowed << false << Error::BadParameter;
    // Cash needs no permission: taking another's away leaves it.
    QTest::newRow("cash with type 2 not allowed") << 0 << value::PaymentType2Allowed << false << Error::None;
}

void CheckRulesTest::paymentTypeNeedsItsPermission()
{
    QFETCH(int, paymentType);
    QFETCH(int, permission);
    QFETCH(bool, allowed);
    QFETCH(Error, error);
    RegisterFixture f;
    QVERIFY(f.reg.setMode(Mode::Programming, QStringLiteral("30")).ok());
    // Written for the allowed rows as well, so that no row depends on the permission's default.
    QVERIFY(f.reg.setValue(permission, allowed ? 1 : 0).ok());
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.registration({12.5, 1, 1, 0, {}}).ok());
    const Outcome outcome = f.reg.closeCheck(paymentType, true);
    QCOMPARE(outcome.error, error);
    if (!outcome.ok()) {
        // The refusal has to blame the payment type and leave the sale open, so that the check can
        // still be closed another way.
        QCOMPARE(outcome.param, Param::PaymentType);
        QCOMPARE(f.reg.checkState(), CheckKind::Sale);
    } else {
        QCOMPARE(f.reg.checkState(), CheckKind::None);
    }
}

void CheckRulesTest::cashOutNeverExceedsTheDrawer_data()
{
    QTest::addColumn<double>("taken");
    QTest::addColumn<bool>("checkCash");
    QTest::addColumn<Error>("error");
    QTest::addColumn<double>("left");
    // The drawer holds 100.
    QTest::newRow("all of it") << 100.0 << true << Error::None << 0.0;
    QTest::newRow("a kopeck more") << 100.01 << true << Error::NotEnoughCash << 100.0;
    // With the check for cash turned off the drawer may go negative: 100 - 150 = -50.
    QTest::newRow("more, not checked") << 150.0 << false << Error::None << -50.0;
}

void CheckRulesTest::cashOutNeverExceedsTheDrawer()
{
    QFETCH(double, taken);
    QFETCH(bool, checkCash);
    QFETCH(Error, error);
    QFETCH(double, left);
    RegisterFixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(f.reg.cashIncome(100).ok());
    const Outcome outcome = f.reg.cashOutcome(taken, checkCash);
    QCOMPARE(outcome.error, error);
    if (!outcome.ok())
        QCOMPARE(outcome.param, Param::Sum);
    // Compared after refusals too: the row of 100.01 must still find the whole 100 in the drawer.
    QCOMPARE(f.reg.cash(), left);
}

QTEST_GUILESS_MAIN(CheckRulesTest)
#include "tst_check_rules.moc"
