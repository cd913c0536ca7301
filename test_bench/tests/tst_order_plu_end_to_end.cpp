// The orders and PLU windows against the real KKM driver stand-in: records
// typed into the grids reach the register in one batch, survive a restart
// and come back in a report; a failed batch changes nothing; a PLU written
// here is sold from the main window.

#include "StandInBench.h"

#include "automation/Variant.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

QTableView *grid(QWidget *window)
{
    return testsupport::findControl<QTableView>(window, QStringLiteral("gridMain"));
}

// Types each row's texts into the grid cell by cell, as the user does,
// adding rows at the end as needed.
void typeRows(QWidget *window, const QList<QStringList> &rows)
{
    QTableView *view = grid(window);
    while (view->model()->rowCount() < rows.size())
        click(window, QStringLiteral("btnInsert"));
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column) {
            const QModelIndex cell = view->model()->index(row, column);
            QTRY_VERIFY(!view->visualRect(cell).isEmpty());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY2(editor && view->isAncestorOf(editor), "no cell editor after the click");
            editor->selectAll();
            editor->insert(rows[row][column]);
        }
}

QList<QStringList> rows(QWidget *window)
{
    const QAbstractItemModel *model = grid(window)->model();
    QList<QStringList> result;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        result << cells;
    }
    return result;
}

const QList<QStringList> Goods{
    {"5", "Хлеб", "25,5", "1", "0", "4600000000001", "10"},
    {"6", "Молоко пастеризованное", "48", "2", "1", "", "2,5"},
    {"700", "Сыр", "312,75", "3", "2", "4600000000003", "0"},
};
const QList<QStringList> Orders{
    {"1", "A-1", "150,5", "12", "5", "3", "2026", "9", "30", "0"},
    {"2", "B-2", "99", "13", "6", "3", "2026", "18", "5", "2"},
};

} // namespace

class OrderPluEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordsWrittenInWindowsSurviveRestart();
    void failedBatchLeavesOrdersUnchanged();
    void pluWrittenHereIsSoldFromMainWindow();
    void lettersInBarcodeAreRefusedWithoutAMessage();

private:
    // Opens the window of that main window button, runs work in it and closes it.
    void inWindow(const QString &button, const std::function<void(QWidget *)> &work);

    std::unique_ptr<StandInBench> m_bench;
};

void OrderPluEndToEndTest::initTestCase()
{
    QVERIFY2(StandInBench::registerEquipmentServer(), "the equipment server could not be registered");
}

void OrderPluEndToEndTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<StandInBench>();
    QVERIFY(m_bench->start());
}

void OrderPluEndToEndTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

void OrderPluEndToEndTest::inWindow(const QString &button, const std::function<void(QWidget *)> &work)
{
    whenModalShown([work](QWidget *window) {
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(QApplication::activeWindow(), window);
        work(window);
    });
    click(m_bench->main.get(), button);
    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
    // The window manager's part: the main window is active again.
    m_bench->main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_bench->main.get()));
}

void OrderPluEndToEndTest::recordsWrittenInWindowsSurviveRestart()
{
    m_bench->setMode(4);
    inWindow(QStringLiteral("btnRecords"), [](QWidget *plu) {
        typeRows(plu, Goods);
        click(plu, QStringLiteral("btnAdd"));
        QCOMPARE(text(plu, QStringLiteral("edtResultCode")), NoErrors);
    });
    inWindow(QStringLiteral("btnOrders"), [](QWidget *orders) {
        typeRows(orders, Orders);
        click(orders, QStringLiteral("btnAdd"));
        QCOMPARE(text(orders, QStringLiteral("edtResultCode")), NoErrors);
    });

    QVERIFY(m_bench->restart());

    inWindow(QStringLiteral("btnRecords"), [](QWidget *plu) {
        click(plu, QStringLiteral("btnReport"));
        QCOMPARE(text(plu, QStringLiteral("edtResultCode")), QStringLiteral("(-16) Записей больше нет"));
        QList<QStringList> expected = Goods;
        expected[1][1] = QStringLiteral("Молоко пас");
        QCOMPARE(rows(plu), expected);
    });
    inWindow(QStringLiteral("btnOrders"), [](QWidget *orders) {
        click(orders, QStringLiteral("btnReport"));
        QCOMPARE(rows(orders), Orders);
    });
}

