// The main window over a fake driver: the shared mechanics of every bench
// window (result panel, field bindings, locking around commands, errors)
// and the main window's own commands, confirmations, lists and doors.

#include "BenchFixture.h"
#include "untMain.h"

#include "ui/Application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

using testsupport::FakeAutomationObject;
using testsupport::FakeDialogs;
using Access = FakeAutomationObject::Access;

namespace {

// Filter for logLines that hides reads. A refresh of the window normally only reads, so what is
// left is what the user's action itself wrote or called, in order.
const QList<Access> WritesAndCalls{Access::Set, Access::Call};

// The reads of one refresh of the main window, in order.
const QStringList MainRefresh{
    QStringLiteral("get ResultCode"),
    QStringLiteral("get ResultDescription"),
    QStringLiteral("get BadParam"),
    QStringLiteral("get BadParamDescription"),
    QStringLiteral("get Name"),
    QStringLiteral("get Caption"),
    QStringLiteral("get RouteCode"),
    QStringLiteral("get Summ"),
    QStringLiteral("get Percents"),
    QStringLiteral("get Department"),
    QStringLiteral("get Price"),
    QStringLiteral("get Quantity"),
    QStringLiteral("get TypeClose"),
    QStringLiteral("get Destination"),
    QStringLiteral("get Mode"),
    QStringLiteral("get Mode"),
    QStringLiteral("get Password"),
    QStringLiteral("get DisableParamWindow"),
    QStringLiteral("get DisablePasswordSettings"),
    QStringLiteral("get LockDevices"),
    QStringLiteral("get DeviceEnabled"),
    QStringLiteral("get ReportType"),
    QStringLiteral("get TestMode"),
    QStringLiteral("get EnableCheckSumm"),
};

// Button texts may carry an ampersand that marks the shortcut letter, which would break a
// comparison: "&Да" becomes "Да". The text is taken by value because remove() edits it in place.
QString withoutMnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

// Each test works the window as a user would, finding controls by object name, and then compares
// three things: the access log of the fake driver, the texts shown, and the prompts recorded by
// the fake dialogs. Qt Test runs the private slots. A slot ending in _data supplies the rows for
// the slot of the same name, and init() and cleanup() run around each row, so no row sees the log
// or window of another.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refreshReadsInOrder();
    void resultPanel_data();
    void resultPanel();
    void badNumbersAreDroppedSilently_data();
    void badNumbersAreDroppedSilently();
    void leavingAnUnchangedEditWritesOnce();
    void textWriteErrorIsReportedWithoutRefresh();
    void commandLocksWithoutRunningExitHandlers();
    void errorInCommandLeavesWindowRefreshedAndUnlocked();
    void typedValueReachesDriverBeforeCommand();
    void plainCommands_data();
    void plainCommands();
    void setModeConfirmsOnlyModeFive_data();
    void setModeConfirmsOnlyModeFive();
    void confirmedCommands_data();
    void confirmedCommands();
    void reportTypeItemsWriteMappedValues_data();
    void reportTypeItemsWriteMappedValues();
    void reportTypeFromDriver_data();
    void reportTypeFromDriver();
    void unofferedModeIsReset();
    void switchesAndFlags_data();
    void switchesAndFlags();
    void propertiesDialogThenRefresh();
    void propertiesErrorSkipsRefresh();
    void secondaryWindowClosingRefreshesMain_data();
    void secondaryWindowClosingRefreshesMain();
    void windowShape();
    void messageBoxSpeaksRussian();

private:
    template <typename T>
    T *find(const QString &name) const
    {
        // Looks the control up by object name in the current bench, so renaming a control in the
        // window breaks the tests that name it.
        return m_bench->find<T>(name);
    }
    // Refers into the current bench. A reference kept across a replacement of m_bench would
    // dangle, so the tests call this anew each time.
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void leave(QLineEdit *edit);
    void type(QLineEdit *edit, const QString &text);

    // Owns the window, the fake driver and the fake dialogs of one test row. It is made in init()
    // and dropped in cleanup(). secondaryWindowClosingRefreshesMain() swaps in a bench of its own.
    std::unique_ptr<Bench> m_bench;
};

void MainWindowTest::initTestCase()
{
    // Runs once, before the first test. QTEST_MAIN has already created the application, but
    // instance() returns it as the core type, hence the cast. messageBoxSpeaksRussian() depends on
    // this translation.
    QVERIFY(ui::installRussianTranslation(*qobject_cast<QApplication *>(QCoreApplication::instance())));
}

