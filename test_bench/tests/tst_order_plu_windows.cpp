// The orders and PLU windows over a scripted driver: what differs between
// the two, the row written back on every change of cell, the rows added and
// removed, the order of the report calls and the write batch.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Listed in the order of the grid's columns. The tests use a column number as an index here and in
// OrderRow, and the driver log is compared in this order, so the two lists must change together.
const QStringList OrderProperties{"OrderNumber", "OrderCode", "Price", "CheckNumber", "Day",
                                  "Month",       "Year",      "Hour",  "Minute",      "TypeClose"};
const QStringList PluProperties{"PLUNumber", "Name", "Price", "Department", "Tax", "Barcode", "Quantity"};

// The record the driver holds when a test starts.
const Values Order{{"OrderNumber", 3}, {"OrderCode", "A1"}, {"Price", 10.0}, {"CheckNumber", 5}, {"Day", 1},
                   {"Month", 2},       {"Year", 2026},      {"Hour", 9},     {"Minute", 30},     {"TypeClose", 0}};
// The same record as the grid shows it: column by column, as display text in the Russian locale,
// so the Price 10.0 reads "10". A test that expects the row untouched or fully restored compares
// with this list.
const QStringList OrderRow{"3", "A1", "10", "5", "1", "2", "2026", "9", "30", "0"};
// There is no Price here. init() holds this record first and Order after it, so the PLU window
// shows Order's price of 10, which is where "set Price=10" in pluNameIsCutAfterWriting comes from.
const Values Plu{{"PLUNumber", 4}, {"Name", "Хлеб"}, {"Department", 2}, {"Tax", 1}, {"Barcode", "4600000000001"},
                 {"Quantity", 1.5}};

// Turns property names into the log lines of reading one row from the driver, in the order given.
// Comparing with the result therefore checks the order of the reads as well as their number.
QStringList reads(const QStringList &properties)
{
    QStringList lines;
    for (const QString &property : properties)
        lines << QStringLiteral("get ") + property;
    return lines;
}

// The eight reads made when the window brings its result fields, check boxes and range edits up to
// date. writeBatch() steps back by the size of this list to find the refresh before ClearOutput,
// so it has to match that refresh line for line.
const QStringList Refresh{"get ResultCode",  "get ResultDescription", "get BadParam",    "get BadParamDescription",
                          "get CacheReport", "get ShowProgress",      "get FirstRecord", "get LastRecord"};

} // namespace

// Tests of both grid windows against a fake driver whose log of reads, writes and calls is the
// main evidence. init() builds a new bench for each test, and showWindow() then picks the window
// that the helpers work on and empties the log. Most tests prepare the driver or the cells, clear
// the log again just before the action, and compare what that one action produced. Helpers that
// look up controls need showWindow() first, since m_window is null until then.
class OrderPluWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void configuration_data();
    void configuration();
    void showingLeavesOneRowWithDriversRecord();
    void changeOfCellWritesRow_data();
    void changeOfCellWritesRow();
    void lettersInDayShowWhatDriverTookAndHeld();
    void refusedValueStopsRowAtThatColumn();
    void driverErrorInRowWriteIsReportedAndRowStaysRemembered();
    void deleteRemovesLastRowNeverTheOnlyOne();
    void deletedRememberedRowIsForgotten();
    void insertRepeatsDriversRecordAtEnd();
    void reportRowsAndCallOrder_data();
    void reportRowsAndCallOrder();
    void refusedBeginReportLeavesGrid();
    void longReportLetsWindowRepaint();
    void writeBatch_data();
    void writeBatch();
    void pluNameIsCutAfterWriting();
    void showingCutsLongNameOnlyInPluWindow_data();
    void showingCutsLongNameOnlyInPluWindow();
    void rangeEditsAndCheckBoxesAreBound();

