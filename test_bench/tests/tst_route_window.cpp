// The route table window: the zone grid and what a change of cell or
// leaving the grid writes, reading and writing the table through the
// driver, the lists, and the rates file saved and loaded.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

// One scripted record. The tests fill it by position, so {10, 3, 7} means fare 10 in row 3, column
// 7; a change in the order of the fields changes the meaning of those lists.
struct RouteRecord
{
    double price;
    int firstZone;
    int lastZone;
};

// Loading shows this same sentence for a wrong header and for a bad fare, so the text does not
// tell how far the load got; the cells do.
const QString ReadFailed = QStringLiteral("В процессе чтения файла произошёл сбой");

// Records "-name" when a watched control is disabled and "+name" when it is
// enabled, in the order it happens.
class EnabledChanges : public QObject
{
public:
    // The records hold nothing but object names, so a control without a name could not be told
    // from another in the result.
    void watch(const QList<QWidget *> &controls)
    {
        for (QWidget *control : controls)
            control->installEventFilter(this);
    }
    // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
    // state here. Setting a control to the state it already has sends no event and leaves no
    // entry.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast holds because watch() installs the filter on widgets alone.
        if (event->type() == QEvent::EnabledChange)
            changes << (static_cast<QWidget *>(watched)->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"))
                    + watched->objectName();
        // False lets the event go on to the control; true would swallow it and change the
        // behaviour being watched.
        return false;
    }

    // Grows in the order of the events and is never emptied, so one object serves one click.
    QStringList changes;
};

} // namespace

class RouteWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gridOfZonesWithInitialFares_data();
    void gridOfZonesWithInitialFares();
    void windowIsSizeableFromItsInitialSize();
    void columnsFitTheirTextsWhenShown();
    void changeOfCellWritesRememberedFare_data();
    void changeOfCellWritesRememberedFare();
    void cellBelowDiagonalIsRefused();
    void showingForgetsRememberedCell();
    void leavingGridJudgesByResultCode_data();
    void leavingGridJudgesByResultCode();
    void listsWriteWithoutRefresh();
    void refreshShowsListsAndFlags();
    void readingFillsCellsOfRecords();
    void readingLocksNineControlsNotGrid();
    void lockAndUnlockOrder_data();
    void lockAndUnlockOrder();
    void readingEndsReportWhenFirstRecordFails();
    void refusedBeginReportEndsAtOnce();
    void writingSendsTheTableRowByRow();
    void writingStopsAtFareThatIsNoNumber();
    void refusedBeginAddWritesNoRecord();
    void saveThenLoadRoundTrip();
    void loadFailureShowsMessageAndKeepsRecordsRead_data();
    void loadFailureShowsMessageAndKeepsRecordsRead();
    void cancelledDialogsDoNothing();
    void failedSaveIsReported();
    void saveOverwritesAnExistingFileWithoutAsking();

private:
    // Points into the current bench: it can be used from the moment init() has started the bench
    // until cleanup() resets it.
    TfrmRoute *window() const { return &m_bench->windows->route; }
    // Looks the control up by type and object name at each call, so nothing is kept that could
    // outlive the bench.
    template <typename T>
    T *control(const char *name) const
    {
        return testsupport::findControl<T>(window(), name);
    }
    QTableWidget *grid() const { return control<QTableWidget>("boxWork"); }
    // Row is the first zone and column the last. The item is used without a null check, so both
    // must lie in 0 to 19.
    QString fare(int firstZone, int lastZone) const { return grid()->item(firstZone, lastZone)->text(); }
    // Puts the text into the item directly, with no click or editor, so it also reaches the
    // disabled cells below the diagonal.
    void setFare(int firstZone, int lastZone, const QString &text) { grid()->item(firstZone, lastZone)->setText(text); }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void showWindow();
    void clickCell(int firstZone, int lastZone);
    void typeInCell(const QString &text);
    // The driver delivers these records, then refuses with -16.
    void deliverRecords(const QList<RouteRecord> &records);
    // The controls that are locked during reading and writing. The grid is not among them.
    QList<QWidget *> nineControls() const;

    // Made anew by init() for each test and each data row, so cells, driver values and queued
    // answers do not carry over.
    std::unique_ptr<Bench> m_bench;
    // Lives as long as the test object, not as one test. A file left by one test is still there
    // for the next, so the tests use different file names.
    QTemporaryDir m_folder;
};