// The second row's date does not exist: its SetRecord is refused, the batch
// is cleared, and the first row's change never reaches the table.
void OrderPluEndToEndTest::failedBatchLeavesOrdersUnchanged()
{
    m_bench->setMode(4);
    inWindow(QStringLiteral("btnOrders"), [](QWidget *orders) {
        typeRows(orders, {Orders[0]});
        click(orders, QStringLiteral("btnAdd"));
        QCOMPARE(text(orders, QStringLiteral("edtResultCode")), NoErrors);

        QStringList changed = Orders[0];
        changed[1] = QStringLiteral("NEW");
        QStringList badDate = Orders[1];
        badDate[4] = QStringLiteral("31");
        badDate[5] = QStringLiteral("2");
        QStringList third = Orders[1];
        third[0] = QStringLiteral("3");
        typeRows(orders, {changed, badDate, third});
        click(orders, QStringLiteral("btnAdd"));
        QVERIFY(text(orders, QStringLiteral("edtResultCode")).startsWith(QStringLiteral("(-2) ")));
        QVERIFY(text(orders, QStringLiteral("edtBadParam")).endsWith(QStringLiteral(") Day")));

        click(orders, QStringLiteral("btnReport"));
        QCOMPARE(rows(orders), QList<QStringList>{Orders[0]});
    });
}

// With sales by goods code the register takes price and section from the
// PLU whose number the driver holds, here the row last written in the grid.
void OrderPluEndToEndTest::pluWrittenHereIsSoldFromMainWindow()
{
    m_bench->setMode(4);
    inWindow(QStringLiteral("btnRecords"), [](QWidget *plu) {
        typeRows(plu, {{"7", "Кефир", "30", "3", "0", "", "0"}});
        click(plu, QStringLiteral("btnAdd"));
        QCOMPARE(text(plu, QStringLiteral("edtResultCode")), NoErrors);
    });
    automation::AutomationObject &driver = m_bench->driver();
    driver.setProperty(QStringLiteral("ValuePurpose"), 5);
    driver.setProperty(QStringLiteral("Value"), 1);
    QCOMPARE(automation::toInt32(driver.call(QStringLiteral("SetValue"))), 0);

    m_bench->setMode(1);
    auto *quantity = testsupport::findControl<QLineEdit>(m_bench->main.get(), QStringLiteral("edtQuantity"));
    quantity->setFocus();
    QTRY_VERIFY(quantity->hasFocus());
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("2"));
    click(m_bench->main.get(), QStringLiteral("btnRegistration"));
    QCOMPARE(text(m_bench->main.get(), QStringLiteral("edtResultCode")), NoErrors);

    QCOMPARE(automation::toInt32(driver.call(QStringLiteral("GetStatus"))), 0);
    QCOMPARE(automation::toDouble(driver.property(QStringLiteral("Summ"))), 60.0);
    driver.setProperty(QStringLiteral("ReportType"), 12);
    QCOMPARE(automation::toInt32(driver.call(QStringLiteral("BeginReport"))), 0);
    QList<int> soldGoods;
    while (automation::toInt32(driver.call(QStringLiteral("GetRecord"))) == 0)
        if (automation::toInt32(driver.property(QStringLiteral("TransactionType"))) == 11)
            soldGoods << automation::toInt32(driver.property(QStringLiteral("PLUNumber")));
    driver.call(QStringLiteral("EndReport"));
    QCOMPARE(soldGoods, QList<int>{7});
}

// The register refuses a barcode that is not all digits; the window shows
// the row back as the driver holds it, without a message box.
void OrderPluEndToEndTest::lettersInBarcodeAreRefusedWithoutAMessage()
{
    inWindow(QStringLiteral("btnRecords"), [](QWidget *plu) {
        typeRows(plu, {{"5", "Хлеб", "25,5", "1", "0", "4600000000001", "10"}});
        typeRows(plu, {{"5", "Хлеб", "25,5", "1", "0", "46ab", "10"}});
        QTest::mouseClick(grid(plu)->viewport(), Qt::LeftButton, {},
                          grid(plu)->visualRect(grid(plu)->model()->index(0, 0)).center());
        QCOMPARE(rows(plu).first().at(5), QStringLiteral("4600000000001"));
    });
}

QTEST_MAIN(OrderPluEndToEndTest)
#include "tst_order_plu_end_to_end.moc"