void MainWindowTest::init()
{
    // The expected texts use a decimal comma, such as "43,2", so the locale has to be in place
    // before the window first formats its numbers.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->startShown());
    // Start-up has already talked to the driver. Clearing the log here lets the tests compare the
    // whole log with what their own action caused.
    driver().clearLog();
}

// Runs after a failed row too. A modal window left open by the failure is closed first, while the
// bench that owns its parent still exists, and the locale is put back because a row may have
// changed it.
void MainWindowTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

// Takes the focus into the edit and out again, which is what makes the window write the edit's
// text to the driver. The focus is moved to the button by setFocus() and not by a click, so no
// command runs. The waits let the focus events be delivered before the test goes on.
void MainWindowTest::leave(QLineEdit *edit)
{
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    find<QPushButton>(QStringLiteral("btnProperties"))->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
}

// Replaces the text by real key presses, with the old text selected so that the first key
// overwrites it. The focus stays in the edit, so nothing has been written yet: the caller decides
// what moves the focus away.
void MainWindowTest::type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Compares the unfiltered log, so it also proves that a refresh writes nothing when the driver
// holds values the window offers. Other tests rely on this list to recognise exactly one refresh.
void MainWindowTest::refreshReadsInOrder()
{
    m_bench->main->refreshWindow();
    QCOMPARE(driver().logLines(), MainRefresh);
}

void MainWindowTest::resultPanel_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("resultText");

    QTest::newRow("rejected") << -1 << QStringLiteral("D") << QStringLiteral("(-1) D");
    QTest::newRow("success") << 0 << QStringLiteral("Ошибок нет") << QStringLiteral("(0) Ошибок нет");
}

// The panel shows a code and its text as "(code) text": -1 with "D" gives "(-1) D". The bad
// parameter is shown in the same form, and for the successful code 0 as well.
void MainWindowTest::resultPanel()
{
    QFETCH(int, code);
    QFETCH(QString, description);
    QFETCH(QString, resultText);
    // The values are set from inside the call, so they can reach the panel only if the window
    // reads the result after the command has run.
    driver().onCall(QStringLiteral("Beep"), [&](FakeAutomationObject &d) {
        d.setValue(QStringLiteral("ResultCode"), code);
        d.setValue(QStringLiteral("ResultDescription"), description);
        d.setValue(QStringLiteral("BadParam"), 3);
        d.setValue(QStringLiteral("BadParamDescription"), QStringLiteral("Цена"));
    });

    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnBeep")), Qt::LeftButton);

    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), resultText);
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtBadParam"))->text(), QStringLiteral("(3) Цена"));
}

// Each row pairs a locale with a text that must not be taken for a number. The last column is what
// the edit shows afterwards: the refresh brings back the driver's value, so "4.5" typed over the
// price turns into "43,2" again. The group separator row makes sure that "1,000" is not accepted
// as 1000.
void MainWindowTest::badNumbersAreDroppedSilently_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAfter");

    const QLocale comma(QLocale::Russian, QLocale::Russia);
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("digit and letter in a whole number") << QStringLiteral("edtRouteCode") << QStringLiteral("RouteCode")
                                                        << comma << QStringLiteral("1a") << QStringLiteral("24");
    QTest::newRow("comma under a point locale") << QStringLiteral("edtQuantity") << QStringLiteral("Quantity") << point
                                                << QStringLiteral("1,5") << QStringLiteral("2");
    QTest::newRow("point under a comma locale") << QStringLiteral("edtPrice") << QStringLiteral("Price") << comma
                                                << QStringLiteral("4.5") << QStringLiteral("43,2");
    QTest::newRow("group separator") << QStringLiteral("edtSumm") << QStringLiteral("Summ") << point
                                     << QStringLiteral("1,000") << QStringLiteral("102");
    // Timeout is absent from the reads of a refresh, so nothing replaces the bad text and "ab"
    // stays in the edit.
    QTest::newRow("timeout is not read back, the text stays")
        << QStringLiteral("edtTimeout") << QStringLiteral("Timeout") << comma << QStringLiteral("ab")
        << QStringLiteral("ab");
}

void MainWindowTest::badNumbersAreDroppedSilently()
{
    QFETCH(QString, edit);
    QFETCH(QString, property);
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QString, shownAfter);
    // Set after the bench was built under the Russian locale, so the window has to use the locale
    // in force when it parses and shows a number. cleanup() restores the default.
    QLocale::setDefault(locale);
    auto *field = find<QLineEdit>(edit);

    type(field, typed);
    leave(field);

    // Nothing was written, yet a refresh still ran and no question or error appeared. All three
    // together are what "silently" means here.
    QCOMPARE(driver().count(Access::Set, property), 0);
    QVERIFY(driver().logLines().contains(QStringLiteral("get ResultCode")));
    QCOMPARE(field->text(), shownAfter);
    QVERIFY(m_bench->dialogs.prompts().isEmpty());
}

