// Reading the control tape back (purchases, sums, the copy of the last
// check) and what the register prints besides documents: feeds and barcodes.
#include "Barcode.h"
#include "CashRegister.h"
#include "ControlTape.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace device;

namespace {

struct Fixture
{
    // Declared before the register, since members are built in order and destroyed in reverse: the
    // folder exists when the register takes its path and is removed only after the register is
    // gone.
    QTemporaryDir dir;
    CashRegister reg{dir.filePath(QStringLiteral("r.state"))};

    Fixture() { QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("1")).ok()); }

    QStringList paperLines() const
    {
        // Every printed line ends with a newline, so the split yields one empty piece too many:
        // "a\nb\n" gives "a", "b" and "". Empty paper gives a single empty piece, and dropping it
        // leaves an empty list.
        QStringList lines = reg.paperTape().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
};

CashRegister::Sale sale(double price, double quantity, int department)
{
    // The two fields the tests here do not vary stay zero and empty. The line's amount is price
    // times quantity: sale(30, 2, 2) is 60 in department 2.
    return {price, quantity, department, 0, {}};
}

} // namespace

class ControlTapeTest : public QObject
{
    Q_OBJECT

private slots:
    void ean13_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("full");
        // With weights 1 and 3 in turn the twelve digits add up to 16 + 3 * 9 = 43, and 7 brings
        // that to a multiple of ten. An empty second column means the digits are refused.
        QTest::newRow("check digit added") << "210000307345"
                                           << "2100003073457";
        QTest::newRow("check digit given") << "4006381333931"
                                           << "4006381333931";
        QTest::newRow("wrong check digit") << "4006381333932"
                                           << "";
        QTest::newRow("too short") << "40063813339"
                                   << "";
        QTest::newRow("not digits") << "40063813339x"
                                    << "";
    }
    void ean13()
    {
        QFETCH(QString, digits);
        QFETCH(QString, full);
        QCOMPARE(ean13Digits(digits), full);
    }

    void ean13Modules()
    {
        const QString modules = device::ean13Modules(QStringLiteral("4006381333931"));
        // 95 is 3 for the start guard, 6 * 7 for the left half, 5 for the centre, 6 * 7 for the
        // right half and 3 for the end guard. The centre therefore begins at 3 + 42 = 45.
        QCOMPARE(modules.size(), 95);
        QVERIFY(modules.startsWith("101"));
        QCOMPARE(modules.mid(45, 5), QStringLiteral("01010"));
        QVERIFY(modules.endsWith("101"));
        // First digit 4: left half parity L G L L G G; the digit 0 in G is 0100111.
        QCOMPARE(modules.mid(3, 7), QStringLiteral("0001101"));
        // The second and third digits are both 0, so the two patterns differ by parity alone. The
        // first digit has no modules of its own and is told only by that parity.
        QCOMPARE(modules.mid(10, 7), QStringLiteral("0100111"));
    }

    void feedAndBarcodesOnThePaper()
    {
        Fixture f;
        QCOMPARE(f.reg.feed(0).error, Error::BadParameter);
        QCOMPARE(f.reg.feed(CashRegister::MaxFeedLines + 1).error, Error::BadParameter);
        // The check digit should be 7, not 6. Together with the two refused feeds this must leave
        // the paper empty, which the next line checks.
        QCOMPARE(f.reg.printBarcode(QStringLiteral("2100003073456"), true).param, Param::Barcode);
        QVERIFY(f.paperLines().isEmpty());
        QVERIFY(f.reg.feed(2).ok());
        QVERIFY(f.reg.printBarcode(QStringLiteral("210000307345"), true).ok());
        QVERIFY(f.reg.printBarcode(QStringLiteral("4006381333931"), false).ok());
        const QStringList lines = f.paperLines();
        // Two fed lines, a barcode with its digits beneath it, and a barcode alone: the second
        // argument decides whether the digits are printed.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.mid(0, 2), QStringList({QString(), QString()}));
        QCOMPARE(barcodeInLine(lines[2]), QStringLiteral("2100003073457"));
        QCOMPARE(lines[3], QStringLiteral("   2100003073457"));
        QCOMPARE(barcodeInLine(lines[4]), QStringLiteral("4006381333931"));
        // A line that only looks like one is not a barcode.
        QVERIFY(barcodeInLine(barcodeLine(QStringLiteral("4006381333932"))).isEmpty());
        QVERIFY(barcodeInLine(QStringLiteral("2100003073457")).isEmpty());
    }

    void purchasesOfClosedChecksAreReadBack()
    {
        Fixture f;
        // Non-cash, 10 % off the whole check.
        QVERIFY(f.reg.registration(sale(30, 2, 2)).ok());
        QVERIFY(f.reg.registration(sale(15.5, 1, 7)).ok());
        // Ten percent of 60 + 15.5 = 75.5 is 7.55, so the check closes at 67.95.
        QVERIFY(f.reg.adjust(CashRegister::Adjustment::Discount, true, 10, true).ok());
        QVERIFY(f.reg.closeCheck(1, false).ok());
        // Cancelled: no purchase.
        QVERIFY(f.reg.registration(sale(99, 1, 3)).ok());
        QVERIFY(f.reg.cancelCheck().ok());
        // Cash with change, 5 % charge, one line cancelled by storno.
        QVERIFY(f.reg.registration(sale(10, 1, 4)).ok());
        QVERIFY(f.reg.registration(sale(20, 1, 5)).ok());
        QVERIFY(f.reg.storno(sale(10, 1, 4)).ok());
        // Taken after the storno, so the base is the 20 that remains: 5 % is 1 and the check comes
        // to 21.
        QVERIFY(f.reg.adjust(CashRegister::Adjustment::Charge, true, 5, true).ok());
        QVERIFY(f.reg.delivery(50).ok());

        const std::vector<Purchase> read = purchases(f.reg.controlTape());
        // Two lines of the first check and one of the third. The cancelled check and the line
        // taken back by storno give no purchase.
        QCOMPARE(int(read.size()), 3);
        QCOMPARE(read[0].department, 2);
        // The line's amount before the discount: the 10 % for the whole check is handed over
        // separately, in percents.
        QCOMPARE(read[0].summ, 60.0);
        QCOMPARE(read[0].paymentType, 1);
        QCOMPARE(read[0].percents, 10.0);
        QCOMPARE(read[1].department, 7);
        QCOMPARE(read[1].paymentType, 1);
        QCOMPARE(read[2].department, 5);
        QCOMPARE(read[2].summ, 20.0);
        QCOMPARE(read[2].paymentType, 0);
        // A charge is read back as a negative percentage, a discount as a positive one.
        QCOMPARE(read[2].percents, -5.0);
        QVERIFY(!read[2].isReturn);

        const auto &tape = f.reg.controlTape();
        QCOMPARE(tapeSum(tape, tx::SaleClosed), 67.95 + 21.0);
        // The tape keeps what was cancelled later: 2 lines of the first check, 1 of the cancelled
        // one and 2 of the third.
        QCOMPARE(tapeCount(tape, tx::Sale), 5);
        QCOMPARE(tapeSum(tape, tx::Sale, 2), 60.0);
        QCOMPARE(f.reg.grandTotal(), 88.95);
        // Only the third check was paid in cash, and the drawer gains its total, not the 50 handed
        // over.
        QCOMPARE(f.reg.cash(), 21.0);
    }

    void lastCheckIsRepeatedFromTheTape()
    {
        Fixture f;
        QCOMPARE(f.reg.repeatLastCheck().error, Error::RecordNotFound);
        QVERIFY(f.reg.registration(sale(30, 2, 2)).ok());
        QVERIFY(f.reg.closeCheck(0, false).ok());
        QVERIFY(f.reg.registration(sale(12.5, 1, 3)).ok());
        QVERIFY(f.reg.delivery(20).ok());
        // An open check is not the last closed one.
        QVERIFY(f.reg.registration(sale(7, 1, 1)).ok());
        // The paper only grows here, so what lies past this length is exactly what the repeat
        // printed.
        const QString before = f.reg.paperTape();
        QVERIFY(f.reg.repeatLastCheck().ok());
        const QString copy = f.reg.paperTape().mid(before.size());
        QVERIFY(copy.startsWith(QStringLiteral("*** КОПИЯ ЧЕКА ***\nЧЕК 2  ПРОДАЖА\n")));
        QVERIFY(copy.contains(QStringLiteral("СЕКЦИЯ 3  =12.50")));
        // The copy carries the payment too: 20 - 12.50 = 7.50 of change.
        QVERIFY(copy.contains(QStringLiteral("СДАЧА  =7.50")));
        QVERIFY(copy.contains(QStringLiteral("ИТОГ  =12.50")));
        QVERIFY(!copy.contains(QStringLiteral("СЕКЦИЯ 2")));
        QVERIFY(!copy.contains(QStringLiteral("СЕКЦИЯ 1")));
    }
};

QTEST_GUILESS_MAIN(ControlTapeTest)
#include "tst_control_tape.moc"
