// What each window asks the driver, literally and in order, as an engineer
// reads it in the call trace: the reads of every window as it is shown
// (only reads, but for the resets the windows make), the status queries'
// reads and a control tape record's; and that every control of every window
// names only members the driver has, as the driver spells and types them.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include "ui/UpDown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Turns property names into the lines the fake driver logs for reads. Order and repetitions are
// kept, so a property a window reads twice must be listed twice.
QStringList gets(const QStringList &properties)
{
    QStringList lines;
    for (const QString &property : properties)
        lines << QStringLiteral("get ") + property;
    return lines;
}

// Each of the windows opened here starts with these four reads, and a status query ends with them,
// so most expected logs below are built around this list.
const QStringList ResultPanel = gets({"ResultCode", "ResultDescription", "BadParam", "BadParamDescription"});

// The main window's refresh is split into three lists because its resets fall between them: the
// Mode reads and their reset come after this one.
const QStringList MainFields = gets({"Name", "Caption", "RouteCode", "Summ", "Percents", "Department", "Price",
                                     "Quantity", "TypeClose", "Destination"});
// ReportType stands last because its reset, when there is one, directly follows this group and
// precedes MainModes.
const QStringList MainSwitches
    = gets({"Password", "DisableParamWindow", "DisablePasswordSettings", "LockDevices", "DeviceEnabled", "ReportType"});
const QStringList MainModes = gets({"TestMode", "EnableCheckSumm"});

const QStringList OrderRecord
    = gets({"OrderNumber", "OrderCode", "Price", "CheckNumber", "Day", "Month", "Year", "Hour", "Minute", "TypeClose"});
const QStringList PluRecord = gets({"PLUNumber", "Name", "Price", "Department", "Tax", "Barcode", "Quantity"});
// Uses ResultPanel and so must stay below it: constants at namespace scope are initialised in the
// order they are defined in a file, and a list used earlier would not be constructed yet.
const QStringList RecordWindow = ResultPanel + gets({"CacheReport", "ShowProgress", "FirstRecord", "LastRecord"});

// A register whose values no window resets when it is shown.
const Values Settled{{"Mode", 1}, {"ReportType", 2}};

// The main window's buttons that open a window.
const QStringList WindowButtons{"btnStatus", "btnAdvanced", "btnLenta",  "btnProgramming",
                                "btnFiscal", "btnRoute",    "btnOrders", "btnRecords"};

// Goes by the prefix of the object name: "cbMode" is a user control, while "pcMain" and the
// widgets Qt creates inside its own controls, such as "qt_scrollarea_viewport", are not.
bool isUserControl(const QString &name)
{
    for (const char *kind : {"edt", "cb", "chk", "ud", "btn", "box", "grid"})
        if (name.startsWith(QLatin1String(kind)))
            return true;
    return false;
}

// Brings the page that holds control to the front of its page controls.
void reveal(QWidget *control)
{
    // A tab page is a child of the stacked widget inside its QTabWidget, so the page control is
    // the page's grandparent. The walk goes on up to the window, which also brings forward the
    // outer pages when page controls are nested; indexOf() tells a real page from another widget
    // at that depth.
    for (QWidget *page = control; page && !page->isWindow(); page = page->parentWidget())
        if (auto *pages
            = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr))
            if (pages->indexOf(page) >= 0)
                pages->setCurrentWidget(page);
}

// Appends a 1 to what the edit holds and leaves with Tab, so the handlers for both the change and
// the leaving can run. The focus is waited for, because without it the Tab would not count as
// leaving this edit.
void typeAndLeave(QLineEdit *edit)
{
    edit->setFocus();
    QTRY_VERIFY2(edit->hasFocus(), qPrintable(edit->objectName()));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_1);
    QTest::keyClick(edit, Qt::Key_Tab);
}

void clickCell(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    // A table view takes mouse events on its viewport, and visualRect() is in the viewport's
    // coordinates, so the click must be sent there and not to the grid itself.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

} // namespace