// Leaving an edit writes its text even if nobody changed it. The two filtered views of the log
// show one write and one full refresh, so a second write or a second refresh would fail the test.
void MainWindowTest::leavingAnUnchangedEditWritesOnce()
{
    leave(find<QLineEdit>(QStringLiteral("edtSumm")));
    QCOMPARE(driver().logLines(WritesAndCalls), QStringList{QStringLiteral("set Summ=102")});
    QCOMPARE(driver().logLines(QList<Access>{Access::Get}), MainRefresh);
}

void MainWindowTest::textWriteErrorIsReportedWithoutRefresh()
{
    // The driver refuses the write itself. Unlike a bad number, which the window drops on its own,
    // this error has to reach the user.
    driver().throwOn(Access::Set, QStringLiteral("Name"), QStringLiteral("Строка слишком длинная"));
    // The answer must be queued before the action, because the fake dialogs fail on a prompt that
    // nobody expects.
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    leave(find<QLineEdit>(QStringLiteral("edtName")));

    const FakeDialogs::Prompt &prompt = m_bench->dialogs.prompts().constFirst();
    QCOMPARE(prompt.text, QStringLiteral("Строка слишком длинная"));
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    // An empty log means that no refresh followed the error. It also relies on the fake logging
    // nothing for an access that throws.
    QVERIFY(driver().logLines().isEmpty());
}

// Disabling a focused control takes the focus from it, which looks just like the user leaving the
// edit. The price is typed but not left, so a lock that let the exit handler run would show up as
// "set Price=7" before the call.
void MainWindowTest::commandLocksWithoutRunningExitHandlers()
{
    auto *price = find<QLineEdit>(QStringLiteral("edtPrice"));
    type(price, QStringLiteral("7"));
    bool lockedDuringCall = false;
    // The state is sampled during the call, since before and after it the window is unlocked. The
    // two result fields must be empty by then, so that an old result is not taken for that of the
    // running command.
    driver().onCall(QStringLiteral("Beep"), [&](FakeAutomationObject &) {
        lockedDuringCall = !find<QTabWidget>(QStringLiteral("pcMain"))->isEnabled()
            && !find<QPushButton>(QStringLiteral("btnOpenDrawer"))->isEnabled()
            && !find<QPushButton>(QStringLiteral("btnClose"))->isEnabled()
            && !find<QComboBox>(QStringLiteral("cbMode"))->isEnabled()
            && find<QLineEdit>(QStringLiteral("edtResultCode"))->text().isEmpty()
            && find<QLineEdit>(QStringLiteral("edtBadParam"))->text().isEmpty();
    });

    // A click that does not take the focus: the lock itself moves it away
    // from the edit, which must not write the edit's text.
    find<QPushButton>(QStringLiteral("btnBeep"))->click();

    QVERIFY(lockedDuringCall);
    QCOMPARE(driver().logLines(WritesAndCalls), QStringList{QStringLiteral("call Beep")});
    // Controls are picked by the prefixes of their object names. The lower bound on their number
    // keeps the loop below from passing on an empty list if the names or the pattern change.
    const QList<QWidget *> controls
        = m_bench->main->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^(btn|edt|cb|chk|pc|lbl)")));
    QVERIFY(controls.size() > 80);
    for (QWidget *control : controls)
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
}

