// What every secondary window inherits: locking around commands, the
// refresh-suspended flag, mapped lists, the field handlers' variants, wide
// drop-downs and the loops over the driver's record tables.

#include "BenchFixture.h"
#include "IndexMap.h"
#include "SecondaryWindow.h"
#include "untUtil.h"

#include "automation/Variant.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using testsupport::FakeAutomationObject;
using testsupport::FakeDialogs;
using Access = FakeAutomationObject::Access;

namespace {

// The KKM driver with the sample window's own members.
std::vector<FakeAutomationObject::MemberInfo> sampleDriverMembers()
{
    // Number, Text, Kind and Run come on top of the shared KKM members, so the sample window can
    // bind to plain names. Each entry carries the flags that suit its use below: the three values
    // are read and written as properties, while Run is invoked as a method.
    std::vector<FakeAutomationObject::MemberInfo> members = kkmDriverMembers();
    members.push_back({QStringLiteral("Number"), false, true, true, QMetaType::fromType<int>()});
    members.push_back({QStringLiteral("Text"), false, true, true, QMetaType::fromType<QString>()});
    members.push_back({QStringLiteral("Kind"), false, true, true, QMetaType::fromType<int>()});
    members.push_back({QStringLiteral("Run"), true, false, false, QMetaType::fromType<int>()});
    return members;
}

// The log lines of one full refresh, in order: the four result properties first, then what
// SampleWindow::readProperties asks for. Text is absent because edtText is written from but never
// shown. Many tests compare the log with this list exactly, so a read added to readProperties
// needs its line here too.
const QStringList Refresh{
    QStringLiteral("get ResultCode"), QStringLiteral("get ResultDescription"),
    QStringLiteral("get BadParam"),   QStringLiteral("get BadParamDescription"),
    QStringLiteral("get Number"),     QStringLiteral("get Kind"),
};

// A window of the kind the bench's windows are, with its controls made in
// code: a result panel, a number edit, a text edit, a mapped list, a command
// button and a page control with one control on its page.
class SampleWindow : public SecondaryWindow
{
public:
    // Both steps stand in this body and not in a base constructor, because a virtual call made
    // while SecondaryWindow is still being constructed would not reach the createControls override
    // below. The description comes before the controls; the finished caption is expected to start
    // with DeviceDescription, although createControls sets just the part from the bar on.
    SampleWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                 DriverView::RefreshGuard guard)
        : SecondaryWindow(driver, dialogs, clock, guard, nullptr)
    {
        readDescription();
        buildControls();
    }

    using SecondaryWindow::lockPagesToo;
    using SecondaryWindow::view;
    using SecondaryWindow::widenDropDown;

    // Lets a test look into the window halfway through a refresh.
    std::function<void()> duringRead;
    // Counts entries into readProperties, including one that fails on its first property. The
    // nesting test also uses it to stop its own recursion.
    int reads = 0;

    // These pointers have no value until createControls has run. The controls belong to the window
    // through Qt parentage, btnOnPage by way of its page, so nothing here is deleted by hand.
    QLineEdit *edtNumber;
    QLineEdit *edtText;
    QComboBox *cbKind;
    QPushButton *btnRun;
    QTabWidget *pcPages;
    QPushButton *btnOnPage;
    QLineEdit *edtResultCode;
    QLineEdit *edtBadParam;