private:
    RecordGridWindow *window() const { return m_window; }
    template <typename T>
    T *control(const char *name) const
    {
        return testsupport::findControl<T>(window(), QString::fromLatin1(name));
    }
    QTableView *grid() const { return control<QTableView>("gridMain"); }
    FakeAutomationObject &driver() const { return *m_bench->driver; }

    // Shows the window ("order" or "plu") as the user gets it, log cleared.
    void showWindow(const QString &which, bool modelTested = true);
    void hold(const Values &record);
    int rows() const { return grid()->model()->rowCount(); }
    QStringList row(int row) const;
    void clickCell(int row, int column);
    // Clicks the cell and puts text over its content in the cell editor.
    void typeIntoCell(int row, int column, const QString &text);
    // The driver delivers count records, each from record(i), then ends the report with -16.
    void deliverRecords(int count, const std::function<Values(int)> &record);

    // Owns the driver and both windows. m_window only points into it, and m_tester watches a model
    // of one of its windows, so neither may be used once the bench is gone. Declared before
    // m_tester, it is also destroyed after it.
    std::unique_ptr<Bench> m_bench;
    RecordGridWindow *m_window = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void OrderPluWindowsTest::init()
{
    // Set before the windows exist, because the tests type and expect numbers with a decimal
    // comma, such as "12,50" and "0,25".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    // Given to the driver before start(); the window titles expected in configuration() begin with
    // this text.
    driver().setValue("DeviceDescription", "ККМ-1");
    QVERIFY(m_bench->start());
    driver().setValue("LastRecord", 9999);
    hold(Plu);
    // Must come after Plu: the two records together fill the properties of both windows, and Price
    // is taken from this one.
    hold(Order);
}