// Fixes the order after a failed call: refresh, unlock, and only then the message. The log and the
// enabled state are captured while the box is up, because after it closes the order can no longer
// be told.
void MainWindowTest::errorInCommandLeavesWindowRefreshedAndUnlocked()
{
    driver().throwOn(Access::Call, QStringLiteral("Beep"), QStringLiteral("Сбой вызова"));
    QStringList logAtBox;
    bool enabledAtBox = false;
    const auto observing = m_bench->dialogs.whileMessageShown([&](const QString &) {
        logAtBox = driver().logLines();
        enabledAtBox = find<QPushButton>(QStringLiteral("btnBeep"))->isEnabled()
            && find<QTabWidget>(QStringLiteral("pcMain"))->isEnabled();
    });
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnBeep")), Qt::LeftButton);

    // The failed call has no line of its own, as the fake does not log an access that throws, so
    // the log is exactly one refresh.
    QCOMPARE(logAtBox, MainRefresh);
    QVERIFY(enabledAtBox);
    const FakeDialogs::Prompt &prompt = m_bench->dialogs.prompts().constFirst();
    QCOMPARE(prompt.text, QStringLiteral("Сбой вызова"));
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// The counterpart of commandLocksWithoutRunningExitHandlers(): a real mouse click takes the focus
// before the command starts, so the edit is left in the usual way. "5,5" is parsed with the comma
// and reaches the driver as 5.5 ahead of the call.
void MainWindowTest::typedValueReachesDriverBeforeCommand()
{
    type(find<QLineEdit>(QStringLiteral("edtPrice")), QStringLiteral("5,5"));
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnRegistration")), Qt::LeftButton);

    QCOMPARE(driver().logLines(WritesAndCalls),
             QStringList({QStringLiteral("set Price=5.5"), QStringLiteral("call Registration")}));
}

// Maps each button to the driver method it calls, grouped by the tab it sits on. The button's name
// doubles as the row name, so a failure points straight at it. A new command belongs in the table
// of its own tab.
void MainWindowTest::plainCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("page");

    const std::pair<const char *, const char *> page1[] = {
        {"btnRegistration", "Registration"},
        {"btnStorno", "Storno"},
        {"btnAnnulate", "Annulate"},
        {"btnReturn", "Return"},
        {"btnCashIncome", "CashIncome"},
        {"btnCashOutcome", "CashOutcome"},
        {"btnPercentsDiscount", "PercentsDiscount"},
        {"btnPercentsCharge", "PercentsCharge"},
        {"btnSummDiscount", "SummDiscount"},
        {"btnSummCharge", "SummCharge"},
        {"btnPrintString", "PrintString"},
        {"btnPrinterWrite", "PrinterWrite"},
        {"btnCloseCheck", "CloseCheck"},
        {"btnDelivery", "Delivery"},
        {"btnDisplayDraw", "DisplayDraw"},
        {"btnDisplayWrite", "DisplayWrite"},
        {"btnCancelCheck", "CancelCheck"},
        {"btnResetChargeDiscount", "ResetChargeDiscount"},
        {"btnInputRoute", "InputRoute"},
        {"btnBeep", "Beep"},
        {"btnReport", "Report"},
    };
    const std::pair<const char *, const char *> page2[] = {
        {"btnOpenDrawer", "OpenDrawer"},     {"btnSubResult", "SubResult"},
        {"btnLockKeyboard", "LockKeyboard"}, {"btnUnlockKeyboard", "UnlockKeyboard"},
        {"btnPrintHeader", "PrintHeader"},   {"btnPrintFooter", "PrintFooter"},
        {"btnFullCut", "FullCut"},           {"btnPartialCut", "PartialCut"},
        {"btnTestDevice", "TestDevice"},     {"btnResetSummary", "ResetSummary"},
    };
    for (const auto &[button, method] : page1)
        QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(method) << 0;
    for (const auto &[button, method] : page2)
        QTest::newRow(button) << QString::fromLatin1(button) << QString::fromLatin1(method) << 1;
}

void MainWindowTest::plainCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(int, page);
    // The button's tab has to be in front for the mouse click to reach it. Changing the tab must
    // not touch the driver, as the log is compared whole below.
    find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(page);
    bool lockedDuringCall = false;
    // Sampled from inside the call: the button that started the command must itself be locked,
    // which keeps a second click from starting it again.
    driver().onCall(method,
                    [&](FakeAutomationObject &) { lockedDuringCall = !find<QPushButton>(button)->isEnabled(); });

    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);

    // No prompt (the fake fails on one), the call, then one refresh.
    QCOMPARE(driver().logLines(), QStringList{QStringLiteral("call ") + method} + MainRefresh);
    QVERIFY(lockedDuringCall);
    QVERIFY(find<QPushButton>(button)->isEnabled());
}

void MainWindowTest::setModeConfirmsOnlyModeFive_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<bool>("runs");

    QTest::newRow("tax inspector, no") << 5 << int(QMessageBox::No) << false;
    QTest::newRow("tax inspector, yes") << 5 << int(QMessageBox::Yes) << true;
    // For these modes no answer is queued, so a question would make the fake dialogs fail the row.
    for (int mode : {0, 1, 2, 3, 4})
        QTest::addRow("mode %d", mode) << mode << 0 << true;
}