// Runs before each test and each data row. If the bench fails to start here, Qt Test does not run
// the test itself.
void RouteWindowTest::init()
{
    // Must come before the bench is built: the initial fares are texts made with the default
    // locale, and the tests expect "1,1" with a comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    driver().setValue("RouteNumber", 1);
    // Drops the traffic of the start-up, so that a test can compare the whole log with what it
    // caused itself.
    driver().clearLog();
}

// Runs after failed tests too, so it copes with a dialog still open and with a bench that never
// got its windows.
void RouteWindowTest::cleanup()
{
    closeLeftoverModal();
    // window() goes through both pointers, so both are checked before it is called.
    if (m_bench && m_bench->windows)
        window()->hide();
    m_bench.reset();
    // Puts back the C locale, so that the Russian one set in init() does not stay behind.
    QLocale::setDefault(QLocale::c());
}

void RouteWindowTest::columnsFitTheirTextsWhenShown()
{
    showWindow();

    // Fitted to "Зона 19" and "1,1", not left at the default width.
    const QFontMetrics metrics(grid()->font());
    const int defaultWidth = grid()->horizontalHeader()->defaultSectionSize();
    for (int column = 0; column < grid()->columnCount(); ++column) {
        // Each width is held between two limits: wider than the header text, which would otherwise
        // be cut, and narrower than the default section, which an unfitted column would have.
        const int width = grid()->columnWidth(column);
        QVERIFY2(width > metrics.horizontalAdvance(grid()->horizontalHeaderItem(column)->text()),
                 qPrintable(QString::number(column)));
        QVERIFY2(width < defaultWidth, qPrintable(QString::number(column)));
    }
}

// Shows the window and empties the log, so what the window reads or writes while being shown is
// not counted. A failed check here leaves this helper but not the test that called it.
void RouteWindowTest::showWindow()
{
    window()->show();
    window()->activateWindow();
    // Key presses and focus changes reach the grid only in an active window, and the window system
    // activates it some time after the request.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    driver().clearLog();
}

// Clicks as a user does, through the viewport, so selection, focus and cell change happen in their
// natural order.
void RouteWindowTest::clickCell(int firstZone, int lastZone)
{
    QTableWidgetItem *item = grid()->item(firstZone, lastZone);
    // Comes before the rectangle is taken: scrolling moves the item, and the centre of a cell out
    // of view would lie outside the viewport.
    grid()->scrollToItem(item);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualItemRect(item).center());
}

// Types into the editor that a click on a cell has opened, so clickCell() must come first. The
// text is not committed here; the next click or change of focus does that.
void RouteWindowTest::typeInCell(const QString &text)
{
    // Runs the event loop until a line edit has the focus, instead of expecting the editor right
    // after the click.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // The window has other line edits, such as the result field; this makes sure that the keys go
    // to the editor of a cell.
    QVERIFY(grid()->isAncestorOf(editor));
    // Selects the old text so that the keys replace it; without this "5" would be added to "1,1".
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

void RouteWindowTest::deliverRecords(const QList<RouteRecord> &records)
{
    // The list and the counter are copies kept inside the handler, hence mutable. With two
    // records, calls one and two return 0 with new values, and the third returns -16 and leaves
    // the last values in place.
    driver().onCall("GetRecord", [records, delivered = 0](FakeAutomationObject &fake) mutable {
        const bool more = delivered < records.size();
        if (more) {
            fake.setValue("Price", records[delivered].price);
            fake.setValue("FirstZone", records[delivered].firstZone);
            fake.setValue("LastZone", records[delivered].lastZone);
            ++delivered;
        }
        // The return value and ResultCode are kept equal. The window goes on reading by the return
        // value, since its log shows no ResultCode between records, while the result field shows
        // code and description after the refresh.
        fake.setCallResult("GetRecord", more ? 0 : -16);
        fake.setValue("ResultCode", more ? 0 : -16);
        fake.setValue("ResultDescription", more ? "Ошибок нет" : "Записей больше нет");
    });
}

QList<QWidget *> RouteWindowTest::nineControls() const
{
    QList<QWidget *> controls;
    // The names stand in the order of locking that lockAndUnlockOrder() expects, though the
    // callers of this helper do not depend on it.
    for (const char *name : {"btnAdd", "btnReport", "chkCacheReport", "chkShowProgress", "cbRouteNumber", "cbRateType",
                             "btnClose", "btnLoad", "btnSave"})
        controls << testsupport::findControl<QWidget>(window(), name);
    return controls;
}

void RouteWindowTest::gridOfZonesWithInitialFares_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("initialFare");

    QTest::newRow("decimal comma") << QLocale(QLocale::Russian, QLocale::Russia) << "1,1";
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << "1.1";
}