// The tests work through the main window's buttons and compare the fake driver's log whole, so an
// extra, missing or moved access fails them. Windows open modally: what is to happen inside one is
// handed to whenModalShown() before the click that opens it.
class DriverAccessesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showingAWindowReadsInOrder_data();
    void showingAWindowReadsInOrder();
    void mainWindowReadsInOrder_data();
    void mainWindowReadsInOrder();
    void statusQueriesReadInOrder_data();
    void statusQueriesReadInOrder();
    void tapeRecordsReadInOrder_data();
    void tapeRecordsReadInOrder();
    void everyControlNamesOnlyTheDriversMembers();

private:
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void set(const Values &values);
    // Opens a window with the main window's button, as the user does; the
    // driver's log once the window is shown.
    QStringList logWhenShown(const QString &button, int page);
    // Uses each control of window once, as the user does: types into and
    // leaves each edit, chooses in each list, clicks each check box, arrow,
    // button and two cells of each grid; in each window the main window
    // opens too.
    void useEveryControl(QWidget *window);
    void press(QPushButton *button);

    std::unique_ptr<Bench> m_bench;
};

void DriverAccessesTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    // The main window has to be on screen, since the tests click its buttons. The settled values
    // and the cleared log come after start-up, whose own writes would otherwise replace the values
    // and fill the log.
    QVERIFY(m_bench->startShown());
    set(Settled);
    driver().clearLog();
}

void DriverAccessesTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

void DriverAccessesTest::set(const Values &values)
{
    for (const auto &[name, value] : values)
        driver().setValue(name, value);
}

// The click doesn't return until the modal window has closed, so the handler must be registered
// before it. An empty result means no window was shown.
QStringList DriverAccessesTest::logWhenShown(const QString &button, int page)
{
    // The page is switched before the log is cleared, so whatever the switch asks of the driver
    // isn't counted as the window's.
    m_bench->find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(page);
    driver().clearLog();
    QStringList shown;
    // The log is copied while the window is still open, because closing it refreshes the main
    // window and adds that window's reads.
    whenModalShown([&](QWidget *) { shown = driver().logLines(); });
    QTest::mouseClick(m_bench->find<QPushButton>(button), Qt::LeftButton);
    return shown;
}