void OrderPluWindowsTest::cleanup()
{
    closeLeftoverModal();
    // The tester and the window pointer are dropped before the bench that owns the window and its
    // model. The locale goes back to C last, so that the Russian one does not outlast the test.
    m_tester.reset();
    m_window = nullptr;
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

void OrderPluWindowsTest::showWindow(const QString &which, bool modelTested)
{
    // The two windows have different types, so one address is cast to the common base to give the
    // conditional expression a single type. A name other than "order" selects the PLU window.
    m_window = which == QLatin1String("order") ? static_cast<RecordGridWindow *>(&m_bench->windows->order)
                                               : &m_bench->windows->plu;
    // Attached before show(), so that the row changes made by showing the window are checked as
    // well. In QtTest mode a broken model rule fails the running test.
    if (modelTested)
        m_tester = std::make_unique<QAbstractItemModelTester>(
            testsupport::findControl<QTableView>(m_window, "gridMain")->model(),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Showing the window reads from the driver. Clearing the log last lets a test start from an
    // empty one.
    driver().clearLog();
}

// Changes what the driver holds without going through a window. These changes do not appear in the
// log as "set" lines: reportRowsAndCallOrder() expects none for the records delivered this way.
void OrderPluWindowsTest::hold(const Values &record)
{
    for (const auto &[name, value] : record)
        driver().setValue(name, value);
}

QStringList OrderPluWindowsTest::row(int rowNumber) const
{
    const QAbstractItemModel *model = grid()->model();
    QStringList cells;
    // Reads the display role, so the cells come back as the user sees them, in the current locale:
    // a driver value of 0.25 is "0,25".
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(rowNumber, column).data().toString();
    return cells;
}

void OrderPluWindowsTest::clickCell(int rowNumber, int column)
{
    // visualRect() gives viewport coordinates, which is why the click is sent to the viewport and
    // not to the view itself.
    const QRect cell = grid()->visualRect(grid()->model()->index(rowNumber, column));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
}

void OrderPluWindowsTest::typeIntoCell(int rowNumber, int column, const QString &text)
{
    // A click on the current cell would leave its editor.
    if (grid()->currentIndex() != grid()->model()->index(rowNumber, column))
        clickCell(rowNumber, column);
    // The editor is found through the keyboard focus, which it takes when its cell becomes
    // current. The ancestor test keeps the text from landing in another line edit of the window,
    // such as edtFirstRecord, and the check returns before a null editor could be used.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY2(editor && grid()->isAncestorOf(editor), "no cell editor after the click");
    // insert() replaces the selection, so the old content goes. The editor is left open; the tests
    // then move to another cell to have the row written.
    editor->selectAll();
    editor->insert(text);
}

void OrderPluWindowsTest::deliverRecords(int count, const std::function<Values(int)> &record)
{
    // The counter lives in the handler itself and grows with each GetRecord. With a count of 3,
    // calls one to three store records 0 to 2 and return 0, and the fourth returns -16; with a
    // count of 0 the first call already returns -16. The record function runs inside the driver
    // call, so a test can use it to look at the window in the middle of a report or to slow the
    // report down.
    driver().onCall("GetRecord", [count, record, delivered = 0](FakeAutomationObject &fake) mutable {
        const bool more = delivered < count;
        if (more)
            for (const auto &[name, value] : record(delivered))
                fake.setValue(name, value);
        ++delivered;
        fake.setCallResult("GetRecord", more ? 0 : -16);
        // The call's return value and the ResultCode property are separate in the fake. Both are
        // set, as the window shows the code and its description from the properties.
        fake.setValue("ResultCode", more ? 0 : -16);
        fake.setValue("ResultDescription", more ? "Ошибок нет" : "Записей больше нет");
    });
}

void OrderPluWindowsTest::configuration_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("showing");
    QTest::addColumn<int>("reportType");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<int>("rangeLength");
    QTest::addColumn<int>("selection");
    QTest::addColumn<bool>("escapeCloses");

    QTest::newRow("orders") << "order"
                            << "frmOrder"
                            << "ККМ-1 | Работа с заказами"
                            << QStringList{"Запись", "Номер", "Сумма", "Чек",    "День",
                                           "Месяц",  "Год",   "Час",   "Минута", "Тип оплаты"}
                            << Refresh + reads(OrderProperties) << 17 << 1 << 4
                            << int(QAbstractItemView::SingleSelection) << true;
    // The extra "get Name" between the refresh and the row is the check for a name that is too
    // long; "Хлеб" is short, so no write follows it. 32767 is the default maximum length of a
    // QLineEdit, while the orders window accepts only 4 characters in its range edits.
    QTest::newRow("PLU") << "plu"
                         << "frmPLU"
                         << "ККМ-1 | Встроенные ПЛУ"
                         << QStringList{"Запись", "Название", "Цена", "Секция", "Налог", "Штрих-код", "Количество"}
                         << Refresh + QStringList{"get Name"} + reads(PluProperties) << 16 << 0 << 32767
                         << int(QAbstractItemView::ContiguousSelection) << false;
}

void OrderPluWindowsTest::configuration()
{
    QFETCH(QString, which);
    QFETCH(QString, formName);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, showing);
    QFETCH(int, reportType);
    QFETCH(int, recordType);
    QFETCH(int, rangeLength);
    QFETCH(int, selection);
    QFETCH(bool, escapeCloses);

    showWindow(which);
    // showWindow() has cleared the log of the first showing, so the window is hidden and shown
    // again to record what a showing reads.
    window()->hide();
    driver().clearLog();
    window()->show();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QCOMPARE(driver().logLines(), showing);

    QCOMPARE(window()->objectName(), formName);
    QCOMPARE(window()->windowTitle(), title);
    QStringList shownHeadings;
    for (int column = 0; column < grid()->model()->columnCount(); ++column)
        shownHeadings << grid()->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(shownHeadings, headings);
    QVERIFY(!grid()->verticalHeader()->isVisible());
    QCOMPARE(control<QLineEdit>("edtFirstRecord")->maxLength(), rangeLength);
    QCOMPARE(control<QLineEdit>("edtLastRecord")->maxLength(), rangeLength);
    QCOMPARE(int(grid()->selectionMode()), selection);
    QCOMPARE(grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    // With both calls failing, the two buttons stop straight after writing their type property.
    // That is enough to check the report and record types without delivering a single record.
    driver().setCallResult("BeginReport", -1);
    driver().setCallResult("BeginAdd", -1);
    control<QPushButton>("btnReport")->click();
    control<QPushButton>("btnAdd")->click();
    QCOMPARE(driver().lastWritten("ReportType"), QVariant(reportType));
    QCOMPARE(driver().lastWritten("RecordType"), QVariant(recordType));

    QTest::keyClick(control<QPushButton>("btnClose"), Qt::Key_Escape);
    // Escape closes the orders window with the Accepted result and leaves the PLU window open. The
    // click on btnClose below then closes the PLU window and finds the orders window already
    // hidden.
    QCOMPARE(window()->isVisible(), !escapeCloses);
    if (escapeCloses)
        QCOMPARE(window()->result(), int(QDialog::Accepted));
    control<QPushButton>("btnClose")->click();
    QVERIFY(!window()->isVisible());
}

void OrderPluWindowsTest::showingLeavesOneRowWithDriversRecord()
{
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    control<QPushButton>("btnInsert")->click();
    QCOMPARE(rows(), 3);
    window()->hide();
    // Only two properties change while the window is hidden. The single row expected after the
    // next showing takes these two from here and the other eight from Order, which proves it was
    // read anew and not kept.
    hold({{"OrderNumber", 8}, {"Price", 0.25}});

    window()->show();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    QCOMPARE(rows(), 1);
    QCOMPARE(row(0), (QStringList{"8", "A1", "0,25", "5", "1", "2", "2026", "9", "30", "0"}));
    QCOMPARE(window()->focusWidget(), control<QPushButton>("btnClose"));
}

void OrderPluWindowsTest::changeOfCellWritesRow_data()
{
    QTest::addColumn<QString>("move");
    QTest::newRow("other cell of the row, nothing edited") << "same row";
    QTest::newRow("cell of another row") << "other row";
    QTest::newRow("leaving the grid") << "leave";
}

// Whatever the move, the row left behind is written column by column with
// its result tested, then shown back from the driver.
void OrderPluWindowsTest::changeOfCellWritesRow()
{
    QFETCH(QString, move);
    showWindow("order");
    // Gives the "other row" case a second row to move to.
    control<QPushButton>("btnInsert")->click();
    clickCell(0, 1);
    QCOMPARE(driver().logLines({Access::Set}), QStringList()); // nothing remembered before

    driver().clearLog();
    if (move == QLatin1String("same row"))
        clickCell(0, 2);
    else if (move == QLatin1String("other row"))
        clickCell(1, 1);
    else
        control<QLineEdit>("edtFirstRecord")->setFocus();

    QStringList written;
    for (int column = 0; column < OrderProperties.size(); ++column)
        written << QStringLiteral("set %1=%2").arg(OrderProperties[column], OrderRow[column])
                << QStringLiteral("get ResultCode");
    // Ten columns give twenty lines, a write and a result test for each, beginning with "set
    // OrderNumber=3" and "get ResultCode". The rest of the log has to be exactly the ten reads
    // that show the row back, so an additional driver access fails the test.
    QCOMPARE(driver().logLines().mid(0, 20), written);
    QCOMPARE(driver().logLines().mid(20), reads(OrderProperties));
    QCOMPARE(row(0), OrderRow);
}

// The row is written up to the cell that does not convert; the row then
// shows what the driver holds in every column.
void OrderPluWindowsTest::lettersInDayShowWhatDriverTookAndHeld()
{
    showWindow("order");
    clickCell(0, 4);
    // Texts put into the row without a change of cell, as a paste does.
    const QStringList pasted{"007", "B2", "12,50", "08", "", "11", "2030", "23", "59", "3"};
    // The day is left out because it is typed into the open editor afterwards. The texts to its
    // right are valid on purpose: they show that conversion stops at the day and does not skip
    // over it.
    for (int column = 0; column < pasted.size(); ++column)
        if (column != 4)
            grid()->model()->setData(grid()->model()->index(0, column), pasted[column]);
    typeIntoCell(0, 4, "пятое");
    driver().clearLog();

    clickCell(0, 6);

    QCOMPARE(driver().logLines({Access::Set}),
             (QStringList{"set OrderNumber=7", "set OrderCode=B2", "set Price=12.5", "set CheckNumber=8"}));
    // The first four columns come back as the driver took them: "007" as 7, "12,50" as 12,5 and
    // "08" as 8. From the day on, the pasted month 11, year 2030 and the rest are lost, and the
    // row shows the driver's old 1, 2, 2026, 9, 30 and 0.
    QCOMPARE(row(0), (QStringList{"7", "B2", "12,5", "8", "1", "2", "2026", "9", "30", "0"}));
}

void OrderPluWindowsTest::refusedValueStopsRowAtThatColumn()
{
    showWindow("order");
    clickCell(0, 2);
    // Plays a driver that refuses a price: the hook puts the old 10.0 back and leaves -2 in
    // ResultCode, which the window tests after the write.
    driver().onSet("Price", [](FakeAutomationObject &fake, const QVariant &) {
        fake.setValue("Price", 10.0);
        fake.setValue("ResultCode", -2);
    });
    // Stands to the right of the refused price, so it must never reach the driver. When the row is
    // read back, the cell returns to 5.
    grid()->model()->setData(grid()->model()->index(0, 3), "77");
    typeIntoCell(0, 2, "-5");
    driver().clearLog();

    clickCell(0, 5);

    QCOMPARE(driver().logLines({Access::Set}), (QStringList{"set OrderNumber=3", "set OrderCode=A1", "set Price=-5"}));
    QCOMPARE(row(0), OrderRow);
    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
}

// The error stops the handler as it stops any other; the row is written
// again at the next change of cell.
void OrderPluWindowsTest::driverErrorInRowWriteIsReportedAndRowStaysRemembered()
{
    showWindow("plu");
    clickCell(0, 5);
    // An error raised by the driver takes another path than a bad ResultCode: it brings up a
    // message and ends the handler before the row is read back, so the typed "46ab" stays in the
    // cell.
    driver().throwOn(Access::Set, "Barcode", "Несоответствие типа");
    typeIntoCell(0, 5, "46ab");
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    clickCell(0, 6);

    QCOMPARE(m_bench->dialogs.prompts().size(), 1);
    QCOMPARE(m_bench->dialogs.prompts().first().text, QStringLiteral("Несоответствие типа"));
    QCOMPARE(row(0).at(5), QStringLiteral("46ab"));
    driver().clearThrow(Access::Set, "Barcode");
    driver().clearLog();
    // With the error lifted, the next move writes the same row again from its first column, and
    // this time the barcode gets through.
    clickCell(0, 3);
    QCOMPARE(driver().logLines({Access::Set}).first(), QStringLiteral("set PLUNumber=4"));
    QCOMPARE(driver().lastWritten("Barcode"), QVariant("46ab"));
}

void OrderPluWindowsTest::deleteRemovesLastRowNeverTheOnlyOne()
{
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    // Marks the middle row. The current cell is in row 0, yet after the first deletion this text
    // must still be in row 1, so the row removed is the last and not the current one.
    grid()->model()->setData(grid()->model()->index(1, 1), "второй");
    control<QPushButton>("btnInsert")->click();
    clickCell(0, 0);
    driver().clearLog();

    control<QPushButton>("btnDelete")->click();
    QCOMPARE(rows(), 2);
    QCOMPARE(row(1).at(1), QStringLiteral("второй"));
    control<QPushButton>("btnDelete")->click();
    // One click more than there are rows to spare: the count goes from 3 to 2 to 1 and stays at 1.
    // Deleting also leaves the driver alone, although row 0 was entered before.
    control<QPushButton>("btnDelete")->click();
    QCOMPARE(rows(), 1);
    QCOMPARE(row(0), OrderRow);
    QCOMPARE(grid()->currentIndex().row(), 0);
    QCOMPARE(driver().logLines(), QStringList());
}

void OrderPluWindowsTest::deletedRememberedRowIsForgotten()
{
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    // Entering the cell makes row 1 the one to be written at the next move. Deleting that row has
    // to cancel this, or the click below would write a row that no longer exists.
    clickCell(1, 3);
    control<QPushButton>("btnDelete")->click();
    driver().clearLog();

    clickCell(0, 5);

    QCOMPARE(driver().logLines({Access::Set}), QStringList());
}

void OrderPluWindowsTest::insertRepeatsDriversRecordAtEnd()
{
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    clickCell(0, 0);
    // Makes the driver's record differ from both rows in the grid, so the new row shows whether it
    // was filled from the driver or copied from a neighbour. The log must hold reads only:
    // inserting does not write row 0, although it was entered.
    hold({{"OrderNumber", 12}, {"OrderCode", "Z9"}});
    driver().clearLog();

    control<QPushButton>("btnInsert")->click();

    QCOMPARE(rows(), 3);
    QCOMPARE(row(0), OrderRow);
    QCOMPARE(row(2), (QStringList{"12", "Z9", "10", "5", "1", "2", "2026", "9", "30", "0"}));
    QCOMPARE(driver().logLines(), reads(OrderProperties));
}

void OrderPluWindowsTest::reportRowsAndCallOrder_data()
{
    QTest::addColumn<int>("delivered");
    QTest::addColumn<QStringList>("numbers");

    // The 4 is the PLU number from the Plu record: with nothing delivered, the row that the
    // cleared table shows is left in place.
    QTest::newRow("none: the driver's record stays") << 0 << QStringList{"4"};
    QTest::newRow("one") << 1 << QStringList{"10"};
    QTest::newRow("three") << 3 << QStringList{"10", "11", "12"};
}

void OrderPluWindowsTest::reportRowsAndCallOrder()
{
    QFETCH(int, delivered);
    QFETCH(QStringList, numbers);
    showWindow("plu");
    // A second row that the report has to remove; otherwise the row count would be one too high.
    control<QPushButton>("btnInsert")->click();
    QList<bool> gridEnabled;
    deliverRecords(delivered, [this, &gridEnabled](int i) {
        gridEnabled << grid()->isEnabled();
        return Values{{"PLUNumber", 10 + i}, {"Name", QStringLiteral("Товар %1").arg(i)}};
    });
    driver().clearLog();

    control<QPushButton>("btnReport")->click();

    QCOMPARE(rows(), numbers.size());
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(row(i).at(0), numbers[i]);
    if (delivered > 0)
        QCOMPARE(row(delivered - 1).at(1), QStringLiteral("Товар %1").arg(delivered - 1));
    // The whole conversation in order. For one record it is the type, BeginReport, seven reads for
    // the cleared table, GetRecord with seven reads, the GetRecord that returns -16, the eight
    // refresh reads and EndReport. The first record replaces the row of the cleared table, so one
    // record gives one row, not two.
    QStringList expected{"set ReportType=16", "call BeginReport"};
    expected += reads(PluProperties); // the table cleared to the driver's record
    for (int i = 0; i < delivered; ++i)
        expected += QStringList{"call GetRecord"} + reads(PluProperties);
    expected += QStringList{"call GetRecord"} + Refresh + QStringList{"call EndReport"};
    QCOMPARE(driver().logLines(), expected);
    // One entry was noted inside each successful GetRecord, and the grid was disabled in all of
    // them; it must be enabled again once the report is over.
    QCOMPARE(gridEnabled, QList<bool>(delivered, false));
    QVERIFY(grid()->isEnabled());
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-16) Записей больше нет"));
}

