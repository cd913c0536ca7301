// The control tape and programming windows against the real KKM driver
// stand-in: sales made from the main window come back from the tape, and
// what is programmed is read back from the register.

#include "StandInBench.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

// Collects the display text of each cell, row by row, from the model behind the named table. The
// view must already have a model; a model without rows gives an empty list.
QList<QStringList> rows(QWidget *root, const QString &name)
{
    const QAbstractItemModel *model = testsupport::findControl<QTableView>(root, name)->model();
    QList<QStringList> result;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        result << cells;
    }
    return result;
}

} // namespace

// Each test has its own StandInBench. The work in a child window sits in a callback that is
// registered first and runs once a click in the main window has opened that window.
class TapeAndProgrammingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void salesComeBackDecodedAndDumped();
    void headerLineAndPluAreReadBack();
    void lettersInBarcodeShowNoMessage();

private:
    void sell(const QString &price);

    std::unique_ptr<StandInBench> m_bench;
};

// Runs once before the tests. If the registration fails, Qt Test runs none of them.
void TapeAndProgrammingTest::initTestCase()
{
    QVERIFY2(StandInBench::registerEquipmentServer(), "the equipment server could not be registered");
}

// The Russian locale comes first because the tests type and compare prices with a decimal comma,
// such as "12,5".
void TapeAndProgrammingTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<StandInBench>();
    QVERIFY(m_bench->start());
}

void TapeAndProgrammingTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

// Makes one sale of quantity 1 and closes its check, so two calls give two checks. The focus moves
// to btnProperties after each field so that the edit is left before the sale. On failure QCOMPARE
// returns from this function alone, and the caller continues.
void TapeAndProgrammingTest::sell(const QString &price)
{
    typeAndLeave(m_bench->main.get(), QStringLiteral("edtPrice"), price, QStringLiteral("btnProperties"));
    typeAndLeave(m_bench->main.get(), QStringLiteral("edtQuantity"), QStringLiteral("1"),
                 QStringLiteral("btnProperties"));
    click(m_bench->main.get(), QStringLiteral("btnRegistration"));
    // The result is checked after registration and again after closing, so a refusal is tied to
    // the step that caused it.
    QCOMPARE(text(m_bench->main.get(), QStringLiteral("edtResultCode")), NoErrors);
    click(m_bench->main.get(), QStringLiteral("btnCloseCheck"));
    QCOMPARE(text(m_bench->main.get(), QStringLiteral("edtResultCode")), NoErrors);
}

void TapeAndProgrammingTest::salesComeBackDecodedAndDumped()
{
    // The mode is set before the sales, and both sales are complete before the tape window opens
    // and reads them.
    m_bench->setMode(1);
    sell(QStringLiteral("12,5"));
    sell(QStringLiteral("30"));

    whenModalShown([](QWidget *lenta) {
        QVERIFY(QTest::qWaitForWindowActive(lenta));
        // Report type 0 fills gridReport with decoded records; type 2, chosen further down, fills
        // memoReport with a dump of the same tape.
        choose(testsupport::findControl<QComboBox>(lenta, QStringLiteral("cbReportType")), 0);
        click(lenta, QStringLiteral("btnLenta"));
        const QList<QStringList> decoded = rows(lenta, QStringLiteral("gridReport"));
        // Each sale is a record of type 1 in its own check.
        QStringList saleSums;
        QStringList saleChecks;
        // Column 0 is the check number, 1 the record type and 2 the sum. Records of other types
        // are passed over, since the tape may hold more than the sales.
        for (const QStringList &row : decoded) {
            if (row.value(1) != QLatin1String("1"))
                continue;
            saleChecks << row.value(0);
            saleSums << row.value(2);
        }
        // Quantity is 1, so each sum equals its price, in the order of sale. Once this passes
        // there are two entries, so first() and last() below are different elements.
        QCOMPARE(saleSums, (QStringList{QStringLiteral("12,5"), QStringLiteral("30")}));
        QVERIFY(saleChecks.first() != saleChecks.last());
        // Each request fills one table and must leave the other empty; the check after the dump
        // tests the opposite direction.
        QCOMPARE(rows(lenta, QStringLiteral("memoReport")).size(), 0);

        choose(testsupport::findControl<QComboBox>(lenta, QStringLiteral("cbReportType")), 2);
        click(lenta, QStringLiteral("btnLenta"));
        const QList<QStringList> dumped = rows(lenta, QStringLiteral("memoReport"));
        QCOMPARE(dumped.size(), decoded.size());
        // Each byte is a space and two uppercase hex digits, so " 0A FF" matches, while "0A",
        // lowercase digits or an empty cell do not.
        const QRegularExpression hexBytes(QStringLiteral("^( [0-9A-F]{2})+$"));
        for (const QStringList &row : dumped)
            QVERIFY2(hexBytes.match(row.value(1)).hasMatch(), qPrintable(row.join(QLatin1Char('|'))));
        QCOMPARE(rows(lenta, QStringLiteral("gridReport")).size(), 0);
    });
    click(m_bench->main.get(), QStringLiteral("btnLenta"));
}