// The page is the tab of the main window that holds the button. The state is laid over the settled
// values, so a row gives only the properties that matter to it.
void DriverAccessesTest::showingAWindowReadsInOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<Values>("state");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("status: the result panel") << "btnStatus" << 0 << Values{} << ResultPanel;
    // PortNumber and BaudRate are each read twice in one refresh, and both reads are log lines of
    // their own.
    QTest::newRow("logical devices") << "btnAdvanced" << 0 << Values{}
                                     << ResultPanel
            + gets({"PortNumber", "PortNumber", "BaudRate", "BaudRate", "MachineName", "CurrentDeviceIndex",
                    "CurrentDeviceNumber", "DeviceCount", "CurrentDeviceName", "DeviceEnabled"});
    QTest::newRow("control tape, a report type of its list: reads only")
        << "btnLenta" << 1 << Values{{"ReportType", 13}}
        << ResultPanel + gets({"ReportType", "CacheReport", "ShowProgress", "CheckNumber"});
    // Type 20 is not in the tape's list, so 12 is written straight after the read that found it
    // and before the remaining reads. Type 13 in the row above is in the list and causes no write.
    QTest::newRow("control tape, another report type: reset to the whole tape")
        << "btnLenta" << 1 << Values{{"ReportType", 20}}
        << ResultPanel + gets({"ReportType"}) + QStringList{"set ReportType=12"}
            + gets({"CacheReport", "ShowProgress", "CheckNumber"});
    // One refresh reads Price three times and Caption twice, at different places, so the list
    // can't be shortened to distinct names.
    QTest::newRow("programming") << "btnProgramming" << 1 << Values{}
                                 << ResultPanel + gets({"TypeClose",     "CaptionPurpose",
                                                        "Caption",       "OrderCode",
                                                        "OrderNumber",   "CheckNumber",
                                                        "ValuePurpose",  "Value",
                                                        "Hour",          "Minute",
                                                        "Second",        "Day",
                                                        "Month",         "Year",
                                                        "PLUNumber",     "Price",
                                                        "Price",         "Quantity",
                                                        "Department",    "Barcode",
                                                        "Caption",       "Name",
                                                        "Password",      "Tax",
                                                        "Table",         "Row",
                                                        "Field",         "FieldType",
                                                        "PointPosition", "RateType",
                                                        "RouteNumber",   "FirstZone",
                                                        "Price",         "LastZone"});
    // Shared by the two rows below. ReportType is its last read, so the write that type 3 causes
    // comes at the very end.
    const QStringList fiscal = ResultPanel
        + gets({"Password", "SerialNumber", "MachineNumber", "INN", "Session", "EndSession", "Day", "Month", "Year",
                "EndDay", "EndMonth", "EndYear", "ReportType"});
    QTest::newRow("tax inspector, a full report: reads only")
        << "btnFiscal" << 1 << Values{{"ReportType", 5}} << fiscal;
    // The value written is the one just read, 3, so only the log can show this write; the driver's
    // state looks the same with or without it.
    QTest::newRow("tax inspector, the first report type: written back")
        << "btnFiscal" << 1 << Values{{"ReportType", 3}} << fiscal + QStringList{"set ReportType=3"};
    QTest::newRow("routes") << "btnRoute" << 1 << Values{}
                            << ResultPanel + gets({"CacheReport", "ShowProgress", "RouteNumber", "RateType"});
    QTest::newRow("orders: the window, then the driver's record in row 1")
        << "btnOrders" << 1 << Values{} << RecordWindow + OrderRecord;
    // Name appears twice, first on its own for the length check and then as part of the record.
    QTest::newRow("PLU, a short name: reads only")
        << "btnRecords" << 1 << Values{{"Name", "ЧИПСЫ"}} << RecordWindow + gets({"Name"}) + PluRecord;
    // The name has eleven characters, five, a space and five, so the last letter is cut. The
    // shortened name is written before the record is read, and the row therefore shows what the
    // driver now holds.
    QTest::newRow("PLU, a long name: cut to ten characters")
        << "btnRecords" << 1 << Values{{"Name", "ЧИПСЫ БЕКОН"}}
        << RecordWindow + gets({"Name"}) + QStringList{"set Name=ЧИПСЫ БЕКО"} + PluRecord;
}

void DriverAccessesTest::showingAWindowReadsInOrder()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(Values, state);
    QFETCH(QStringList, log);
    set(state);

    QCOMPARE(logWhenShown(button, page), log);
}

void DriverAccessesTest::mainWindowReadsInOrder_data()
{
    QTest::addColumn<Values>("state");
    QTest::addColumn<QStringList>("log");

    // Mode is read twice even when nothing is reset; in the next row the write of 0 falls between
    // those two reads.
    QTest::newRow("reads only") << Values{}
                                << ResultPanel + MainFields + gets({"Mode", "Mode"}) + MainSwitches + MainModes;
    QTest::newRow("mode 7: reset to the choice of modes") << Values{{"Mode", 7}}
                                                          << ResultPanel + MainFields + gets({"Mode"})
            + QStringList{"set Mode=0"} + gets({"Mode"}) + MainSwitches + MainModes;
    // Type 12 belongs to the control tape's list and not to the main window's. Both windows use
    // the one ReportType property, so each resets a value it has no entry for.
    QTest::newRow("report type 12: reset to the Z-report") << Values{{"ReportType", 12}}
                                                           << ResultPanel + MainFields + gets({"Mode", "Mode"})
            + MainSwitches + QStringList{"set ReportType=1"} + MainModes;
}