// Builds a second bench of its own, because the one from init() already holds fares written with
// the Russian locale.
void RouteWindowTest::gridOfZonesWithInitialFares()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, initialFare);
    // Set before the bench is created, as the initial fares take their decimal sign at that time
    // and do not change later.
    QLocale::setDefault(locale);
    Bench bench;
    QVERIFY(bench.start());
    auto *box = testsupport::findControl<QTableWidget>(&bench.windows->route, "boxWork");

    QCOMPARE(box->rowCount(), 20);
    QCOMPARE(box->columnCount(), 20);
    QCOMPARE(box->horizontalHeaderItem(0)->text(), QStringLiteral("Зона 0"));
    QCOMPARE(box->horizontalHeaderItem(19)->text(), QStringLiteral("Зона 19"));
    QCOMPARE(box->verticalHeaderItem(7)->text(), QStringLiteral("Зона 7"));
    // The four corners show that the filling reaches both ends of both directions; (8, 3) shows
    // that cells below the diagonal hold a fare too.
    for (const auto &[row, column] : {std::pair{0, 0}, {0, 19}, {19, 19}, {19, 0}, {8, 3}})
        QCOMPARE(box->item(row, column)->text(), initialFare);
    // Cells below the diagonal show plain, whatever they hold.
    const QTableWidgetItem *below = box->item(8, 3);
    QVERIFY(!(below->flags() & Qt::ItemIsEnabled));
    // Background and text share one colour, so the fare in the cell exists but cannot be seen.
    QCOMPARE(below->background().color(), box->palette().button().color());
    QCOMPARE(below->foreground().color(), box->palette().button().color());
    // The mirror cell, with 3 before 8, lies above the diagonal and can be edited.
    QVERIFY(box->item(3, 8)->flags() & Qt::ItemIsEditable);
    QCOMPARE(bench.windows->route.windowTitle(), QStringLiteral(" | Таблица маршрутов"));
}

void RouteWindowTest::windowIsSizeableFromItsInitialSize()
{
    QCOMPARE(window()->minimumSize(), QSize(617, 443));
    QVERIFY(window()->windowFlags() & Qt::WindowMaximizeButtonHint);
    showWindow();
    window()->resize(900, 700);
    // The window system may apply the new size later, so the comparison is repeated until it holds
    // or times out.
    QTRY_COMPARE(window()->size(), QSize(900, 700));
    // The grid takes the room; the close button stays at the bottom.
    QVERIFY(grid()->width() > 600);
    const QWidget *close = control<QPushButton>("btnClose");
    // Maps the lower edge of the button into window coordinates. With a height of 700 it must lie
    // below 650, so the added height went to the grid and not under the button.
    QVERIFY(close->mapTo(window(), QPoint(0, close->height())).y() > 650);
}

// Each row gives the typed text, how the driver takes the write, the exact traffic and the text
// left in the cell. In each row that ends in "7,25" the traffic ends with a read of Price.
void RouteWindowTest::changeOfCellWritesRememberedFare_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("driverAnswer"); // "", "refuse" or "raise"
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("shown");

    // The driver gets the number 2.5, but the cell keeps "02,50": an accepted fare is not
    // formatted again.
    QTest::newRow("accepted text kept as typed") << "02,50"
                                                 << "" << QStringList{"set Price=2.5", "get ResultCode"} << "02,50";
    // 999 is a number, so it is sent; the code read after it reports the refusal, and the price
    // held by the driver replaces the text.
    QTest::newRow("refused text replaced by Price")
        << "999"
        << "refuse" << QStringList{"set Price=999", "get ResultCode", "get Price"} << "7,25";
    // No number can be made of "abc", so nothing is written and ResultCode is not asked; Price is
    // read straight away.
    QTest::newRow("letters replaced by Price") << "abc"
                                               << "" << QStringList{"get Price"} << "7,25";
    QTest::newRow("raising write replaced by Price")
        << "3"
        << "raise" << QStringList{"get Price"} << "7,25"; // a raising write is not logged
}