    // Item 0 stands for 12 and item 3 for 15, in step with the four texts added to cbKind.
    // Changing the offset or the number of items means changing both places.
    static inline const IndexMap Kinds = IndexMap::offset(12);

protected:
    // The order of creation is part of the contract: commandLocksDirectControlsThenUnlocks expects
    // lockedControls to name the seven direct children in the order they are made here.
    void createControls() override
    {
        setWindowTitle(QStringLiteral(" | Образец"));
        edtNumber = make<QLineEdit>(QStringLiteral("edtNumber"));
        edtText = make<QLineEdit>(QStringLiteral("edtText"));
        cbKind = make<QComboBox>(QStringLiteral("cbKind"));
        cbKind->addItems({QStringLiteral("12 - Первый вид"), QStringLiteral("13 - Второй вид"),
                          QStringLiteral("14 - Третий вид"), QStringLiteral("15 - Четвёртый вид")});
        btnRun = make<QPushButton>(QStringLiteral("btnRun"));
        pcPages = make<QTabWidget>(QStringLiteral("pcPages"));
        // The page starts without a parent and is taken over by addTab. That makes btnOnPage a
        // grandchild or deeper, so it is not among the window's direct children and is not locked
        // by name; it goes grey just because pcPages does.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("page1"));
        btnOnPage = new QPushButton(page);
        btnOnPage->setObjectName(QStringLiteral("btnOnPage"));
        pcPages->addTab(page, QStringLiteral("Страница"));
        edtResultCode = make<QLineEdit>(QStringLiteral("edtResultCode"));
        edtBadParam = make<QLineEdit>(QStringLiteral("edtBadParam"));
        // Hands over the result panel and the bad-parameter edit once the seven direct children
        // exist. The refresh writes the result into the first, for example "(-1) Отказ".
        initWindow(edtResultCode, edtBadParam);

        // The number edit writes on Return as well as on leaving, the text edit on leaving alone.
        // The two also differ in how they take a refused write: exitTextSilently drops the error.
        view().onExitOrEnter(edtNumber, [this] { view().exitWholeNumber(edtNumber, QStringLiteral("Number")); });
        view().onExit(edtText, [this] { view().exitTextSilently(edtText, QStringLiteral("Text")); });
        // The activated signal comes from a choice by the user and not from setCurrentIndex. With
        // currentIndexChanged, showing a value during a refresh would write it straight back to
        // the driver.
        connect(cbKind, &QComboBox::activated, this,
                [this] { view().writeMapped(cbKind, QStringLiteral("Kind"), Kinds); });
        connect(btnRun, &QPushButton::clicked, this, [this] { view().command(QStringLiteral("Run")); });
    }

    // The hook sits between the two reads, so a refresh started from it begins while this one is
    // half done. Text is left out on purpose: Refresh lists no read of it.
    void readProperties() override
    {
        ++reads;
        view().showWholeNumber(edtNumber, QStringLiteral("Number"));
        if (duringRead)
            duringRead();
        view().showMapped(cbKind, QStringLiteral("Kind"), Kinds);
    }

private:
    // The window as parent makes the control a direct child, which the locking works on, and the
    // object name is what the expected lists and failure messages show.
    template <typename T>
    T *make(const QString &name)
    {
        auto *control = new T(this);
        control->setObjectName(name);
        return control;
    }
};

// Logs each enabling and disabling of the watched controls, in order.
class EnabledLog : public QObject
{
public:
    // The log has to live as long as events are wanted from it; Qt drops the filter by itself when
    // the log is destroyed before the controls, as happens at the end of the test using it.
    void watch(const QList<QWidget *> &controls)
    {
        for (QWidget *control : controls)
            control->installEventFilter(this);
    }
    // Returns false so that the control still handles the event itself; returning true would
    // swallow it and leave the control drawn in its former state.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            // The cast holds because watch accepts widgets and nothing else. Qt sends
            // EnabledChange after the state has switched, so isEnabled already gives the new
            // state: a control being locked is logged as "off".
            const auto *control = static_cast<QWidget *>(watched);
            lines << (control->isEnabled() ? QStringLiteral("on ") : QStringLiteral("off ")) + control->objectName();
        }
        return false;
    }
    QStringList lines;
};

QStringList namesOf(const QList<QWidget *> &controls)
{
    QStringList names;
    for (const QWidget *control : controls)
        names << control->objectName();
    return names;
}

} // namespace

// Each test gets a new driver and new dialogs from init and builds its window with makeWindow,
// mostly followed by one action and a comparison of the driver's log. An expected log is typically
// the action's own lines followed by Refresh, which checks both the order of the calls and that
// nothing else was asked.
class WindowBaseTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLocksDirectControlsThenUnlocks();
    void lockCoversPagesWhenAsked();
    void windowGivesItsOwnLockAndUnlockOrder();
    void suspendedFlagKeepsRefreshFromNesting();
    void suspendedFlagIsClearedWhenReadFails();
    void writesUnderSuspendedRefreshMakeNoReads();
    void indexMap_data();
    void indexMap();
    void mappedListShowsAndWrites();
    void silentTextEditDropsWriteError();
    void writeWithoutRefreshReadsNothing();
    void enterRunsExitHandlerAndKeepsFocus();
    void dropDownIsWidenedAgainAfterFontChange();
    void readReport_data();
    void readReport();
    void readReportErrorIsReportedAfterEndReportAndUnlock();
    void addRecords_data();
    void addRecords();
    void windowsAreOwnedInTheirFixedOrder();