void OrderPluWindowsTest::refusedBeginReportLeavesGrid()
{
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    driver().setCallResult("BeginReport", -2);
    driver().setValue("ResultCode", -2);
    driver().clearLog();

    control<QPushButton>("btnReport")->click();

    // After the refusal neither GetRecord nor EndReport is called, and the two rows are still
    // there: the table is cleared only once BeginReport has succeeded.
    QCOMPARE(driver().logLines({Access::Set, Access::Call}), (QStringList{"set ReportType=17", "call BeginReport"}));
    QCOMPARE(rows(), 2);
    QVERIFY(control<QLineEdit>("edtResultCode")->text().startsWith(QStringLiteral("(-2)")));
}

// Thousands of records reach the grid while the window goes on handling
// events, not all at once at the end.
void OrderPluWindowsTest::longReportLetsWindowRepaint()
{
    // The model tester walks every row at each batch: minutes for 5000 rows.
    showWindow("order", false);
    int rowsSeenDuringReport = 0;
    int timerRuns = 0;
    QTimer timer;
    // A timer with interval 0 fires whenever events are processed. The click below returns only
    // after the report, so a run of this timer means that the report itself let events through.
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [&] {
        ++timerRuns;
        rowsSeenDuringReport = qMax(rowsSeenDuringReport, rows());
    });
    deliverRecords(5000, [](int i) {
        // Slow enough that the report spans several screen frames.
        if (i % 100 == 0)
            QTest::qSleep(2);
        return Values{{"OrderNumber", i + 1}};
    });
    timer.start();

    control<QPushButton>("btnReport")->click();
    timer.stop();

    QCOMPARE(rows(), 5000);
    QCOMPARE(row(4999).at(0), QStringLiteral("5000"));
    QVERIFY2(timerRuns > 0, "no events were processed during the report");
    // The largest row count seen by the timer has to lie strictly between the two ends: more than
    // the starting row, so records arrived in portions, and fewer than 5000, so the grid was seen
    // half filled.
    QVERIFY(rowsSeenDuringReport > 1);
    QVERIFY(rowsSeenDuringReport < 5000);
}