// The first click makes the window remember cell (0, 1), and the second click elsewhere causes the
// write. The driver's answers are set between the two, so they meet that write and nothing
// earlier.
void RouteWindowTest::changeOfCellWritesRememberedFare()
{
    QFETCH(QString, typed);
    QFETCH(QString, driverAnswer);
    QFETCH(QStringList, log);
    QFETCH(QString, shown);
    showWindow();
    clickCell(0, 1);
    typeInCell(typed);
    driver().setValue("Price", 7.25);
    if (driverAnswer == QLatin1String("refuse"))
        driver().onSet("Price", [](FakeAutomationObject &fake, const QVariant &) {
            // Puts 7.25 back over the 999 just written, as a driver that keeps its old value
            // would. Without it the read of Price would return the refused number.
            fake.setValue("ResultCode", -2);
            fake.setValue("Price", 7.25);
        });
    else if (driverAnswer == QLatin1String("raise"))
        driver().throwOn(Access::Set, "Price", "Недопустимое значение");
    driver().clearLog();

    clickCell(2, 5);

    QCOMPARE(driver().logLines(), log);
    QCOMPARE(fare(0, 1), shown);
    // A refused fare does not hold the user back: the current cell has moved on although the old
    // text was replaced.
    QCOMPARE(grid()->currentRow(), 2);
    QCOMPARE(grid()->currentColumn(), 5);

    // The next change writes the newly remembered cell, though not edited.
    driver().clearThrow(Access::Set, "Price");
    driver().onSet("Price", {});
    driver().setValue("ResultCode", 0);
    driver().clearLog();
    clickCell(2, 6);
    // Cell (2, 5) still has its initial "1,1", so a move away from it writes 1.1.
    QCOMPARE(driver().logLines({Access::Set}), QStringList{"set Price=1.1"});
}

// Zone 6 to zone 2 lies below the diagonal, so the click neither moves the current cell nor writes
// the fare typed in (1, 4).
void RouteWindowTest::cellBelowDiagonalIsRefused()
{
    showWindow();
    clickCell(1, 4);
    typeInCell(QStringLiteral("5"));
    driver().clearLog();

    clickCell(6, 2);

    QVERIFY(driver().logLines().isEmpty());
    QCOMPARE(grid()->currentRow(), 1);
    QCOMPARE(grid()->currentColumn(), 4);
    // The remembered cell stays: the next change still writes it.
    clickCell(1, 5);
    QCOMPARE(driver().logLines({Access::Set}), QStringList{"set Price=5"});
}

void RouteWindowTest::showingForgetsRememberedCell()
{
    showWindow();
    // Waits for the focus that the window sets when shown; if it came later, it would take the
    // focus from the cell clicked next.
    QTRY_VERIFY(control<QPushButton>("btnClose")->hasFocus());
    clickCell(0, 3);
    window()->hide();
    // Also empties the log, so a write made while the window was hiding does not count in the
    // check below.
    showWindow();

    // With (0, 3) still remembered, this click would write its fare, as in
    // changeOfCellWritesRememberedFare().
    clickCell(4, 4);

    QCOMPARE(driver().count(Access::Set, "Price"), 0);
}

// On leaving the grid, ResultCode alone decides whether the text stays, even when nothing was
// written. So "abc" stays after code 0 and gives way to Price after -2, while a change of cell
// replaces letters in either case.
void RouteWindowTest::leavingGridJudgesByResultCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("resultCode"); // what the driver holds after the write
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("accepted") << "4,5" << 0 << QStringList{"set Price=4.5"} << "4,5";
    QTest::newRow("refused") << "4,5" << -2 << QStringList{"set Price=4.5"} << "7,25";
    QTest::newRow("letters after a good call kept") << "abc" << 0 << QStringList{} << "abc";
    QTest::newRow("letters after a failed call replaced") << "abc" << -2 << QStringList{} << "7,25";
}