void MainWindowTest::setModeConfirmsOnlyModeFive()
{
    QFETCH(int, mode);
    QFETCH(int, answer);
    QFETCH(bool, runs);
    auto *result = find<QLineEdit>(QStringLiteral("edtResultCode"));
    // Choosing the item writes Mode at once, while btnSetMode makes the driver switch to it. The
    // log is cleared in between so that the checks below see the second step alone.
    choose(find<QComboBox>(QStringLiteral("cbMode")), mode);
    QCOMPARE(driver().lastWritten(QStringLiteral("Mode")), QVariant(mode));
    driver().clearLog();
    // A marker that a refresh would overwrite with the driver's result. If it survives, the
    // refused command left the window untouched.
    result->setText(QStringLiteral("unchanged"));
    if (answer)
        m_bench->dialogs.answerMessage(QMessageBox::StandardButton(answer));

    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnSetMode")), Qt::LeftButton);

    if (answer) {
        const FakeDialogs::Prompt &prompt = m_bench->dialogs.prompts().constFirst();
        QCOMPARE(prompt.text, QStringLiteral("Вы подтверждаете переход в режим налогового инспектора?"));
        QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
        QCOMPARE(prompt.icon, QMessageBox::Warning);
        QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(prompt.defaultButton, QMessageBox::No);
    }
    // After "yes", or when there was no question, SetMode is called and the refresh replaces the
    // marker. After "no" the whole log is one read of Mode, the read by which the window decides
    // whether to ask.
    if (runs) {
        QCOMPARE(driver().logLines(WritesAndCalls), QStringList{QStringLiteral("call SetMode")});
        QVERIFY(result->text() != QStringLiteral("unchanged"));
    } else {
        QCOMPARE(driver().logLines(), QStringList{QStringLiteral("get Mode")});
        QCOMPARE(result->text(), QStringLiteral("unchanged"));
    }
}

void MainWindowTest::confirmedCommands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");

    // Two commands with two answers each give four rows. The answer is stored as int to match the
    // column type and turned back into a button by the test.
    for (int answer : {int(QMessageBox::Yes), int(QMessageBox::No)}) {
        const char *said = answer == QMessageBox::Yes ? "yes" : "no";
        QTest::addRow("InitSettings, %s", said)
            << QStringLiteral("btnInitSettings") << QStringLiteral("InitSettings")
            << QStringLiteral("Вы подтверждаете инициализацию таблиц ККМ?") << answer;
        QTest::addRow("ResetSettings, %s", said)
            << QStringLiteral("btnResetSettings") << QStringLiteral("ResetSettings")
            << QStringLiteral("Вы подтверждаете технологическое обнуление ККМ?") << answer;
    }
}

void MainWindowTest::confirmedCommands()
{
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QString, question);
    QFETCH(int, answer);
    find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(1);
    m_bench->dialogs.answerMessage(QMessageBox::StandardButton(answer));

    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);

    const FakeDialogs::Prompt &prompt = m_bench->dialogs.prompts().constFirst();
    QCOMPARE(prompt.text, question);
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.icon, QMessageBox::Warning);
    QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(prompt.defaultButton, QMessageBox::No);
    // Unlike the mode change, these commands ask without reading anything first, so a refusal
    // leaves the log completely empty.
    if (answer == QMessageBox::Yes)
        QCOMPARE(driver().logLines(), QStringList{QStringLiteral("call ") + method} + MainRefresh);
    else
        QVERIFY(driver().logLines().isEmpty());
}

// The position in the list and the driver's value differ, because some report types are not
// offered: item 3 stands for type 7 and item 7 for type 11.
void MainWindowTest::reportTypeItemsWriteMappedValues_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("reportType");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << 0 << QStringLiteral("0 - Гашение контрольной ленты");
    QTest::newRow("2") << 2 << 2 << QStringLiteral("2 - X-отчёт \"суточный\"");
    QTest::newRow("7") << 3 << 7 << QStringLiteral("7 - Отчёт по секциям");
    QTest::newRow("11") << 7 << 11 << QStringLiteral("11 - Отчет количеств");
}

void MainWindowTest::reportTypeItemsWriteMappedValues()
{
    QFETCH(int, item);
    QFETCH(int, reportType);
    QFETCH(QString, text);
    auto *box = find<QComboBox>(QStringLiteral("cbReportType"));
    // Ties the index to the report it is meant to be, so a reordered list fails here with a clear
    // message and not as a wrong number in the log.
    QCOMPARE(box->itemText(item), text);

    choose(box, item);

    QCOMPARE(driver().logLines(WritesAndCalls), QStringList{QStringLiteral("set ReportType=%1").arg(reportType)});
    // The refresh after the write has to turn the driver's value back into the same item, so both
    // directions of the mapping agree: item 3 writes 7, and 7 is shown as item 3.
    QCOMPARE(box->currentIndex(), item);
}