void OrderPluWindowsTest::writeBatch_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("all rows") << ""
                              << QStringList{"call BeginAdd", "call SetRecord", "call SetRecord", "call SetRecord",
                                             "call EndAdd"};
    QTest::newRow("second SetRecord refused")
        << "SetRecord" << QStringList{"call BeginAdd", "call SetRecord", "call SetRecord", "call ClearOutput"};
    // A row that fails while its cells are being written never gets to its own SetRecord, so this
    // case and the two below have one SetRecord fewer than the case above.
    QTest::newRow("second row does not convert")
        << "letters" << QStringList{"call BeginAdd", "call SetRecord", "call ClearOutput"};
    QTest::newRow("second row refused by the driver")
        << "refused" << QStringList{"call BeginAdd", "call SetRecord", "call ClearOutput"};
    QTest::newRow("driver error in the second row")
        << "error" << QStringList{"call BeginAdd", "call SetRecord", "call ClearOutput"};
}

// Rows are written in order, each followed by SetRecord; the first failure
// ends the batch with a refresh and ClearOutput, and EndAdd is not called.
void OrderPluWindowsTest::writeBatch()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, calls);
    showWindow("order");
    control<QPushButton>("btnInsert")->click();
    control<QPushButton>("btnInsert")->click();
    QAbstractItemModel *model = grid()->model();
    // Numbers the rows 21, 22 and 23, so that the log tells them apart and the hook below can
    // recognise the second row.
    for (int i = 0; i < 3; ++i)
        model->setData(model->index(i, 0), QString::number(21 + i));
    // Column 2 is the price, so number 22 and its code are still written before the conversion
    // fails.
    if (failure == QLatin1String("letters"))
        model->setData(model->index(1, 2), "дорого");
    int records = 0;
    driver().onCall("SetRecord", [&records, failure](FakeAutomationObject &fake) {
        ++records;
        fake.setCallResult("SetRecord", failure == QLatin1String("SetRecord") && records == 2 ? -2 : 0);
    });
    // Acts on the second row only. "refused" leaves -2 behind the number itself, while "error"
    // makes the next column, OrderCode, throw; either way the write of 22 is already in the log.
    driver().onSet("OrderNumber", [failure](FakeAutomationObject &fake, const QVariant &value) {
        if (value.toInt() != 22)
            return;
        if (failure == QLatin1String("refused"))
            fake.setValue("ResultCode", -2);
        if (failure == QLatin1String("error"))
            fake.throwOn(Access::Set, "OrderCode", "Ошибка драйвера");
    });
    driver().clearLog();

    control<QPushButton>("btnAdd")->click();

    QCOMPARE(driver().logLines({Access::Call}), calls);
    QCOMPARE(driver().logLines({Access::Set}).first(), QStringLiteral("set RecordType=1"));
    const QStringList numbers = driver().logLines({Access::Set}).filter(QStringLiteral("OrderNumber"));
    QCOMPARE(numbers.first(), QStringLiteral("set OrderNumber=21"));
    // A failure in the second row still leaves the numbers 21 and 22 in the log. The third row,
    // 23, is written only when the batch goes through.
    QCOMPARE(numbers.size(), failure.isEmpty() ? 3 : 2);
    // The panel is refreshed after the batch ends, or before it is discarded.
    const QStringList lines = driver().logLines();
    if (failure.isEmpty())
        QCOMPARE(lines.mid(lines.indexOf("call EndAdd") + 1), Refresh);
    else
        QCOMPARE(lines.mid(lines.indexOf("call ClearOutput") - Refresh.size()),
                 Refresh + QStringList{"call ClearOutput"});
    // Holds for the driver error too: inside a batch it is not shown as a message, unlike an error
    // while a row is written on a change of cell.
    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
    QVERIFY(control<QPushButton>("btnAdd")->isEnabled());
}