void RouteWindowTest::leavingGridJudgesByResultCode()
{
    QFETCH(QString, typed);
    QFETCH(int, resultCode);
    QFETCH(QStringList, writes);
    QFETCH(QString, shown);
    showWindow();
    clickCell(3, 9);
    typeInCell(typed);
    driver().setValue("Price", 7.25);
    driver().setValue("ResultCode", resultCode);
    // Puts 7.25 back after the write of 4.5, so "7,25" in the cell shows that the price was read
    // again. ResultCode is left as the row set it.
    driver().onSet("Price", [](FakeAutomationObject &fake, const QVariant &) { fake.setValue("Price", 7.25); });
    driver().clearLog();

    // Moves the focus without a click, so the grid is left but the save dialog does not open.
    control<QPushButton>("btnSave")->setFocus();
    QTRY_VERIFY(!grid()->isAncestorOf(QApplication::focusWidget()));

    QCOMPARE(driver().logLines({Access::Set}), writes);
    QCOMPARE(fare(3, 9), shown);
    // One read means that leaving is handled once, although the editor closes and the focus moves
    // at the same time.
    QCOMPARE(driver().count(Access::Get, "ResultCode"), 1);
}

void RouteWindowTest::listsWriteWithoutRefresh()
{
    // Entry 2 gives route 3, since routes count from 1, while the rate type is the entry's own
    // index. The log holds the two writes alone, so no read follows a choice.
    choose(control<QComboBox>("cbRouteNumber"), 2);
    choose(control<QComboBox>("cbRateType"), 1);

    QCOMPARE(driver().logLines(), (QStringList{"set RouteNumber=3", "set RateType=1"}));
}

void RouteWindowTest::refreshShowsListsAndFlags()
{
    driver().setValue("RouteNumber", 10);
    driver().setValue("RateType", 1);
    driver().setValue("CacheReport", true);
    driver().clearLog();

    window()->refreshWindow();

    // The result fields are read first, then the flags and the lists of this window. Other tests
    // use that order: "get RateType" marks the end of a refresh.
    QCOMPARE(driver().logLines(),
             (QStringList{"get ResultCode", "get ResultDescription", "get BadParam", "get BadParamDescription",
                          "get CacheReport", "get ShowProgress", "get RouteNumber", "get RateType"}));
    QCOMPARE(control<QComboBox>("cbRouteNumber")->currentText(), QStringLiteral("Маршрут №10"));
    QCOMPARE(control<QComboBox>("cbRateType")->currentText(), QStringLiteral("Багажный"));
    QVERIFY(control<QCheckBox>("chkCacheReport")->isChecked());

    driver().setValue("RouteNumber", 11);
    driver().setValue("RateType", 2);
    window()->refreshWindow();
    // Route 11 and rate type 2 have no entry, so the selection is cleared and the former choice
    // does not stay on show.
    QCOMPARE(control<QComboBox>("cbRouteNumber")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>("cbRateType")->currentIndex(), -1);
}

void RouteWindowTest::readingFillsCellsOfRecords()
{
    // The third record has first zone 25 and the fourth last zone -1, both outside 0 to 19; the
    // reading must step over them and go on.
    deliverRecords({{2.5, 0, 0}, {10, 3, 7}, {99, 25, 3}, {98, 2, -1}});
    setFare(5, 5, QStringLiteral("мой"));

    control<QPushButton>("btnReport")->click();

    QCOMPARE(driver().logLines().mid(0, 7),
             (QStringList{"set ReportType=18", "call BeginReport", "call GetRecord", "get Price", "get FirstZone",
                          "get LastZone", "call GetRecord"}));
    QCOMPARE(driver().logLines({Access::Call}).last(), QStringLiteral("call EndReport"));
    // Four calls deliver records and the fifth gets the refusal that ends the loop.
    QCOMPARE(driver().count(Access::Call, "GetRecord"), 5);
    QCOMPARE(fare(0, 0), QStringLiteral("2,5"));
    QCOMPARE(fare(3, 7), QStringLiteral("10"));
    // Cells without a record keep their text; zones outside the grid are dropped.
    QCOMPARE(fare(5, 5), QStringLiteral("мой"));
    // Zone 25 cut down to 19 would have put 99 into this cell.
    QCOMPARE(fare(19, 3), QStringLiteral("1,1"));
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-16) Записей больше нет"));
}