// The reverse mapping, from the driver's value to the item: 9 is shown as item 5. Values without
// an item, such as 5, 12 or -1, fall back to type 1.
void MainWindowTest::reportTypeFromDriver_data()
{
    QTest::addColumn<int>("reportType");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("reset");

    QTest::newRow("2") << 2 << 2 << false;
    QTest::newRow("9") << 9 << 5 << false;
    QTest::newRow("5 is not offered") << 5 << 1 << true;
    QTest::newRow("12 is not offered") << 12 << 1 << true;
    QTest::newRow("negative") << -1 << 1 << true;
}

void MainWindowTest::reportTypeFromDriver()
{
    QFETCH(int, reportType);
    QFETCH(int, item);
    QFETCH(bool, reset);
    // setValue() changes the fake directly and leaves no line in the log, so any write found below
    // was made by the window.
    driver().setValue(QStringLiteral("ReportType"), reportType);

    m_bench->main->refreshWindow();

    auto *box = find<QComboBox>(QStringLiteral("cbReportType"));
    QCOMPARE(box->currentIndex(), item);
    // For a value that is not offered the refresh also writes 1 back, so the driver and the list
    // do not disagree. An offered value is shown without a write.
    QCOMPARE(driver().logLines(WritesAndCalls),
             reset ? QStringList{QStringLiteral("set ReportType=1")} : QStringList());
    if (reset)
        QCOMPARE(box->currentText(), QStringLiteral("1 - Z-отчёт с гашением"));
}

void MainWindowTest::unofferedModeIsReset()
{
    driver().setValue(QStringLiteral("Mode"), 7);

    m_bench->main->refreshWindow();

    const QStringList log = driver().logLines();
    // indexOf() gives -1 when the write is missing, and 0 would leave no line before it. The check
    // for more than zero covers both before mid() takes the neighbours.
    const qsizetype reset = log.indexOf(QStringLiteral("set Mode=0"));
    QVERIFY(reset > 0);
    // The write falls between the two reads of Mode that a refresh makes: the first finds 7, the
    // window writes 0, and the second reads the value to show.
    QCOMPARE(log.mid(reset - 1, 3),
             QStringList({QStringLiteral("get Mode"), QStringLiteral("set Mode=0"), QStringLiteral("get Mode")}));
    QCOMPARE(find<QComboBox>(QStringLiteral("cbMode"))->currentText(), QStringLiteral("0 - Выбор режима"));
}

void MainWindowTest::switchesAndFlags_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("item"); // -1: a check box clicked
    QTest::addColumn<QString>("written");

    QTest::newRow("test mode") << QStringLiteral("cbTestMode") << 1 << QStringLiteral("set TestMode=true");
    QTest::newRow("normal mode") << QStringLiteral("cbTestMode") << 0 << QStringLiteral("set TestMode=false");
    // The order of the items differs between the two lists: here the first item means true, while
    // in cbTestMode the second one does.
    QTest::newRow("check cash") << QStringLiteral("cbEnableCheckSumm") << 0
                                << QStringLiteral("set EnableCheckSumm=true");
    QTest::newRow("do not check cash") << QStringLiteral("cbEnableCheckSumm") << 1
                                       << QStringLiteral("set EnableCheckSumm=false");
    QTest::newRow("department") << QStringLiteral("cbDepartment") << 16 << QStringLiteral("set Department=16");
    QTest::newRow("payment type") << QStringLiteral("cbTypeClose") << 3 << QStringLiteral("set TypeClose=3");
    QTest::newRow("discount on the last")
        << QStringLiteral("cbDestination") << 1 << QStringLiteral("set Destination=1");
    // The check box rows expect true and a checked box, so they count on the flags being off in a
    // fresh bench.
    QTest::newRow("device enabled") << QStringLiteral("chkDeviceEnabled") << -1
                                    << QStringLiteral("set DeviceEnabled=true");
    QTest::newRow("lock devices") << QStringLiteral("chkLockdevices") << -1 << QStringLiteral("set LockDevices=true");
    QTest::newRow("no parameter window") << QStringLiteral("chkDisableParamWindow") << -1
                                         << QStringLiteral("set DisableParamWindow=true");
    QTest::newRow("no password setting") << QStringLiteral("chkDisablePasswordSettings") << -1
                                         << QStringLiteral("set DisablePasswordSettings=true");
}

