// The library's register on its own: check totals, how a check is booked on
// the register, and what survives a restart or a damaged state file.

#include "CheckBase.h"
#include "EmulatedRegister.h"

#include "Barcode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace vermo100;

namespace {

// The register's folder under the user's shared data location. The path is spelled out a second
// time here, so it has to agree with where EmulatedRegister keeps its state: the cleaning before a
// test and the search for the damaged copy both look here.
QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zelta/vermo100";
}

// Removes the whole folder, so copies of damaged state files go along with the state itself. When
// there is no folder yet, there is nothing to do and the result is ignored.
void removeState()
{
    QDir(dataFolder()).removeRecursively();
}

// The check that most tests print. Its one sale is 30 x 2 = 60.00 in section 2, which is where the
// 60.0 and 120.0 in the expectations below come from; changing the numbers here changes those too.
// The title line serves as a mark to find the start of the check on the paper.
CheckBase bread()
{
    CheckBase check;
    check.addTitleLine("Магазин");
    check.addSale({"Хлеб", 30, 2, 2});
    return check;
}

} // namespace

// Tests of EmulatedRegister and CheckBase used directly, without a window or the C functions.
// Restarts are played by building a second EmulatedRegister, which reads the state the first one
// saved.
class EmulatedRegisterTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so a register built afterwards starts as new: the
    // drawer is empty, purchases are numbered from 1 and shift 1 is not open yet. The exact sums
    // and numbers below rely on that.
    void init() { removeState(); }

    void registerRefusalIsNamedInTheLibrarysWords_data()
    {
        QTest::addColumn<device::Error>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("text");
        // An empty description leaves the wording to the error code; in this row and the four
        // after it the text is the library's own.
        QTest::newRow("paper out") << device::Error::NoCheckPaper << QString()
                                   << "ККМ не выполнила операцию: Нет бумаги.";
        QTest::newRow("cover open") << device::Error::CoverOpen << QString()
                                    << "ККМ не выполнила операцию: Открыта крышка принтера.";
        QTest::newRow("control paper out")
            << device::Error::NoControlPaper << QString() << "ККМ не выполнила операцию: Нет бумаги контрольной ленты.";
        QTest::newRow("shift too long") << device::Error::ShiftTooLong << QString()
                                        << "ККМ не выполнила операцию: Смена превысила 24 часа: снимите Z-отчёт.";
        QTest::newRow("wrong password") << device::Error::WrongPassword << QString()
                                        << "ККМ не выполнила операцию: Неверный пароль.";
        // A description that came from the register replaces the text for the code. It goes in
        // without a full stop and comes out with one, so the sentence ends the same way as in the
        // other rows.
        QTest::newRow("register's own words") << device::Error::StateNotSaved << "Диск заполнен"
                                              << "ККМ не выполнила операцию: Диск заполнен.";
    }
    // Whatever the register's code was, the outcome's error is RegisterFailure; what went wrong
    // can be told from the text alone.
    void registerRefusalIsNamedInTheLibrarysWords()
    {
        QFETCH(device::Error, error);
        QFETCH(QString, description);
        QFETCH(QString, text);
        const Outcome outcome = Outcome::fromRegister({error, device::Param::None, description});
        QCOMPARE(outcome.error(), Error::RegisterFailure);
        QCOMPARE(outcome.text(), text);
    }

    void totals_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("discount");
        QTest::addColumn<double>("total");
        // 0.333 x 3 = 0.999, booked as 1.00.
        QTest::newRow("rounded to kopecks") << 0.333 << 3.0 << 0 << 1.0;
        // 10% of 25.50 is 2.55, which leaves 22.95.
        QTest::newRow("discount") << 25.5 << 1.0 << 10 << 22.95;
        // A negative discount is a charge: 25.50 + 2.55 = 28.05.
        QTest::newRow("charge") << 25.5 << 1.0 << -10 << 28.05;
        // 10% of 0.05 is 0.005. The half kopeck counts as a whole one in the discount, leaving
        // 0.04; rounding the remaining 0.045 half up would give 0.05 instead.
        QTest::newRow("half a kopeck of discount") << 0.05 << 1.0 << 10 << 0.04;
    }
    // The argument of total() tells whether the discount applies: with false the sum equals the
    // subtotal, even though a discount is set. The register keeps both sums, and they must match
    // the base to the kopeck.
    void totals()
    {
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(int, discount);
        QFETCH(double, total);
        CheckBase check;
        QVERIFY(check.addSale({"x", price, quantity, 1}).ok());
        QVERIFY(check.setDiscount(discount, true).ok());
        QCOMPARE(check.total(true), total);
        QCOMPARE(check.total(false), check.subtotal());
        // The register books the same total as the base shows.
        EmulatedRegister device;
        QVERIFY(device.printCheck(check).ok());
        QCOMPARE(device.cashSum(), total);
        QCOMPARE(device.salesWithDiscounts(), total);
        QCOMPARE(device.salesWithoutDiscounts(), check.subtotal());
    }

    // Quantities are rounded to thousandths first and compared with the limits afterwards, so the
    // rows sit on both sides of the rounding at each end.
    void quantityLimitsHoldForTheBookedQuantity_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("booked");
        QTest::addColumn<QString>("printed");
        QTest::newRow("rounds to zero") << 0.0004 << false << 0.0 << "";
        QTest::newRow("rounds up to a thousandth") << 0.0005 << true << 0.001 << "10.00 x 0.001";
        // Above the largest quantity as passed, but it rounds down to 99999.999, which is allowed.
        QTest::newRow("rounds down to the largest") << 99999.9994 << true << 99999.999 << "10.00 x 99999.999";
        // Rounds up to 100000.000, one thousandth past the largest.
        QTest::newRow("rounds up past the largest") << 99999.9996 << false << 0.0 << "";
    }
    void quantityLimitsHoldForTheBookedQuantity()
    {
        QFETCH(double, quantity);
        QFETCH(bool, accepted);
        QFETCH(double, booked);
        QFETCH(QString, printed);
        CheckBase check;
        const Outcome outcome = check.addSale({"x", 10, quantity, 1});
        QCOMPARE(outcome.ok(), accepted);
        // A refused sale must leave no trace in the base, and there is nothing to print, so the
        // row ends here.
        if (!accepted) {
            QCOMPARE(outcome.error(), Error::BadQuantity);
            QVERIFY(check.sales().isEmpty());
            return;
        }
        // The base holds the rounded quantity, not the one passed in; the paper is then compared
        // with the same number.
        QCOMPARE(check.sales().constFirst().quantity, booked);
        EmulatedRegister device;
        QVERIFY(device.printCheck(check).ok());
        QVERIFY2(device.paperTape().contains(printed), qPrintable(device.paperTape()));
    }

    void theShiftOpensBeforeTheTitleOfItsFirstCheck()
    {
        EmulatedRegister device;
        QVERIFY(device.printCheck(bread()).ok());
        const QStringList paper = device.paperTape().split('\n');
        // A search by regular expression has to match the whole line, hence the tail that takes
        // whatever follows the words.
        const qsizetype opened = paper.indexOf(QRegularExpression("СМЕНА 1 ОТКРЫТА .*"));
        QVERIFY2(opened >= 0, qPrintable(device.paperTape()));
        // If the title were not printed, indexOf would give -1 and this would fail as well, since
        // opened is at least 0.
        QVERIFY(opened < paper.indexOf("Магазин"));
        // Later checks of the shift do not open it again.
        QVERIFY(device.printCheck(bread()).ok());
        QCOMPARE(device.paperTape().count("ОТКРЫТА"), 1);
    }

    void purchasesAreReadBackWithPaymentAndDiscount_data()
    {
        QTest::addColumn<int>("discount");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<double>("cash");
        QTest::newRow("cash with change, discount") << 10 << false << 100.0;
        QTest::newRow("non-cash, charge") << -5 << true << 0.0;
        QTest::newRow("cash, no discount") << 0 << false << 0.0;
    }
    // Prints one check with two sales, 30 x 2 = 60.00 and 45.50, and reads it back as two
    // purchases. The discount and the payment belong to the check but are stored with both
    // purchases.
    void purchasesAreReadBackWithPaymentAndDiscount()
    {
        QFETCH(int, discount);
        QFETCH(bool, credit);
        QFETCH(double, cash);
        CheckBase check;
        QVERIFY(check.addSale({"Хлеб", 30, 2, 2}).ok());
        QVERIFY(check.addSale({"Молоко", 45.5, 1, 7}).ok());
        QVERIFY(check.setDiscount(discount, true).ok());
        QVERIFY(check.setCreditMode(credit ? 1 : 0).ok());
        // Zero cash means that no amount was given, not that the customer paid too little: the
        // last row pays in cash with 0 and is still printed.
        QVERIFY(check.setCash(cash).ok());
        EmulatedRegister device;
        QVERIFY(device.checkPrintable(check).ok());
        QVERIFY(device.printCheck(check).ok());
        QCOMPARE(device.nextPurchaseNumber(), 3);
        // Purchases are numbered from 1. Number 0 and the next free number both give an empty
        // result.
        QVERIFY(!device.purchase(0));
        QVERIFY(!device.purchase(3));
        const std::optional<device::Purchase> first = device.purchase(1);
        const std::optional<device::Purchase> second = device.purchase(2);
        QVERIFY(first && second);
        QCOMPARE(first->department, 2);
        // The purchase keeps its sum before the discount; the percentage is stored beside it.
        QCOMPARE(first->summ, 60.0);
        QCOMPARE(second->department, 7);
        QCOMPARE(second->summ, 45.5);
        for (const device::Purchase &purchase : {*first, *second}) {
            QCOMPARE(purchase.paymentType, credit ? 1 : 0);
            QCOMPARE(int(purchase.percents), discount);
        }
        const double total = check.total(true);
        // A non-cash payment adds nothing to the drawer but does count in the grand total.
        QCOMPARE(device.cashSum(), credit ? 0.0 : total);
        QCOMPARE(device.grandTotal(), total);
        QCOMPARE(device.sectionSales(2), 60.0);
        QCOMPARE(device.sectionSaleCount(7), 1);
        QCOMPARE(device.salesWithoutDiscounts(), 105.5);
        const QString paper = device.paperTape();
        QVERIFY(paper.contains("Хлеб"));
        QVERIFY(paper.contains("30.00 x 2.000"));
        // Change is printed when an amount of cash was given: in the first row 105.50 less 10% is
        // 94.95, so 100 leaves 5.05.
        QCOMPARE(paper.contains("СДАЧА"), cash > 0);
        QCOMPARE(paper.contains("КРЕДИТОМ"), credit);
    }

    // Sells and then returns the same 60.00. The drawer and the sales total go back to zero, while
    // the section's sales and the grand total keep 60.00: the return is counted in its own sums
    // beside them.
    void returnTakesCashOutOfTheDrawer()
    {
        EmulatedRegister device;
        QVERIFY(device.printCheck(bread()).ok());
        CheckBase back = bread();
        QVERIFY(back.setReturnMode(1).ok());
        QVERIFY(device.checkPrintable(back).ok());
        QVERIFY(device.printCheck(back).ok());
        QCOMPARE(device.cashSum(), 0.0);
        QCOMPARE(device.returnedSum(), 60.0);
        QCOMPARE(device.sectionReturns(2), 60.0);
        QCOMPARE(device.sectionSales(2), 60.0);
        QCOMPARE(device.salesWithDiscounts(), 0.0);
        QCOMPARE(device.grandTotal(), 60.0);
        QVERIFY(device.purchase(device.nextPurchaseNumber() - 1)->isReturn);
        // Nothing left in the drawer for another return.
        QCOMPARE(device.checkPrintable(back).error(), Error::NotEnoughCash);
    }

    void aShiftOlderThanADayIsClosedBeforeTheNextCheck()
    {
        QDateTime now(QDate(2024, 3, 1), QTime(9, 0));
        // The register asks this function for the time. It captures now by reference, so moving
        // the variable moves the register's clock.
        EmulatedRegister device(nullptr, [&now] { return now; });
        QVERIFY(device.printCheck(bread()).ok());
        // One minute past 24 hours after the check that opened the shift.
        now = now.addSecs(24 * 3600 + 60);
        // The length of the paper so far; searching from here on keeps the first check's lines out
        // of the comparisons.
        const qsizetype before = device.paperTape().size();
        QVERIFY(device.printCheck(bread()).ok());
        const QString printed = device.paperTape().mid(before);
        QVERIFY(printed.contains("Z-ОТЧЁТ"));
        QVERIFY(printed.contains("СМЕНА 1 ЗАКРЫТА"));
        QVERIFY(printed.indexOf("СМЕНА 1 ЗАКРЫТА") < printed.indexOf("Магазин"));
        QVERIFY(printed.contains("СМЕНА 2 ОТКРЫТА"));
        QVERIFY(printed.indexOf("СМЕНА 2 ОТКРЫТА") < printed.indexOf("Магазин"));
        // The Z report clears the control tape: the shift's counters and the
        // payments control memory start again, the drawer and the
        // non-resettable total go on.
        QVERIFY(printed.indexOf("СМЕНА 1 ЗАКРЫТА") < printed.indexOf("ГАШЕНИЕ КОНТРОЛЬНОЙ ЛЕНТЫ"));
        QVERIFY(printed.indexOf("ГАШЕНИЕ КОНТРОЛЬНОЙ ЛЕНТЫ") < printed.indexOf("СМЕНА 2 ОТКРЫТА"));
        QCOMPARE(device.controlTapeNumber(), 2);
        // The drawer holds both checks, 60 + 60; the section sums below hold the second one alone.
        QCOMPARE(device.cashSum(), 120.0);
        QCOMPARE(device.grandTotal(), 120.0);
        // Numbering began again at 1 after the Z report, and the one purchase since then took that
        // number.
        QCOMPARE(device.nextPurchaseNumber(), 2);
        QCOMPARE(device.sectionSales(2), 60.0);
        QCOMPARE(device.sectionSaleCount(2), 1);
        QCOMPARE(device.salesWithDiscounts(), 60.0);
        QVERIFY(device.repeatLastCheck().ok());
        QVERIFY(device.paperTape().mid(before).contains("*** КОПИЯ ЧЕКА ***"));
    }

    void aCheckRefusedOnTheWayChangesNothing()
    {
        EmulatedRegister device;
        QVERIFY(device.printCheck(bread()).ok());
        CheckBase check = bread();
        // A sale with a zero price gets past both the base and checkPrintable, so the refusal
        // comes while printCheck is at work, with the bread already ahead of it in the check.
        check.addSale({"Подарок", 0, 1, 3});
        QVERIFY(device.checkPrintable(check).ok());
        const qsizetype before = device.paperTape().size();
        QVERIFY(!device.printCheck(check).ok());
        // Its lines went with the rest of it: the paper is as it was.
        QCOMPARE(device.paperTape().size(), before);
        QCOMPARE(device.cashSum(), 60.0);
        QCOMPARE(device.grandTotal(), 60.0);
        QCOMPARE(device.nextPurchaseNumber(), 2);
        QCOMPARE(device.sectionSaleCount(2), 1);
        // Nothing of it was saved either.
        EmulatedRegister restarted;
        // The first register still exists at this point, so what is read here was saved during
        // printCheck and not when the object was destroyed.
        QCOMPARE(restarted.cashSum(), 60.0);
        QCOMPARE(restarted.nextPurchaseNumber(), 2);
        // The refused check left nothing open behind it: the next one prints and takes number 2.
        QVERIFY(restarted.printCheck(bread()).ok());
        QCOMPARE(restarted.nextPurchaseNumber(), 3);
    }

    void stateSurvivesARestart()
    {
        {
            // The inner scope ends this register before the second is built, as a program's exit
            // would.
            EmulatedRegister device;
            QVERIFY(device.takeStartProblem().isEmpty());
            QCOMPARE(device.factoryNumber(), 100123);
            QCOMPARE(device.firmwareVersion(), 21);
            QVERIFY(device.printCheck(bread()).ok());
            QVERIFY(device.feed(1).ok());
            // Twelve digits; the register adds the thirteenth. The weighted sum is (2+0+0+3+7+4) +
            // 3 x (1+0+0+0+3+5) = 43, and 7 brings it to 50.
            QVERIFY(device.printBarcode("210000307345", true).ok());
            QVERIFY(device.setLocked(true).ok());
            device.setDiscountMode(false);
        }
        EmulatedRegister restarted;
        QVERIFY(restarted.takeStartProblem().isEmpty());
        QCOMPARE(restarted.factoryNumber(), 100123);
        QCOMPARE(restarted.cashSum(), 60.0);
        QCOMPARE(restarted.grandTotal(), 60.0);
        QCOMPARE(restarted.sectionSales(2), 60.0);
        QCOMPARE(restarted.sectionSaleCount(2), 1);
        QCOMPARE(restarted.nextPurchaseNumber(), 2);
        QCOMPARE(restarted.purchase(1)->summ, 60.0);
        QVERIFY(restarted.isLocked());
        QVERIFY(!restarted.discountMode());
        QStringList paper = restarted.paperTape().split('\n');
        // The tape ends with a line break, so splitting leaves an empty piece at the end.
        paper.removeLast();
        QCOMPARE(paper.last(), QStringLiteral("   2100003073457"));
        // The bars take the line above the digits, and the number must still be readable from that
        // line after the restart.
        QCOMPARE(device::barcodeInLine(paper.at(paper.size() - 2)), QStringLiteral("2100003073457"));
        QVERIFY(paper.indexOf("Магазин") >= 0);
        QVERIFY(paper.indexOf("Магазин") < paper.indexOf("Хлеб"));
        QVERIFY(restarted.repeatLastCheck().ok());
        QVERIFY(restarted.paperTape().contains("*** КОПИЯ ЧЕКА ***"));
    }

    void nothingToRepeatOnANewRegister()
    {
        EmulatedRegister device;
        QCOMPARE(device.repeatLastCheck().error(), Error::NoCheckToRepeat);
        QCOMPARE(device.feed(EmulatedRegister::MaxFeed + 1).error(), Error::BadFeed);
        // Thirteen digits are accepted with a correct check digit; here it is 6 where 7 is due.
        QCOMPARE(device.printBarcode("2100003073456", false).error(), Error::BadBarcode);
    }

    void damagedStateIsSetAsideAndTold()
    {
        {
            EmulatedRegister device;
            QVERIFY(device.printCheck(bread()).ok());
        }
        // A temporary register, built to ask for the path and gone before the file is overwritten.
        const QString stateFile = EmulatedRegister().stateFilePath();
        QFile file(stateFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a register");
        file.close();

        EmulatedRegister restarted;
        const QString problem = restarted.takeStartProblem();
        QVERIFY2(problem.contains("повреждён"), qPrintable(problem));
        // The message is handed over once; taking it clears it.
        QVERIFY(restarted.takeStartProblem().isEmpty());
        // Started afresh, as from the factory, and the damaged file is kept.
        QCOMPARE(restarted.cashSum(), 0.0);
        QCOMPARE(restarted.factoryNumber(), 100123);
        const QStringList aside = QDir(dataFolder()).entryList({"register.state.damaged-*"}, QDir::Files);
        // One file exactly, as init() removed any copies left by earlier tests.
        QCOMPARE(aside.size(), 1);
        QFile kept(dataFolder() + '/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not a register"));
        QVERIFY(restarted.printCheck(bread()).ok());
        // A new state was saved under the usual name, and a third register reads it without
        // trouble.
        QCOMPARE(EmulatedRegister().cashSum(), 60.0);
    }
};

// The register needs no window, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(EmulatedRegisterTest)
#include "tst_emulated_register.moc"