void RouteWindowTest::readingLocksNineControlsNotGrid()
{
    deliverRecords({{2.5, 0, 0}});
    control<QLineEdit>("edtResultCode")->setText(QStringLiteral("(0) Ошибок нет"));
    bool lockedAsSaid = false;
    // The handler runs in the middle of the reading, the one moment when the locked controls can
    // be seen. The flag starts as false, so the test also fails if BeginReport is never called.
    driver().onCall("BeginReport", [&](FakeAutomationObject &) {
        const QList<QWidget *> controls = nineControls();
        lockedAsSaid = std::none_of(controls.cbegin(), controls.cend(), [](QWidget *w) { return w->isEnabled(); })
            && grid()->isEnabled() && control<QLineEdit>("edtResultCode")->text() == QStringLiteral("(0) Ошибок нет");
    });

    control<QPushButton>("btnReport")->click();

    QVERIFY(lockedAsSaid);
    for (QWidget *control : nineControls())
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

// The two orders differ at the start alone: reading releases btnAdd first, writing releases it
// after btnLoad and btnSave. From btnReport on they are the same.
void RouteWindowTest::lockAndUnlockOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("unlockOrder");

    QTest::newRow("reading") << "btnReport" << QStringList{"+btnAdd",        "+btnLoad",        "+btnSave",
                                                           "+btnReport",     "+chkCacheReport", "+chkShowProgress",
                                                           "+cbRouteNumber", "+cbRateType",     "+btnClose"};
    QTest::newRow("writing") << "btnAdd" << QStringList{"+btnLoad",       "+btnSave",        "+btnAdd",
                                                        "+btnReport",     "+chkCacheReport", "+chkShowProgress",
                                                        "+cbRouteNumber", "+cbRateType",     "+btnClose"};
}

void RouteWindowTest::lockAndUnlockOrder()
{
    QFETCH(QString, button);
    QFETCH(QStringList, unlockOrder);
    // Refusing both Begin calls keeps the run short and shows that the controls are released after
    // a refusal too.
    driver().setCallResult("BeginReport", -3);
    driver().setCallResult("BeginAdd", -3);
    EnabledChanges changes;
    // Watches the children of the whole window, not the nine controls alone, so a tenth control
    // that changed would break the comparison.
    changes.watch(window()->findChildren<QWidget *>());

    testsupport::findControl<QPushButton>(window(), button)->click();

    const QStringList lockOrder{"-btnAdd",     "-btnReport", "-chkCacheReport", "-chkShowProgress", "-cbRouteNumber",
                                "-cbRateType", "-btnClose",  "-btnLoad",        "-btnSave"};
    QCOMPARE(changes.changes, lockOrder + unlockOrder);
}

// The report was opened, so it has to be closed even when the first GetRecord already returns -16.
void RouteWindowTest::readingEndsReportWhenFirstRecordFails()
{
    deliverRecords({});

    control<QPushButton>("btnReport")->click();

    QCOMPARE(driver().logLines({Access::Set, Access::Call}),
             (QStringList{"set ReportType=18", "call BeginReport", "call GetRecord", "call EndReport"}));
    QCOMPARE(fare(0, 0), QStringLiteral("1,1"));
}

void RouteWindowTest::refusedBeginReportEndsAtOnce()
{
    driver().setCallResult("BeginReport", -3);
    driver().setValue("ResultCode", -3);
    driver().setValue("ResultDescription", "Неверный режим");

    control<QPushButton>("btnReport")->click();

    // A report that did not begin has nothing to end: neither GetRecord nor EndReport follows.
    QCOMPARE(driver().logLines({Access::Set, Access::Call}), (QStringList{"set ReportType=18", "call BeginReport"}));
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-3) Неверный режим"));
    QVERIFY(control<QPushButton>("btnAdd")->isEnabled());
}

void RouteWindowTest::writingSendsTheTableRowByRow()
{
    for (int first = 0; first < 20; ++first)
        for (int last = 0; last < 20; ++last)
            setFare(first, last, QString::number(first * 100 + last));

    control<QPushButton>("btnAdd")->click();

    QStringList expected{"set RecordType=2", "call BeginAdd"};
    for (int first = 0; first < 20; ++first)
        for (int last = first; last < 20; ++last)
            expected << QStringLiteral("set FirstZone=%1").arg(first) << QStringLiteral("set LastZone=%1").arg(last)
                     << QStringLiteral("set Price=%1").arg(first * 100 + last) << QStringLiteral("call SetRecord");
    expected << "call EndAdd";
    QCOMPARE(driver().logLines({Access::Set, Access::Call}), expected);
    QCOMPARE(driver().count(Access::Call, "SetRecord"), 210);
    // The last read of a refresh, so the window is refreshed after EndAdd.
    QCOMPARE(driver().logLines().last(), QStringLiteral("get RateType"));
}