void MainWindowTest::switchesAndFlags()
{
    QFETCH(QString, control);
    QFETCH(int, item);
    QFETCH(QString, written);

    if (item >= 0) {
        auto *box = find<QComboBox>(control);
        // Start from the other item, so that the refresh has to show the
        // value written.
        const int other = item == 0 ? 1 : 0;
        // Setting the index from code must not write to the driver: the log below allows one
        // write, the one caused by choose().
        box->setCurrentIndex(other);
        choose(box, item);
        QCOMPARE(box->currentIndex(), item);
    } else {
        auto *box = find<QCheckBox>(control);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
    }

    QCOMPARE(driver().logLines(WritesAndCalls), QStringList{written});
    QCOMPARE(driver().logLines(QList<Access>{Access::Get}), MainRefresh);
}

void MainWindowTest::propertiesDialogThenRefresh()
{
    // Starts as true so that the test also fails if the call is never made. The properties window
    // is the exception among the commands: the bench stays unlocked while it is open.
    bool lockedDuringCall = true;
    driver().onCall(QStringLiteral("ShowProperties"), [&](FakeAutomationObject &d) {
        lockedDuringCall = !find<QPushButton>(QStringLiteral("btnBeep"))->isEnabled();
        // A change made inside the driver's own window can appear in the check box only through
        // the refresh that follows the call.
        d.setValue(QStringLiteral("DeviceEnabled"), true);
    });

    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnProperties")), Qt::LeftButton);

    QVERIFY(!lockedDuringCall);
    QCOMPARE(driver().logLines(), QStringList{QStringLiteral("call ShowProperties")} + MainRefresh);
    QVERIFY(find<QCheckBox>(QStringLiteral("chkDeviceEnabled"))->isChecked());
}

// Here an error ends the action at once with the message and no refresh, whereas a failed ordinary
// command refreshes the window before reporting.
void MainWindowTest::propertiesErrorSkipsRefresh()
{
    driver().throwOn(Access::Call, QStringLiteral("ShowProperties"), QStringLiteral("Нет окна свойств"));
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    QTest::mouseClick(find<QPushButton>(QStringLiteral("btnProperties")), Qt::LeftButton);

    QCOMPARE(m_bench->dialogs.prompts().constFirst().text, QStringLiteral("Нет окна свойств"));
    QVERIFY(driver().logLines().isEmpty());
}

// One row for each secondary window: the button, the tab it sits on, the window's object name and
// the ending of its title, which follows the device description.
void MainWindowTest::secondaryWindowClosingRefreshesMain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    // The tax inspector window writes its fields' design values to the
    // driver when created, the programming window takes its width from
    // controls laid out before the bench's font: both build them at once.
    QTest::addColumn<bool>("builtAtCreation");

    QTest::newRow("status") << QStringLiteral("btnStatus") << 0 << QStringLiteral("frmStatus")
                            << QStringLiteral(" | Запрос состояния ККМ") << false;
    QTest::newRow("devices") << QStringLiteral("btnAdvanced") << 0 << QStringLiteral("frmDevices")
                             << QStringLiteral(" | Работа с логическими устройствами") << false;
    QTest::newRow("tape") << QStringLiteral("btnLenta") << 1 << QStringLiteral("frmLenta")
                          << QStringLiteral(" | Работа с контрольной лентой") << false;
    QTest::newRow("programming") << QStringLiteral("btnProgramming") << 1 << QStringLiteral("frmProgramming")
                                 << QStringLiteral(" | Программирование") << true;
    QTest::newRow("tax inspector") << QStringLiteral("btnFiscal") << 1 << QStringLiteral("frmFiscal")
                                   << QStringLiteral(" | Режим налогового инспектора") << true;
    QTest::newRow("routes") << QStringLiteral("btnRoute") << 1 << QStringLiteral("frmRoute")
                            << QStringLiteral(" | Таблица маршрутов") << false;
    QTest::newRow("orders") << QStringLiteral("btnOrders") << 1 << QStringLiteral("frmOrder")
                            << QStringLiteral(" | Работа с заказами") << false;
    QTest::newRow("PLU") << QStringLiteral("btnRecords") << 1 << QStringLiteral("frmPLU")
                         << QStringLiteral(" | Встроенные ПЛУ") << false;
}