void OrderPluWindowsTest::pluNameIsCutAfterWriting()
{
    showWindow("plu");
    clickCell(0, 1);
    typeIntoCell(0, 1, "Молоко пастеризованное");
    driver().clearLog();

    clickCell(0, 3);

    const QStringList lines = driver().logLines();
    const qsizetype name = lines.indexOf("set Name=Молоко пастеризованное");
    // The name is the second column, so PLUNumber must have been written before it.
    QVERIFY(name > 0);
    // The full name goes out first and has its result tested; only then is it read back and its
    // first ten characters, "Молоко пас", written over it. No result is read after this second
    // write: the price follows directly.
    QCOMPARE(lines.mid(name, 5),
             (QStringList{"set Name=Молоко пастеризованное", "get ResultCode", "get Name", "set Name=Молоко пас",
                          "set Price=10"}));
    QCOMPARE(driver().value("Name"), QVariant("Молоко пас"));
    QCOMPARE(row(0).at(1), QStringLiteral("Молоко пас"));

    // A name of ten characters or fewer is written once.
    typeIntoCell(0, 1, "Кефир");
    driver().clearLog();
    clickCell(0, 3);
    QCOMPARE(driver().logLines({Access::Set}).filter(QStringLiteral("Name")), QStringList{"set Name=Кефир"});
}