void RouteWindowTest::writingStopsAtFareThatIsNoNumber()
{
    setFare(1, 3, QStringLiteral("abc"));

    control<QPushButton>("btnAdd")->click();

    const QStringList log = driver().logLines({Access::Set, Access::Call});
    // Row 0 gives 20 records and row 1 gives (1, 1) and (1, 2) before the bad fare in (1, 3) stops
    // the writing.
    QCOMPARE(driver().count(Access::Call, "SetRecord"), 22);
    // Both zones are set before the fare is looked at, so they reach the driver, but no Price and
    // no SetRecord follow. ClearOutput takes the place of EndAdd.
    QCOMPARE(log.mid(log.size() - 4),
             (QStringList{"call SetRecord", "set FirstZone=1", "set LastZone=3", "call ClearOutput"}));
    QCOMPARE(driver().count(Access::Call, "EndAdd"), 0);
    // The refresh comes before ClearOutput.
    const QStringList all = driver().logLines();
    QVERIFY(all.lastIndexOf(QStringLiteral("get ResultCode")) < all.indexOf(QStringLiteral("call ClearOutput")));
    QVERIFY(m_bench->dialogs.prompts().isEmpty());
    for (QWidget *control : nineControls())
        QVERIFY(control->isEnabled());
}

void RouteWindowTest::refusedBeginAddWritesNoRecord()
{
    driver().setCallResult("BeginAdd", -3);

    control<QPushButton>("btnAdd")->click();

    QCOMPARE(driver().logLines({Access::Set, Access::Call}), (QStringList{"set RecordType=2", "call BeginAdd"}));
}

// Saves, spoils two cells, loads and saves again. The two files must be equal byte for byte, which
// covers the saved cells that are not checked one by one.
void RouteWindowTest::saveThenLoadRoundTrip()
{
    const QString first = m_folder.filePath(QStringLiteral("first.rat"));
    const QString second = m_folder.filePath(QStringLiteral("second.rat"));
    setFare(0, 0, QStringLiteral("12,50"));
    setFare(0, 1, QStringLiteral("3"));
    setFare(19, 19, QStringLiteral("0,07"));
    setFare(5, 2, QStringLiteral("99")); // below the diagonal: not saved
    m_bench->dialogs.answerSaveFile(first);

    control<QPushButton>("btnSave")->click();

    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // After the header each record takes three lines: first zone, last zone and fare. The fare is
    // the text of the cell, so "12,50" keeps its zero and its comma.
    QVERIFY(bytes.startsWith("Zelta_T.exe rates file\r\n0\r\n0\r\n12,50\r\n0\r\n1\r\n3\r\n0\r\n2\r\n1,1\r\n"));
    QVERIFY(bytes.endsWith("\r\n18\r\n19\r\n1,1\r\n19\r\n19\r\n0,07\r\n"));
    // One header line and three lines for each of the 210 records: 1 + 630.
    QCOMPARE(bytes.count("\r\n"), 631);
    QVERIFY(!bytes.contains("99"));
    const ui::FileDialogOptions options = m_bench->dialogs.prompts().last().file;
    QCOMPARE(options.filter, QStringLiteral("Файлы *.rat (*.rat);;Все файлы (*)"));
    QCOMPARE(options.defaultExtension, QStringLiteral("rat"));
    QCOMPARE(options.directory, QCoreApplication::applicationDirPath());
    QVERIFY(driver().logLines().isEmpty());

    // Changes the first and last saved cells, so that the old fares can only come back from the
    // file.
    setFare(0, 0, QStringLiteral("1"));
    setFare(19, 19, QStringLiteral("1"));
    m_bench->dialogs.answerOpenFile(first);
    control<QPushButton>("btnLoad")->click();
    QCOMPARE(fare(0, 0), QStringLiteral("12,50"));
    QCOMPARE(fare(19, 19), QStringLiteral("0,07"));
    QVERIFY(driver().logLines().isEmpty());

    m_bench->dialogs.answerSaveFile(second);
    control<QPushButton>("btnSave")->click();
    QFile again(second);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), bytes);
}