private:
    // The window keeps working with m_driver, m_dialogs and m_clock, so it must be gone before
    // cleanup resets them. The tests hold it in a local variable for that reason.
    std::unique_ptr<SampleWindow> makeWindow(DriverView::RefreshGuard guard = DriverView::RefreshGuard::None);

    std::unique_ptr<FakeAutomationObject> m_driver;
    std::unique_ptr<FakeDialogs> m_dialogs;
    FixedClock m_clock;
};

// The locale is global to the process, so cleanup puts the C locale back. DeviceDescription is set
// before a window exists because the window's constructor reads it for the caption, and Kind gets
// 12 so that it matches the first list item; 0 would match none.
void WindowBaseTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_driver = std::make_unique<FakeAutomationObject>(sampleDriverMembers());
    m_dialogs = std::make_unique<FakeDialogs>();
    m_driver->setValue(QStringLiteral("DeviceDescription"), QStringLiteral("ККМ 1"));
    m_driver->setValue(QStringLiteral("Kind"), 12);
}

// Qt Test calls this after a failed test as well, when a box may still be open. The box is closed
// first, while the dialogs and the driver it may depend on are still there.
void WindowBaseTest::cleanup()
{
    closeLeftoverModal();
    m_dialogs.reset();
    m_driver.reset();
    QLocale::setDefault(QLocale::c());
}

// The log is emptied after construction, so the reads made while building the window do not turn
// up in a test's expected lines. Values set on the driver stay.
std::unique_ptr<SampleWindow> WindowBaseTest::makeWindow(DriverView::RefreshGuard guard)
{
    auto window = std::make_unique<SampleWindow>(*m_driver, *m_dialogs, m_clock, guard);
    m_driver->clearLog();
    return window;
}

// Looks at the window from inside the driver's call, the one moment when it is locked, and then
// again after the click has returned.
void WindowBaseTest::commandLocksDirectControlsThenUnlocks()
{
    const auto window = makeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("ККМ 1 | Образец"));
    QCOMPARE(namesOf(window->view().lockedControls()),
             (QStringList{"edtNumber", "edtText", "cbKind", "btnRun", "pcPages", "edtResultCode", "edtBadParam"}));
    window->edtResultCode->setText(QStringLiteral("(0) прежний"));

    // The starting text tells a callback that never ran from a panel that was emptied. Without it
    // an empty panelDuringCall would pass in both cases. The panel gets an old result above for
    // the same purpose: there must be something to empty.
    QStringList disabledDuringCall;
    QString panelDuringCall = QStringLiteral("not called");
    m_driver->onCall(QStringLiteral("Run"), [&](FakeAutomationObject &) {
        for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!control->isEnabled())
                disabledDuringCall << control->objectName();
        panelDuringCall = window->edtResultCode->text();
        // The result is set during the call, so the refresh that follows has to pick it up. A
        // refresh made before the call would leave ResultCode -1 out of the panel, and the log
        // comparison at the end would have the reads in the wrong place.
        m_driver->setValue(QStringLiteral("ResultCode"), -1);
        m_driver->setValue(QStringLiteral("ResultDescription"), QStringLiteral("Отказ"));
    });
    window->btnRun->click();

    QCOMPARE(disabledDuringCall,
             (QStringList{"edtNumber", "edtText", "cbKind", "btnRun", "pcPages", "edtResultCode", "edtBadParam"}));
    QCOMPARE(panelDuringCall, QString());
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
    QCOMPARE(window->edtResultCode->text(), QStringLiteral("(-1) Отказ"));
    QCOMPARE(m_driver->logLines(), QStringList{QStringLiteral("call Run")} + Refresh);
}

// pcPages is itself locked in both halves, so isEnabled on the button would be false each time.
// isEnabledTo disregards pcPages and looks at what lies below it, which shows whether the page was
// disabled in its own right: enabled in the first run, disabled once the page is given to
// lockPagesToo.
void WindowBaseTest::lockCoversPagesWhenAsked()
{
    const auto window = makeWindow();
    bool pageControlEnabled = true;
    m_driver->onCall(QStringLiteral("Run"), [&](FakeAutomationObject &) {
        pageControlEnabled = window->btnOnPage->isEnabledTo(window->pcPages);
    });

    window->btnRun->click();
    QVERIFY(pageControlEnabled);

    window->lockPagesToo({window->pcPages->widget(0)});
    window->btnRun->click();
    QVERIFY(!pageControlEnabled);
    QVERIFY(window->btnOnPage->isEnabled());
}