void MainWindowTest::secondaryWindowClosingRefreshesMain()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(bool, builtAtCreation);
    // The windows read the description when they are created.
    driver().setValue(QStringLiteral("DeviceDescription"), QStringLiteral("ККМ-1"));
    // The bench from init() has already created its windows, too early for the description and the
    // delayed controls this test needs. Both are set on a new bench before it starts.
    m_bench = std::make_unique<Bench>();
    m_bench->driver->setValue(QStringLiteral("DeviceDescription"), QStringLiteral("ККМ-1"));
    m_bench->controlsBuiltAtStart = false;
    QVERIFY(m_bench->startShown());
    // A window not yet shown costs the start-up no controls.
    QList<QDialog *> withoutControls;
    for (QDialog *dialog : m_bench->main->findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        if (dialog->findChildren<QWidget *>().isEmpty())
            withoutControls << dialog;
    // Eight windows less the two that build their controls at creation. A window that starts or
    // stops delaying its controls changes this number and its flag in the data rows.
    QCOMPARE(withoutControls.size(), 6);
    QFont font(QStringLiteral("DejaVu Serif"), 13);
    m_bench->main->setFont(font);
    find<QTabWidget>(QStringLiteral("pcMain"))->setCurrentIndex(page);
    driver().clearLog();

    // The checks inside the callback count for nothing if no window opens, so the flag proves that
    // they ran.
    bool seen = false;
    // Registered before the click, because the checks have to run while the window is up.
    whenModalShown([&](QWidget *modal) {
        seen = true;
        QCOMPARE(modal->objectName(), window);
        // The list was taken before the window was shown, so it still tells which windows were
        // empty then, although this one has its controls by now.
        QCOMPARE(withoutControls.contains(modal), !builtAtCreation);
        QCOMPARE(modal->windowTitle(), QStringLiteral("ККМ-1") + caption);
        QVERIFY(testsupport::findControl<QPushButton>(modal, QStringLiteral("btnClose"))->isVisible());
        // Controls made at the first show take the bench's font, the grids'
        // headings too.
        for (const QHeaderView *header : modal->findChildren<QHeaderView *>())
            QCOMPARE(header->font(), modal->font());
        // Its own refresh ran when it was shown.
        QCOMPARE(driver().logLines().mid(0, 4), MainRefresh.mid(0, 4));
        // Opening a secondary window does not lock the main one the way a running command does.
        QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->isEnabled(), true);
        // What another window writes, the main window shows afterwards.
        driver().setValue(QStringLiteral("Price"), 99.5);
        // Drops the reads of the secondary window, so that the log checked after the click holds
        // what happened from here on, ending with one refresh of the main window.
        driver().clearLog();
    });
    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);

    QVERIFY(seen);
    // A window may leave a value the main window resets (the tape window's
    // report types): only the reads are the refresh.
    QCOMPARE(driver().logLines({Access::Get}), MainRefresh);
    // The value set while the other window was open appears here, formatted with the comma: 99.5
    // is shown as "99,5".
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtPrice"))->text(), QStringLiteral("99,5"));
    QVERIFY(find<QPushButton>(QStringLiteral("btnBeep"))->isEnabled());
}

void MainWindowTest::windowShape()
{
    QWidget *main = m_bench->main.get();
    QCOMPARE(main->windowTitle(), QStringLiteral("Тест: Общий драйвер ККМ"));
    QVERIFY(!(main->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes mean that the window cannot be resized, in line with the
    // missing maximize button.
    QCOMPARE(main->minimumSize(), main->maximumSize());
    QVERIFY(find<QPushButton>(QStringLiteral("btnProperties"))->hasFocus());
    QCOMPARE(find<QTabWidget>(QStringLiteral("pcMain"))->currentIndex(), 0);
    // Items 0 to 16, so the index equals the department number and item 16 reads "16 секция".
    // switchesAndFlags() relies on this when it expects item 16 to write 16.
    QCOMPARE(find<QComboBox>(QStringLiteral("cbDepartment"))->count(), 17);
    QCOMPARE(find<QComboBox>(QStringLiteral("cbDepartment"))->itemText(16), QStringLiteral("16 секция"));
    // The drop-down list may be wider than the closed box, so that long item texts are not cut
    // off.
    QVERIFY(find<QComboBox>(QStringLiteral("cbMode"))->view()->minimumWidth() >= 220);
    QVERIFY(find<QComboBox>(QStringLiteral("cbReportType"))->view()->minimumWidth() >= 180);
}

void MainWindowTest::messageBoxSpeaksRussian()
{
    // A real message box, built but not shown: the button texts are set on construction from the
    // translation installed in initTestCase().
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(withoutMnemonic(box.button(QMessageBox::Yes)->text()), QStringLiteral("Да"));
    QCOMPARE(withoutMnemonic(box.button(QMessageBox::No)->text()), QStringLiteral("Нет"));
}

// Creates the application and runs the private slots. The class is declared in a source file, so
// the generated meta-object code has to be included after it, or the program does not link.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