void OrderPluWindowsTest::showingCutsLongNameOnlyInPluWindow_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("name");

    QTest::newRow("PLU") << "plu"
                         << "Сыр россий";
    QTest::newRow("orders") << "order"
                            << "Сыр российский весовой";
}

void OrderPluWindowsTest::showingCutsLongNameOnlyInPluWindow()
{
    QFETCH(QString, which);
    QFETCH(QString, name);
    // Held before the window is shown, because it is the showing that shortens the driver's name.
    // "Сыр россий" is the first ten characters, the space included.
    hold({{"Name", "Сыр российский весовой"}});

    showWindow(which);

    QCOMPARE(driver().value("Name").toString(), name);
}

void OrderPluWindowsTest::rangeEditsAndCheckBoxesAreBound()
{
    showWindow("order");
    QCOMPARE(control<QLineEdit>("edtLastRecord")->text(), QStringLiteral("9999"));
    auto *first = control<QLineEdit>("edtFirstRecord");
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, "25");
    // The typed value is written when the edit loses the focus, not at each key: the log has one
    // write of 25 and none of 2.
    control<QLineEdit>("edtLastRecord")->setFocus();
    QCOMPARE(driver().logLines({Access::Set}), QStringList{"set FirstRecord=25"});

    // The click takes the focus: the edit left writes its value too.
    QTest::mouseClick(control<QCheckBox>("chkCacheReport"), Qt::LeftButton);
    QTest::mouseClick(control<QCheckBox>("chkShowProgress"), Qt::LeftButton);
    // The log was not cleared, so the first write is still in it. The unchanged 9999 is written as
    // well, and before CacheReport, since pressing the mouse moves the focus before the release
    // switches the box.
    QCOMPARE(
        driver().logLines({Access::Set}),
        (QStringList{"set FirstRecord=25", "set LastRecord=9999", "set CacheReport=true", "set ShowProgress=true"}));
    QCOMPARE(first->text(), QStringLiteral("25"));
}

QTEST_MAIN(OrderPluWindowsTest)
#include "tst_order_plu_windows.moc"