// The unlock order is deliberately not the reverse of the lock order, which would be edtText,
// cbKind, btnRun, so a window that simply unwound its locking would fail. Each direct child is
// watched, not just the three listed, so a lock that touched another control would add lines to
// the log.
void WindowBaseTest::windowGivesItsOwnLockAndUnlockOrder()
{
    const auto window = makeWindow();
    window->view().setLockedControls({window->btnRun, window->cbKind, window->edtText},
                                     {window->edtText, window->btnRun, window->cbKind});
    // With the emptying switched off, the former result must still stand in the panel while the
    // call runs.
    window->view().setLockEmptiesResultPanel(false);
    window->edtResultCode->setText(QStringLiteral("(0) прежний"));
    EnabledLog log;
    log.watch(window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QString panelDuringCall;
    m_driver->onCall(QStringLiteral("Run"),
                     [&](FakeAutomationObject &) { panelDuringCall = window->edtResultCode->text(); });

    window->btnRun->click();

    QCOMPARE(log.lines,
             (QStringList{"off btnRun", "off cbKind", "off edtText", "on edtText", "on btnRun", "on cbKind"}));
    QCOMPARE(panelDuringCall, QStringLiteral("(0) прежний"));
}

// The hook asks for another refresh while fewer than three reads have begun. Without the guard the
// reads nest as 1, 2, 3 and the third stops the chain; with the flag the inner request is turned
// away and the count stays at 1. The limit of three is what keeps the unguarded case from
// recursing without end.
void WindowBaseTest::suspendedFlagKeepsRefreshFromNesting()
{
    for (const auto guard : {DriverView::RefreshGuard::SuspendedFlag, DriverView::RefreshGuard::None}) {
        const auto window = makeWindow(guard);
        window->duringRead = [&] {
            if (window->reads < 3)
                window->refreshWindow();
        };
        window->refreshWindow();
        QCOMPARE(window->reads, guard == DriverView::RefreshGuard::SuspendedFlag ? 1 : 3);
    }
}

// The flag is set when Number raises in the middle of the refresh. If it were not cleared on the
// way out, the second refresh would be turned away and its log would be empty instead of equal to
// Refresh.
void WindowBaseTest::suspendedFlagIsClearedWhenReadFails()
{
    const auto window = makeWindow(DriverView::RefreshGuard::SuspendedFlag);
    m_driver->throwOn(Access::Get, QStringLiteral("Number"), QStringLiteral("Нет связи"));
    QVERIFY_THROWS_EXCEPTION(std::exception, window->refreshWindow());

    m_driver->clearThrow(Access::Get, QStringLiteral("Number"));
    m_driver->clearLog();
    window->refreshWindow();
    QCOMPARE(m_driver->logLines(), Refresh);
}

// The same exit handlers that normally refresh after a write must leave just their two "set" lines
// here. The later refresh shows that the suspension ends with withRefreshSuspended.
void WindowBaseTest::writesUnderSuspendedRefreshMakeNoReads()
{
    const auto window = makeWindow(DriverView::RefreshGuard::SuspendedFlag);
    window->edtNumber->setText(QStringLiteral("7"));
    window->edtText->setText(QStringLiteral("Строка"));
    window->view().withRefreshSuspended([&] {
        window->view().exitWholeNumber(window->edtNumber, QStringLiteral("Number"));
        window->view().exitTextSilently(window->edtText, QStringLiteral("Text"));
    });
    QCOMPARE(m_driver->logLines(), (QStringList{"set Number=7", "set Text=Строка"}));

    window->refreshWindow();
    // The log still begins with the two writes, so mid(2) steps over them to the reads of this
    // refresh.
    QCOMPARE(m_driver->logLines().mid(2), Refresh);
}

// An item of -1 means that the value has no place in the list. The rows go to the edges: for the
// offset map 15 - 12 = 3 is the last of four items, and 16 - 12 = 4 is already one too many.
void WindowBaseTest::indexMap_data()
{
    QTest::addColumn<bool>("offset");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("value");

    // Offset 12 over four items; the main window's report list 0, 1, 2, 7..11.
    QTest::newRow("offset first") << true << 0 << 12;
    QTest::newRow("offset last") << true << 3 << 15;
    QTest::newRow("offset below") << true << -1 << 11;
    QTest::newRow("offset above") << true << -1 << 16;
    // Subtracting 12 from the smallest int does not fit in an int, so this row demands -1 for a
    // value where a plain subtraction would overflow.
    QTest::newRow("offset far below") << true << -1 << std::numeric_limits<int>::min();
    QTest::newRow("table start") << false << 2 << 2;
    // Value 7 stands at position 3 because the table skips 3 to 6. Its neighbour below tries 5,
    // which lies between the smallest and the largest value and still has no item.
    QTest::newRow("table after gap") << false << 3 << 7;
    QTest::newRow("table end") << false << 7 << 11;
    QTest::newRow("table gap") << false << -1 << 5;
    QTest::newRow("table beyond") << false << -1 << 12;
}

// The way back through valueOf is tried just for real items, since -1 stands for no item and has
// no value to return. The item counts, 4 and 8, match the ranges the rows were written for.
void WindowBaseTest::indexMap()
{
    QFETCH(bool, offset);
    QFETCH(int, item);
    QFETCH(int, value);
    const IndexMap map = offset ? IndexMap::offset(12) : IndexMap::table({0, 1, 2, 7, 8, 9, 10, 11});
    const int itemCount = offset ? 4 : 8;

    QCOMPARE(map.itemOf(value, itemCount), item);
    if (item >= 0)
        QCOMPARE(map.valueOf(item), value);
}

// Kind 14 selects item 14 - 12 = 2. Kind 20 would be item 8 of a list of four, so the selection
// must be cleared and not left on the former item, which would show a value the driver does not
// have. Choosing item 3 goes the other way and writes 12 + 3 = 15.
void WindowBaseTest::mappedListShowsAndWrites()
{
    const auto window = makeWindow();
    m_driver->setValue(QStringLiteral("Kind"), 14);
    window->refreshWindow();
    QCOMPARE(window->cbKind->currentIndex(), 2);

    m_driver->setValue(QStringLiteral("Kind"), 20);
    window->refreshWindow();
    QCOMPARE(window->cbKind->currentIndex(), -1);

    m_driver->clearLog();
    choose(window->cbKind, 3);
    QCOMPARE(m_driver->logLines(), QStringList{QStringLiteral("set Kind=15")} + Refresh);
}

// The fake does not log an access that raises, so a log equal to Refresh means that the write
// failed and the window read its values again all the same. The prompt count shows that the error
// was not put to the user.
void WindowBaseTest::silentTextEditDropsWriteError()
{
    const auto window = makeWindow();
    m_driver->throwOn(Access::Set, QStringLiteral("Text"), QStringLiteral("Недопустимое значение"));
    window->edtText->setText(QStringLiteral("Строка"));
    window->view().exitTextSilently(window->edtText, QStringLiteral("Text"));

    QCOMPARE(m_dialogs->prompts().size(), 0);
    QCOMPARE(m_driver->logLines(), Refresh);
}

void WindowBaseTest::writeWithoutRefreshReadsNothing()
{
    const auto window = makeWindow();
    window->view().writeWithoutRefresh(QStringLiteral("Kind"), 13);
    QCOMPARE(m_driver->logLines(), QStringList{QStringLiteral("set Kind=13")});
}

// A widget has the focus only in an active window, hence the activation and the wait. The log is
// cleared after that, so that reads caused by showing the window do not count. Exactly one write
// is expected: Return must not lead to a second one through a loss of focus.
void WindowBaseTest::enterRunsExitHandlerAndKeepsFocus()
{
    const auto window = makeWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    window->edtNumber->setFocus();
    QTRY_VERIFY(window->edtNumber->hasFocus());
    m_driver->clearLog();

    window->edtNumber->clear();
    QTest::keyClicks(window->edtNumber, QStringLiteral("42"));
    QTest::keyClick(window->edtNumber, Qt::Key_Return);

    QCOMPARE(m_driver->logLines(), QStringList{QStringLiteral("set Number=42")} + Refresh);
    QVERIFY(window->edtNumber->hasFocus());
    window->hide();
}

// The first width is exactly the 210 asked for. The added item of 80 letters needs fewer than
// three pixels a letter to pass that, so the width must grow when the font is applied again.
void WindowBaseTest::dropDownIsWidenedAgainAfterFontChange()
{
    const auto window = makeWindow();
    window->widenDropDown(window->cbKind, 210);
    QCOMPARE(window->cbKind->view()->minimumWidth(), 210);

    // A font change widens again, never narrower than the longest item.
    window->cbKind->addItem(QString(80, QLatin1Char('W')));
    window->applyBenchFont(BenchFont());
    QVERIFY2(window->cbKind->view()->minimumWidth() > 210,
             qPrintable(QString::number(window->cbKind->view()->minimumWidth())));
}

// The calls column holds writes and method calls without the reads, and seen holds what the two
// callbacks noted. A refused BeginReport must lead to neither GetRecord nor EndReport, whereas a
// report that was begun is ended even when it is empty.
void WindowBaseTest::readReport_data()
{
    QTest::addColumn<int>("beginResult");
    QTest::addColumn<int>("records");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("refused") << -16 << 0 << QStringList{"set ReportType=17", "call BeginReport"} << QStringList{};
    QTest::newRow("empty") << 0 << 0
                           << QStringList{"set ReportType=17", "call BeginReport", "call GetRecord", "call EndReport"}
                           << QStringList{"started"};
    // Three records take four GetRecord calls, since the end is known only from the one that
    // fails.
    QTest::newRow("three records") << 0 << 3 << QStringList{"set ReportType=17", "call BeginReport", "call GetRecord",
                                                            "call GetRecord",    "call GetRecord",   "call GetRecord",
                                                            "call EndReport"}
                                   << QStringList{"started", "record 1", "record 2", "record 3"};
}

void WindowBaseTest::readReport()
{
    QFETCH(int, beginResult);
    QFETCH(int, records);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, seen);
    const auto window = makeWindow();
    m_driver->setCallResult(QStringLiteral("BeginReport"), beginResult);
    int left = records;
    // The callback sets the answer for the call in progress. With three records, left goes 3, 2, 1
    // and gives 0 each time; the fourth call finds 0 and gets -16, which ends the loop.
    m_driver->onCall(QStringLiteral("GetRecord"), [&](FakeAutomationObject &fake) {
        fake.setCallResult(QStringLiteral("GetRecord"), left-- > 0 ? 0 : -16);
    });
    QStringList events;
    int record = 0;

    bool read = false;
    window->view().command([&] {
        read = window->view().readReport(
            17, [&] { events << QStringLiteral("started"); },
            [&] { events << QStringLiteral("record %1").arg(++record); });
    });

    // The return value says whether the report was begun, not whether it held records: the empty
    // row expects true.
    QCOMPARE(read, beginResult == 0);
    QCOMPARE(events, seen);
    QCOMPARE(m_driver->logLines({Access::Set, Access::Call}), calls);
    // Each ending refreshes before EndReport, so the panel shows the call
    // that ended the loop; the command refreshes once more.
    const QStringList lines = m_driver->logLines();
    // The refused row never calls EndReport, so the search gives -1 and the check before it is
    // skipped. In the other rows the lines directly before EndReport must be one complete refresh.
    const qsizetype end = lines.indexOf(QStringLiteral("call EndReport"));
    if (end >= 0)
        QCOMPARE(lines.mid(end - Refresh.size(), Refresh.size()), Refresh);
    QCOMPARE(lines.mid(lines.size() - Refresh.size()), Refresh);
}

