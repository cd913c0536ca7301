// The register model on its own: barcodes, totals and what survives a restart.

#include "CheckBase.h"
#include "EmulatedRegister.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace vermo100;

// Runs the data-driven barcode and total rows against the free functions and CheckBase, then
// follows one check through EmulatedRegister. The last test prints on a first register object,
// lets it go out of scope and reads the counters, modes and tape back from a second one. Its
// figures are absolute, so it has to start with no stored register state.
class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void ean13_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("full");
        // Twelve digits get a check digit: weights 1 and 3 alternate from the left, giving 16 + 3
        // * 9 = 43, and 7 brings that to 50.
        QTest::newRow("demo's digits") << "210000307345"
                                       << "2100003073457";
        QTest::newRow("check digit given") << "4006381333931"
                                           << "4006381333931";
        // The first twelve digits sum to 89, so only 1 completes them to 90; a final 2 must be
        // refused.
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
        // The namespace is needed because this method has the same name and would hide the
        // function.
        const QString modules = vermo100::ean13Modules(QStringLiteral("4006381333931"));
        // Guards of 3, 5 and 3 modules plus twelve digits of 7 make 95; the middle guard starts at
        // 3 + 6 * 7 = 45.
        QCOMPARE(modules.size(), 95);
        QVERIFY(modules.startsWith("101"));
        QCOMPARE(modules.mid(45, 5), QStringLiteral("01010"));
        QVERIFY(modules.endsWith("101"));
        // First digit 4: left half parity L G L L G G; the digit 0 in G is 0100111.
        QCOMPARE(modules.mid(3, 7), QStringLiteral("0001101"));
        QCOMPARE(modules.mid(10, 7), QStringLiteral("0100111"));
    }

    void totals_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<int>("discount");
        QTest::addColumn<double>("total");
        // 0.333 * 3 is 0.999, which rounds to 1.00.
        QTest::newRow("rounded to kopecks") << 0.333 << 3.0 << 0 << 1.0;
        QTest::newRow("discount") << 25.5 << 1.0 << 10 << 22.95;
        QTest::newRow("charge") << 25.5 << 1.0 << -10 << 28.05;
    }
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
    }

    void stateSurvivesARestart()
    {
        CheckBase check;
        QVERIFY(check.addTitleLine("Магазин").ok());
        QVERIFY(check.addSale({"Хлеб", 30, 2, 2}).ok());
        const QString folder
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/zelta/vermo100";
        {
            // The block destroys this register before the next is constructed, so the second can
            // only know what was stored.
            EmulatedRegister device;
            QVERIFY(device.checkPrintable(check).ok());
            device.printCheck(check);
            QVERIFY(device.feed(1).ok());
            QVERIFY(device.printBarcode("210000307345", true).ok());
            device.setLocked(true);
            device.setDiscountMode(false);
        }
        EmulatedRegister restarted;
        QCOMPARE(restarted.cashSum(), 60.0);
        QCOMPARE(restarted.grandTotal(), 60.0);
        QCOMPARE(restarted.sectionSales(2), 60.0);
        QCOMPARE(restarted.sectionSaleCount(2), 1);
        // One sale line was printed, so the next free purchase is number 2.
        QCOMPARE(restarted.nextPurchaseNumber(), 2);
        QCOMPARE(restarted.controlMemory().first().sum, 60.0);
        QVERIFY(restarted.isLocked());
        QVERIFY(!restarted.discountMode());
        const QList<TapeEntry> &tape = restarted.paperTape();
        QCOMPARE(tape.last().kind, TapeEntry::Kind::Barcode);
        QCOMPARE(tape.last().text, QStringLiteral("2100003073457"));
        QVERIFY(tape.last().withDigits);
        QCOMPARE(tape.first().text.trimmed(), QStringLiteral("Магазин"));
        QVERIFY(restarted.repeatLastCheck().ok());
        // Also fails if saving leaves a second file, such as a temporary one, beside the state.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"register.json"});
    }
};

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