void DriverAccessesTest::mainWindowReadsInOrder()
{
    QFETCH(Values, state);
    QFETCH(QStringList, log);
    set(state);

    // Closing a window refreshes the main window.
    logWhenShown(QStringLiteral("btnStatus"), 0);

    // The log was cleared before the status window opened, so it starts with that window's four
    // result panel reads. They are skipped, and the rest is the main window's refresh.
    QCOMPARE(driver().logLines().mid(ResultPanel.size()), log);
}

void DriverAccessesTest::statusQueriesReadInOrder_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Values>("state");
    QTest::addColumn<QStringList>("log");

    // The reads both ROM versions share are split in two, because version 2.5 adds its own between
    // this list and the tail.
    const QStringList statusHead = gets({"Operator", "LogicalNumber", "Fiscal", "Hour", "Minute", "Second", "Day",
                                         "Month", "Year", "SerialNumber", "ROMVersion", "Mode"});
    const QStringList statusTail
        = gets({"Model", "PasswordEntered", "CheckNumber", "Session", "PointPosition", "CheckState", "Summ"});
    // Mode ends the shared head and is read again at once, and Model is read twice here and once
    // more in the tail.
    QTest::newRow("status, ROM 2, model 12") << "btnGetStatus" << Values{{"ROMVersion", "2.5"}, {"Model", 12}}
                                             << QStringList{"call GetStatus"} + statusHead
            + gets({"Mode", "AdvancedMode", "SlotNumber", "Model", "DrawerOpened", "SessionOpened", "Model",
                    "CheckPaperPresent", "ControlPaperPresent", "CoverOpened"})
            + statusTail + ResultPanel;
    // Version 1.2 goes straight from head to tail, without the paper, cover and drawer reads, and
    // asks for the last error after the tail instead.
    QTest::newRow("status, ROM 1") << "btnGetStatus" << Values{{"ROMVersion", "1.2"}}
                                   << QStringList{"call GetStatus"} + statusHead + statusTail
            + gets({"ECRError", "ECRErrorDescription"}) + ResultPanel;
    QTest::newRow("device metrics of a register") << "btnGetDeviceMetrics" << Values{{"UType", 1}}
                                                  << QStringList{"call GetDeviceMetrics"}
            + gets({"UCodePage", "UType", "UMajorVersion", "UMinorVersion", "UBuild", "UProtocolVersion", "UModel",
                    "UDescription", "UMode"})
            + ResultPanel;
    QTest::newRow("current mode") << "btnGetCurrentMode" << Values{}
                                  << QStringList{"call GetCurrentMode"}
            + gets({"Mode", "Mode", "AdvancedMode", "OutOfPaper", "PrinterConnectionFailed"}) + ResultPanel;
    QTest::newRow("last error") << "btnGetLastError" << Values{}
                                << QStringList{"call GetLastError"} + gets({"ECRError", "ECRErrorDescription"})
            + ResultPanel;
    QTest::newRow("cash") << "btnGetSumm" << Values{} << QStringList{"call GetSumm"} + gets({"Summ"}) + ResultPanel;
    QTest::newRow("shift total") << "btnGetLastSummary" << Values{}
                                 << QStringList{"call GetLastSummary"} + gets({"Summ"}) + ResultPanel;
    // Each mask is a single bit, from 2^15 down to 2^11. The window writes one, calls the method
    // and goes on to the next, which makes ten log lines before the result panel.
    QStringList supported;
    for (const char *mask : {"32768", "16384", "8192", "4096", "2048"})
        supported << QStringLiteral("set UMode=") + QLatin1String(mask) << QStringLiteral("call GetSupportedMode");
    QTest::newRow("supported modes: the only write") << "btnGetSupportedMode" << Values{} << supported + ResultPanel;
}