// The window is made here and not by makeWindow because it needs ObservedDialogs, which allow a
// look at the window and the log at the moment the message is up.
void WindowBaseTest::readReportErrorIsReportedAfterEndReportAndUnlock()
{
    ObservedDialogs dialogs;
    SampleWindow window(*m_driver, dialogs, m_clock, DriverView::RefreshGuard::None);
    m_driver->throwOn(Access::Call, QStringLiteral("GetRecord"), QStringLiteral("Связь потеряна"));
    // The answer is given in advance, since the message is shown from within the call to locked
    // and the test gets no turn until that returns.
    dialogs.answerMessage(QMessageBox::Ok);
    bool unlockedWhenReported = false;
    QStringList callsWhenReported;
    const auto observing = dialogs.whileMessageShown([&](const QString &) {
        unlockedWhenReported = window.btnRun->isEnabled();
        callsWhenReported = m_driver->logLines({Access::Call});
    });
    m_driver->clearLog();

    window.view().locked([&] {
        window.view().readReport(
            std::nullopt, [] {}, [] {});
    });

    // Both observations keep their starting values if no message appears, so these checks also
    // fail when the error is lost. By the time the user sees the text, the controls must be free
    // and the report closed on the driver.
    QVERIFY(unlockedWhenReported);
    // The raising GetRecord is not logged.
    QCOMPARE(callsWhenReported, (QStringList{"call BeginReport", "call EndReport"}));
    QCOMPARE(dialogs.prompts().size(), 1);
    QCOMPARE(dialogs.prompts().at(0).text, QStringLiteral("Связь потеряна"));
}