void RouteWindowTest::loadFailureShowsMessageAndKeepsRecordsRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("zeroOne"); // cell of zones 0 to 1 after the load

    // The record for zones 0 to 1 is complete and stays with fare 8; the next one has "x" for a
    // fare and ends the load, so cell (0, 2) is untouched.
    QTest::newRow("bad fare after a record")
        << QByteArray("Zelta_T.exe rates file\r\n0\r\n1\r\n8\r\n0\r\n2\r\nx\r\n") << "8";
    // The header differs by one capital letter. That is enough to refuse the file before its
    // record is read.
    QTest::newRow("wrong header") << QByteArray("Zelta_T.exe Rates file\r\n0\r\n1\r\n8\r\n") << "1,1";
    QTest::newRow("missing file") << QByteArray() << "1,1";
}

void RouteWindowTest::loadFailureShowsMessageAndKeepsRecordsRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, zeroOne);
    const QString path = m_folder.filePath(QStringLiteral("bad.rat"));
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    m_bench->dialogs.answerOpenFile(path);
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    control<QPushButton>("btnLoad")->click();

    const testsupport::FakeDialogs::Prompt &message = m_bench->dialogs.prompts().last();
    QCOMPARE(message.text, ReadFailed);
    QCOMPARE(message.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(message.icon, QMessageBox::Warning);
    QCOMPARE(message.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(fare(0, 1), zeroOne);
    QCOMPARE(fare(0, 2), QStringLiteral("1,1"));
}

void RouteWindowTest::cancelledDialogsDoNothing()
{
    // An empty optional stands for a cancelled dialog.
    m_bench->dialogs.answerOpenFile(std::nullopt);
    m_bench->dialogs.answerSaveFile(std::nullopt);

    control<QPushButton>("btnLoad")->click();
    control<QPushButton>("btnSave")->click();

    // Two prompts in all: neither cancel is followed by a message.
    QCOMPARE(m_bench->dialogs.prompts().size(), 2);
    QVERIFY(driver().logLines().isEmpty());
}

void RouteWindowTest::failedSaveIsReported()
{
    // The folder in this path does not exist and is not created, so the file cannot be opened for
    // writing.
    const QString path = m_folder.filePath(QStringLiteral("no folder/table.rat"));
    m_bench->dialogs.answerSaveFile(path);
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    control<QPushButton>("btnSave")->click();

    const testsupport::FakeDialogs::Prompt &message = m_bench->dialogs.prompts().last();
    QCOMPARE(message.icon, QMessageBox::Critical);
    QCOMPARE(message.text, QStringLiteral("Не удалось записать файл %1: нет такого файла или папки").arg(path));
    QVERIFY(!QFile::exists(path));
}

namespace {

// Scripted dialogs whose save dialog is the toolkit's own.
class ToolkitSaveDialog : public testsupport::FakeDialogs
{
public:
    // Replaces the save dialog alone; messages and the open dialog are still answered by the
    // script.
    std::optional<QString> saveFileName(QWidget *parent, const ui::FileDialogOptions &options) override
    {
        return ui::QtDialogs().saveFileName(parent, options);
    }
};

} // namespace

// Drives the real file dialog, because a scripted one just returns a name and could never ask
// about an existing file.
void RouteWindowTest::saveOverwritesAnExistingFileWithoutAsking()
{
    const QString path = m_folder.filePath(QStringLiteral("table.rat"));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier table\r\n");
    earlier.close();
    ToolkitSaveDialog dialogs;
    // A separate window, since the one on the bench is tied to the scripted dialogs. It is
    // declared after the dialogs it refers to, so it is destroyed before them.
    TfrmRoute route(driver(), dialogs, m_bench->clock);
    route.buildControls();

    bool asked = false;
    // Set up before the click below, which does not return until the dialog closes. The timer
    // fires in the dialog's own event loop.
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // The name that Qt's own file dialog gives to its name field; a native dialog has no such
        // child.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        name->setText(path);
        // A question about the existing file would come next: answered, so that the test goes on.
        QTimer::singleShot(0, qApp, [&] {
            if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                question->button(QMessageBox::Yes)->click();
            }
        });
        // Return accepts the dialog. A question about the file would open inside this call, so the
        // timer that answers it has to be set before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    testsupport::findControl<QPushButton>(&route, QStringLiteral("btnSave"))->click();

    QVERIFY(!asked);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file starts with the header and the first record, so the earlier text was replaced and
    // not added to.
    QVERIFY(saved.readAll().startsWith("Zelta_T.exe rates file\r\n0\r\n0\r\n"));
}

QTEST_MAIN(RouteWindowTest)
#include "tst_route_window.moc"