void TapeAndProgrammingTest::headerLineAndPluAreReadBack()
{
    // The register has to be in mode 4 before the window programs anything.
    m_bench->setMode(4);

    whenModalShown([](QWidget *prog) {
        QVERIFY(QTest::qWaitForWindowActive(prog));
        // The control that takes the focus after each entry, so the field is left and its text
        // taken over before a button is clicked.
        const QString close = QStringLiteral("btnClose");
        choose(testsupport::findControl<QComboBox>(prog, QStringLiteral("cbCaptionPurpose")), 0);
        typeAndLeave(prog, QStringLiteral("edtCaption"), QStringLiteral("МАГАЗИН У ДОМА"), close);
        click(prog, QStringLiteral("btnSetCaption"));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), NoErrors);
        // Another text is typed without being stored. The field can then show the first text again
        // only if the read brought it back.
        typeAndLeave(prog, QStringLiteral("edtCaption"), QStringLiteral("другое"), close);
        click(prog, QStringLiteral("btnGetCaption"));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), NoErrors);
        QCOMPARE(text(prog, QStringLiteral("edtCaption")), QStringLiteral("МАГАЗИН У ДОМА"));

        typeAndLeave(prog, QStringLiteral("edtPLUNumber"), QStringLiteral("7"), close);
        typeAndLeave(prog, QStringLiteral("edtName"), QStringLiteral("Хлеб"), close);
        typeAndLeave(prog, QStringLiteral("edtPrice"), QStringLiteral("25,5"), close);
        typeAndLeave(prog, QStringLiteral("edtDepartment"), QStringLiteral("2"), close);
        typeAndLeave(prog, QStringLiteral("edtBarcode"), QStringLiteral("4600000000001"), close);
        click(prog, QStringLiteral("btnSetRecord"));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), NoErrors);

        // Name, price and barcode are overwritten so that the old entries cannot pass for a
        // result. The number stays 7, since it selects the record to read.
        typeAndLeave(prog, QStringLiteral("edtName"), QStringLiteral("Молоко"), close);
        typeAndLeave(prog, QStringLiteral("edtPrice"), QStringLiteral("1"), close);
        typeAndLeave(prog, QStringLiteral("edtBarcode"), QString(), close);
        click(prog, QStringLiteral("btnGetRecord"));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), NoErrors);
        QCOMPARE(text(prog, QStringLiteral("edtName")), QStringLiteral("Хлеб"));
        QCOMPARE(text(prog, QStringLiteral("edtPrice")), QStringLiteral("25,5"));
        // Nothing was typed into edtPrice3, yet it shows the programmed price after the read.
        QCOMPARE(text(prog, QStringLiteral("edtPrice3")), QStringLiteral("25,5"));
        QCOMPARE(text(prog, QStringLiteral("edtDepartment")), QStringLiteral("2"));
        QCOMPARE(text(prog, QStringLiteral("edtBarcode")), QStringLiteral("4600000000001"));

        // A number without a record is the register's refusal, shown in the panel.
        typeAndLeave(prog, QStringLiteral("edtPLUNumber"), QStringLiteral("8"), close);
        click(prog, QStringLiteral("btnGetRecord"));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), QStringLiteral("(-18) Запись не найдена"));
    });
    click(m_bench->main.get(), QStringLiteral("btnProgramming"));
    // Refusals belong in the result panel, so even the missing record 8 must not have opened a
    // message box.
    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
}

// The driver raises for a barcode that is not digits; the window drops that
// error. A name is any text of at most 60 characters, which is all the edit
// takes, so the driver never raises for edtName.
void TapeAndProgrammingTest::lettersInBarcodeShowNoMessage()
{
    whenModalShown([](QWidget *prog) {
        QVERIFY(QTest::qWaitForWindowActive(prog));
        const QString close = QStringLiteral("btnClose");
        // A valid barcode goes in first, giving the field a known value to return to when "46ab"
        // is rejected.
        typeAndLeave(prog, QStringLiteral("edtBarcode"), QStringLiteral("4600000000001"), close);
        typeAndLeave(prog, QStringLiteral("edtBarcode"), QStringLiteral("46ab"), close);
        QCOMPARE(text(prog, QStringLiteral("edtBarcode")), QStringLiteral("4600000000001"));
        // Exactly 60 characters, the longest name the edit takes, must stay uncut and leave the
        // result panel without an error.
        typeAndLeave(prog, QStringLiteral("edtName"), QString(60, QLatin1Char('N')), close);
        QCOMPARE(text(prog, QStringLiteral("edtName")), QString(60, QLatin1Char('N')));
        QCOMPARE(text(prog, QStringLiteral("edtResultCode")), NoErrors);
    });
    click(m_bench->main.get(), QStringLiteral("btnProgramming"));
    // The dropped barcode error would otherwise show as a message box, so the count of prompts has
    // to stay at zero.
    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
}

QTEST_MAIN(TapeAndProgrammingTest)
#include "tst_tape_and_programming.moc"