// The rows differ in how a batch ends: a refused BeginAdd calls neither EndAdd nor ClearOutput, a
// complete batch calls EndAdd, and a failure on the way calls ClearOutput in its place. Record
// indexes start at 0, so failingRecord 1 is the second of three.
void WindowBaseTest::addRecords_data()
{
    QTest::addColumn<int>("beginResult");
    QTest::addColumn<int>("failingRecord"); // -1: none
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("refused") << -29 << -1 << false << QStringList{"set RecordType=1", "call BeginAdd"};
    QTest::newRow("all three") << 0 << -1 << false
                               << QStringList{"set RecordType=1", "call BeginAdd",  "set Number=0",
                                              "call SetRecord",   "set Number=1",   "call SetRecord",
                                              "set Number=2",     "call SetRecord", "call EndAdd"};
    QTest::newRow("second refused") << 0 << 1 << false
                                    << QStringList{"set RecordType=1", "call BeginAdd", "set Number=0",
                                                   "call SetRecord",   "set Number=1",  "call SetRecord",
                                                   "call ClearOutput"};
    // The error is raised after Number is written and before SetRecord, so this row has one
    // SetRecord fewer than the one above. Record 2 must not be started in either.
    QTest::newRow("second raises") << 0 << 1 << true
                                   << QStringList{"set RecordType=1", "call BeginAdd", "set Number=0",
                                                  "call SetRecord",   "set Number=1",  "call ClearOutput"};
}