void DriverAccessesTest::statusQueriesReadInOrder()
{
    QFETCH(QString, button);
    QFETCH(Values, state);
    QFETCH(QStringList, log);
    set(state);
    QStringList queried;
    // The log is cleared inside the handler, after the window's opening reads, and copied before
    // it closes, so only the query itself is compared.
    whenModalShown([&](QWidget *status) {
        driver().clearLog();
        QTest::mouseClick(testsupport::findControl<QPushButton>(status, button), Qt::LeftButton);
        queried = driver().logLines();
    });
    QTest::mouseClick(m_bench->find<QPushButton>(QStringLiteral("btnStatus")), Qt::LeftButton);

    QCOMPARE(queried, log);
}

// Check number and type come first, and the type then decides the other reads. The dump row sets
// no transaction type because a dump reads only the number and the caption.
void DriverAccessesTest::tapeRecordsReadInOrder_data()
{
    QTest::addColumn<Values>("record");
    QTest::addColumn<QStringList>("reads");

    QTest::newRow("decoded sale") << Values{{"ReportType", 12}, {"TransactionType", 1}}
                                  << gets({"CheckNumber", "TransactionType", "Summ", "Department"});
    QTest::newRow("decoded goods") << Values{{"ReportType", 12}, {"TransactionType", 11}}
                                   << gets({"CheckNumber", "TransactionType", "Quantity", "PLUNumber"});
    QTest::newRow("decoded closing: date, time, cashier")
        << Values{{"ReportType", 13}, {"TransactionType", 50}}
        << gets({"CheckNumber", "TransactionType", "Summ", "Day", "Month", "Year", "Hour", "Minute", "Operator"});
    QTest::newRow("dump") << Values{{"ReportType", 14}, {"Caption", "065"}} << gets({"CheckNumber", "Caption"});
}

void DriverAccessesTest::tapeRecordsReadInOrder()
{
    QFETCH(Values, record);
    QFETCH(QStringList, reads);
    set(record);
    // The flag is kept in the handler between calls: the first GetRecord finds it false and
    // returns 0, and those after it return -16, so the report has exactly one record.
    driver().onCall(QStringLiteral("GetRecord"), [delivered = false](FakeAutomationObject &fake) mutable {
        fake.setCallResult(QStringLiteral("GetRecord"), delivered ? -16 : 0);
        delivered = true;
    });
    QStringList report;
    whenModalShown([&](QWidget *tape) {
        driver().clearLog();
        // Both windows have a button named btnLenta. The main window's opens the tape window and
        // this one starts the report, so it is looked up under the tape window.
        QTest::mouseClick(testsupport::findControl<QPushButton>(tape, QStringLiteral("btnLenta")), Qt::LeftButton);
        report = driver().logLines();
    });
    m_bench->find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(1);
    QTest::mouseClick(m_bench->find<QPushButton>(QStringLiteral("btnLenta")), Qt::LeftButton);

    // The same reads as when the window is shown with a type of its list. Types 12, 13 and 14 are
    // all in it, so no reset is expected.
    const QStringList tapeRefresh = ResultPanel + gets({"ReportType", "CacheReport", "ShowProgress", "CheckNumber"});
    // The window refreshes after the refused GetRecord and before EndReport, while the report is
    // still open.
    const QStringList expected = QStringList{"get ReportType", "call BeginReport", "call GetRecord"} + reads
        + QStringList{"call GetRecord"} + tapeRefresh + QStringList{"call EndReport"};
    QCOMPARE(report, expected);
}