void WindowBaseTest::addRecords()
{
    QFETCH(int, beginResult);
    QFETCH(int, failingRecord);
    QFETCH(bool, throws);
    QFETCH(QStringList, calls);
    const auto window = makeWindow();
    m_driver->setCallResult(QStringLiteral("BeginAdd"), beginResult);

    bool added = true;
    window->view().command([&] {
        // The first argument ends up in RecordType and the second is the number of records. The
        // callback's false and its exception are two ways to stop the batch, and both must make
        // addRecords return false.
        added = window->view().addRecords(1, 3, [&](int index) {
            m_driver->setProperty(QStringLiteral("Number"), index);
            if (throws && index == failingRecord)
                throw automation::AutomationError(QStringLiteral("Связь потеряна"));
            const int result = automation::toInt32(m_driver->call(QStringLiteral("SetRecord")));
            return result == 0 && index != failingRecord;
        });
    });

    QCOMPARE(added, beginResult == 0 && failingRecord < 0);
    QCOMPARE(m_driver->logLines({Access::Set, Access::Call}), calls);
    // This holds for the raising row too: addRecords turns the error into its return value and
    // shows no box.
    QCOMPARE(m_dialogs->prompts().size(), 0);
    // The batch ends with a refresh before ClearOutput or after EndAdd.
    const QStringList lines = m_driver->logLines();
    // At most one of the two endings is in the log, and in the refused row neither is; a position
    // of -1 skips the check that does not apply.
    const qsizetype clear = lines.indexOf(QStringLiteral("call ClearOutput"));
    if (clear >= 0)
        QCOMPARE(lines.mid(clear - Refresh.size(), Refresh.size()), Refresh);
    const qsizetype end = lines.indexOf(QStringLiteral("call EndAdd"));
    if (end >= 0)
        QCOMPARE(lines.mid(end + 1, Refresh.size()), Refresh);
}

// Qt lists children in the order they were added, so this pins the order in which the windows come
// to belong to the main window. The cast passes over its other children, and what is collected are
// object names, not captions.
void WindowBaseTest::windowsAreOwnedInTheirFixedOrder()
{
    Bench bench;
    QVERIFY(bench.start());
    QStringList captions;
    for (QObject *child : bench.main->children())
        if (auto *window = qobject_cast<SecondaryWindow *>(child))
            captions << window->objectName();
    QCOMPARE(captions,
             (QStringList{"frmStatus", "frmDevices", "frmProgramming", "frmLenta", "frmFiscal", "frmRoute", "frmPLU",
                          "frmOrder"}));
}

QTEST_MAIN(WindowBaseTest)
#include "tst_window_base.moc"