// Calls itself through press(): a button that opens a window has that window's controls used in
// turn, inside its modal loop, before the walk through the outer window goes on.
void DriverAccessesTest::useEveryControl(QWidget *window)
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // A window whose parent is this one is found among its children too. Comparing window()
        // leaves its controls for the time when it is itself opened.
        if (control->window() != window || !isUserControl(control->objectName()))
            continue;
        // Must come before the visibility check, since a control on a hidden page counts as
        // invisible and would be skipped.
        reveal(control);
        // Checked when the control's turn comes and not up front, because using an earlier control
        // may have enabled or disabled it.
        if (!control->isVisible() || !control->isEnabled())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            if (!edit->isReadOnly())
                typeAndLeave(edit);
        } else if (auto *box = qobject_cast<QComboBox *>(control)) {
            // Takes the second entry where there is one, as the first is often the current choice;
            // a list with a single entry gets that one.
            choose(box, box->count() > 1 ? 1 : 0);
        } else if (auto *check = qobject_cast<QCheckBox *>(control)) {
            QTest::mouseClick(check, Qt::LeftButton);
        } else if (auto *upDown = qobject_cast<ui::UpDown *>(control)) {
            upDown->click(ui::UpDown::Button::Up);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            press(button);
        } else if (auto *grid = qobject_cast<QTableView *>(control)) {
            clickCell(grid, 0, 1);
            clickCell(grid, 0, 2);
        }
    }
}

void DriverAccessesTest::press(QPushButton *button)
{
    const QString name = button->objectName();
    // Closing the window here would take away the controls the walk has yet to reach.
    if (name == QLatin1String("btnClose"))
        return;
    // The names in WindowButtons count only on the main window: btnLenta in the tape window starts
    // a report and opens nothing, so a handler registered for it would wait for some later window.
    const bool onMain = button->window() == m_bench->main.get();
    if ((onMain && WindowButtons.contains(name)) || name == QLatin1String("btnAbout"))
        whenModalShown([this](QWidget *window) { useEveryControl(window); });
    // These buttons ask the user something during the click, so the answer has to be queued first.
    // The empty answers choose no font and no file, which keeps the walk away from real files.
    if (name == QLatin1String("btnInitSettings") || name == QLatin1String("btnResetSettings"))
        m_bench->dialogs.answerMessage(QMessageBox::Yes);
    else if (name == QLatin1String("btnFont"))
        m_bench->dialogs.answerFont(std::nullopt);
    else if (name == QLatin1String("btnLoad"))
        m_bench->dialogs.answerOpenFile(std::nullopt);
    else if (name == QLatin1String("btnSave"))
        m_bench->dialogs.answerSaveFile(std::nullopt);
    QTest::mouseClick(button, Qt::LeftButton);
    // The window manager's part: the window is active again once another closes.
    QWidget *window = button->window();
    // A button may have hidden its own window, and then there is nothing to activate. Otherwise
    // the next control needs an active window, since an edit gets no keyboard focus without one.
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
}

// A misspelt member, even one whose error a window drops, fails here.
void DriverAccessesTest::everyControlNamesOnlyTheDriversMembers()
{
    // Every report has one record.
    driver().onCall(QStringLiteral("BeginReport"),
                    [](FakeAutomationObject &fake) { fake.setCallResult(QStringLiteral("GetRecord"), 0); });
    driver().onCall(QStringLiteral("GetRecord"),
                    [](FakeAutomationObject &fake) { fake.setCallResult(QStringLiteral("GetRecord"), -16); });

    // The main window is enough as a start, because press() leads from its buttons into the other
    // windows.
    useEveryControl(m_bench->main.get());

    QVERIFY(m_bench->dialogs.verify());
    QVERIFY(driver().verify());
    // Guards against an empty success: if the walk missed a window or skipped its buttons, no
    // wrong name would turn up either. Each of these methods must therefore have been called at
    // least once.
    for (const char *method : {"Registration", "GetStatus", "AddDevice", "BeginReport", "GetCaption", "Fiscalization",
                               "BeginAdd", "SetRecord"})
        QVERIFY2(driver().count(Access::Call, QLatin1String(method)) > 0, method);
}

QTEST_MAIN(DriverAccessesTest)
#include "tst_driver_accesses.moc"
