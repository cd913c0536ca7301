// The programming window: its read order, the commands and the one
// property each writes first, the views that share a property, filling the
// date and time from the clock under one refresh, the silent barcode, the
// lock over every page, and the list items.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

// The exact access log of one full refresh, compared entry by entry, so adding, dropping or moving
// a read in the window means changing this list too. Price stands here three times and Caption
// twice because each control showing a property reads it for itself.
const QStringList Refresh{
    "get ResultCode",    "get ResultDescription",
    "get BadParam",      "get BadParamDescription",
    "get TypeClose",     "get CaptionPurpose",
    "get Caption",       "get OrderCode",
    "get OrderNumber",   "get CheckNumber",
    "get ValuePurpose",  "get Value",
    "get Hour",          "get Minute",
    "get Second",        "get Day",
    "get Month",         "get Year",
    "get PLUNumber",     "get Price",
    "get Price",         "get Quantity",
    "get Department",    "get Barcode",
    "get Caption",       "get Name",
    "get Password",      "get Tax",
    "get Table",         "get Row",
    "get Field",         "get FieldType",
    "get PointPosition", "get RateType",
    "get RouteNumber",   "get FirstZone",
    "get Price",         "get LastZone",
};

} // namespace

// Each test function, and each data row, runs between its own init and cleanup, so preset values,
// refusals and clock times given to one bench never reach the next test. Most tests compare the
// whole driver log, so they need it empty just before the step under test.
class ProgrammingWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refreshReadsInOrder();
    void commands_data();
    void commands();
    void sharedPropertyShowsEverywhere_data();
    void sharedPropertyShowsEverywhere();
    void fillWithCurrentWritesSixUnderOneRefresh();
    void refusedBarcodeIsSilentButRefusedNameIsReported();
    void commandLocksWindowAndEveryPage();
    void choosingItemWritesItsIndex_data();
    void choosingItemWritesItsIndex();
    void listItems_data();
    void listItems();
    void showingFocusesCloseAndRefreshes();
    void longTextIsShownAndWrittenWhole();
    void clickingThroughPagesWritesNothing();
    void switchingPagesByKeysWritesNothing();

private:
    // Points into the bench, so it is valid only between init and the reset in cleanup; fetch it
    // anew instead of keeping it across tests.
    TfrmProgramming *window() const { return &m_bench->windows->programming; }
    template <typename T>
    T *control(const QString &name) const
    {
        return testsupport::findControl<T>(window(), name);
    }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void showWindow();
    // Focuses edit on its page, puts text over its content and leaves it.
    void typeAndLeave(QLineEdit *edit, const QString &text);

    // Owns the window and the driver that the helpers above hand out. It is replaced for each
    // test, and all pointers taken from it die with it.
    std::unique_ptr<Bench> m_bench;
};

void ProgrammingWindowTest::init()
{
    // Set before the bench is built, so that whatever takes the default locale meets the Russian
    // one. The price rows depend on its decimal comma: "12,5" on screen against 12.5 in the
    // driver.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    // Starting the bench may already touch the driver. Clearing here lets a test that acts at
    // once, such as commands(), compare the log from its first entry.
    driver().clearLog();
}

void ProgrammingWindowTest::cleanup()
{
    // The order matters: a modal window left by a failed test is closed first, the window is
    // hidden while the bench still owns it, and only then is the bench destroyed. The locale goes
    // back to C last, once nothing of the bench is left.
    closeLeftoverModal();
    window()->hide();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

void ProgrammingWindowTest::showWindow()
{
    window()->show();
    window()->activateWindow();
    // The edits write when they lose focus, and focus moves only within an active window. Tests
    // that type or watch focus therefore wait here first; those that only click buttons through
    // click() can leave the window hidden.
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void ProgrammingWindowTest::typeAndLeave(QLineEdit *edit, const QString &text)
{
    // A widget on a hidden page cannot take focus, so its page is brought up first.
    // setCurrentWidget accepts only a page itself, which means the edit must be a direct child of
    // its page.
    control<QTabWidget>("pages")->setCurrentWidget(edit->parentWidget());
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Changing the page and moving focus can make another edit write and refresh. Clearing after
    // the focus has arrived leaves in the log only what leaving this edit causes.
    driver().clearLog();
    edit->selectAll();
    // With everything selected, insert replaces the old text and still passes through the edit's
    // length limit and validation, as setText would not.
    edit->insert(text);
    // Focus goes to the close button without pressing it, so the edit is left while the window
    // stays open. The wait that follows ensures the write has been made before the caller looks at
    // the log.
    control<QPushButton>("btnClose")->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
}

void ProgrammingWindowTest::refreshReadsInOrder()
{
    // Values given to the driver this way are not logged, so the comparison below still starts at
    // the first read. The three cover a number shown as text, a plain string and a number used as
    // a list index.
    driver().setValue("Hour", 9);
    driver().setValue("Name", "Молоко");
    driver().setValue("PointPosition", 2);

    window()->refreshWindow();

    QCOMPARE(driver().logLines(), Refresh);
    QCOMPARE(control<QLineEdit>("edtHour")->text(), QStringLiteral("9"));
    QCOMPARE(control<QLineEdit>("edtName")->text(), QStringLiteral("Молоко"));
    QCOMPARE(control<QComboBox>("cbPointPosition")->currentIndex(), 2);
}

// Each row holds a button and the log entries expected before the refresh. Where a property must
// be written first, it comes ahead of the call, since the driver method looks at it when called.
void ProgrammingWindowTest::commands_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("writesAndCall");

    QTest::newRow("get caption") << "btnGetCaption" << QStringList{"call GetCaption"};
    QTest::newRow("set caption") << "btnSetCaption" << QStringList{"call SetCaption"};
    QTest::newRow("get value") << "btnGetValue" << QStringList{"call GetValue"};
    QTest::newRow("set value") << "btnSetValue" << QStringList{"call SetValue"};
    // Date and time have no read command of their own here: GetStatus is called and the refresh
    // after it brings the values to the edits. The "get point" row works the same way.
    QTest::newRow("get date and time") << "btnGetDateTime" << QStringList{"call GetStatus"};
    QTest::newRow("set date") << "btnSetDate" << QStringList{"call SetDate"};
    QTest::newRow("set time") << "btnSetTime" << QStringList{"call SetTime"};
    // Goods, orders and routes share GetRecord and SetRecord, and only the number written first
    // tells them apart: ReportType 16, 17 and 18 for reading, RecordType 0, 1 and 2 for writing. A
    // wrong number would still make a valid call, but on another kind of record.
    QTest::newRow("get goods") << "btnGetRecord" << QStringList{"set ReportType=16", "call GetRecord"};
    QTest::newRow("set goods") << "btnSetRecord" << QStringList{"set RecordType=0", "call SetRecord"};
    QTest::newRow("get order") << "btnGetOrder" << QStringList{"set ReportType=17", "call GetRecord"};
    QTest::newRow("set order") << "btnSetOrder" << QStringList{"set RecordType=1", "call SetRecord"};
    QTest::newRow("get field") << "btnGetSettings" << QStringList{"call GetSettings"};
    QTest::newRow("set field") << "btnSetSettings" << QStringList{"call SetSettings"};
    QTest::newRow("get route") << "btnGetRoute" << QStringList{"set ReportType=18", "call GetRecord"};
    QTest::newRow("set route") << "btnSetRoute" << QStringList{"set RecordType=2", "call SetRecord"};
    QTest::newRow("get point") << "btnGetPointPosition" << QStringList{"call GetStatus"};
    QTest::newRow("set point") << "btnSetPointPosition" << QStringList{"call SetPointPosition"};
    QTest::newRow("get password") << "btnGetPassword" << QStringList{"call GetPassword"};
    QTest::newRow("set password") << "btnSetPassword" << QStringList{"call SetPassword"};
}

void ProgrammingWindowTest::commands()
{
    QFETCH(QString, button);
    QFETCH(QStringList, writesAndCall);

    control<QPushButton>(button)->click();

    // The handler runs inside click(), so the log is complete here. For btnSetRoute it must be
    // "set RecordType=2", "call SetRecord" and then one refresh; a second refresh or a stray write
    // between them fails the row.
    QCOMPARE(driver().logLines(), writesAndCall + Refresh);
}

void ProgrammingWindowTest::sharedPropertyShowsEverywhere_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("views");
    QTest::addColumn<QString>("shown");

    // Every control that shows the property is listed, the edited one included. The rows type into
    // each of them in turn, so no view is merely a display of another.
    const QStringList prices{"edtPrice", "edtPrice3", "edtPrice2"};
    const QStringList captions{"edtCaption", "edtCaption2"};
    // The same amount appears in three forms: typed as "12,5", written to the driver with a point
    // as 12.5, and shown again with a comma. The "route fare" row adds a whole number, which gains
    // no decimals on the way.
    QTest::newRow("order sum") << "edtPrice3"
                               << "12,5"
                               << "set Price=12.5" << prices << "12,5";
    QTest::newRow("goods price") << "edtPrice"
                                 << "0,75"
                                 << "set Price=0.75" << prices << "0,75";
    QTest::newRow("route fare") << "edtPrice2"
                                << "40"
                                << "set Price=40" << prices << "40";
    QTest::newRow("table field") << "edtCaption2"
                                 << "Кафе Ромашка"
                                 << "set Caption=Кафе Ромашка" << captions << "Кафе Ромашка";
    QTest::newRow("header line") << "edtCaption"
                                 << "Добро пожаловать"
                                 << "set Caption=Добро пожаловать" << captions << "Добро пожаловать";
}

void ProgrammingWindowTest::sharedPropertyShowsEverywhere()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QStringList, views);
    QFETCH(QString, shown);
    showWindow();

    typeAndLeave(control<QLineEdit>(edit), typed);

    // Exactly one write and one refresh are allowed. The other views are not set directly: they
    // change because the refresh reads the property once for each of them.
    QCOMPARE(driver().logLines(), QStringList{written} + Refresh);
    for (const QString &view : views)
        QCOMPARE(control<QLineEdit>(view)->text(), shown);
}

void ProgrammingWindowTest::fillWithCurrentWritesSixUnderOneRefresh()
{
    // The bench's clock stands in for the system time, so the written values can be compared
    // exactly.
    m_bench->clock.time = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));

    control<QPushButton>("btnCurrentDateTime")->click();

    // Six properties change but the reads follow once, after the last write. Refreshing after each
    // write would put six read lists into the log, and would show a mixture of old and new values
    // in between.
    QCOMPARE(driver().logLines(),
             QStringList({"set Hour=9", "set Minute=26", "set Second=53", "set Year=2026", "set Month=3", "set Day=14"})
                 + Refresh);
    const QStringList edits{"edtDay", "edtMonth", "edtYear", "edtHour", "edtMinute", "edtSecond"};
    QStringList shown;
    for (const QString &edit : edits)
        shown << control<QLineEdit>(edit)->text();
    // The edits are read in screen order, day first, unlike the write order above. Single digits
    // stay unpadded: hour 9 is "9" and March is "3".
    QCOMPARE(shown, (QStringList{"14", "3", "2026", "9", "26", "53"}));
}

void ProgrammingWindowTest::refusedBarcodeIsSilentButRefusedNameIsReported()
{
    showWindow();
    // The driver holds a good barcode while refusing any new one, so the test can tell whether the
    // edit returns to the driver's value or keeps the typed "abc".
    driver().setValue("Barcode", "4600000000001");
    driver().throwOn(Access::Set, "Barcode", "Недопустимый штрих-код");
    driver().throwOn(Access::Set, "Name", "Слишком длинное название");

    typeAndLeave(control<QLineEdit>("edtBarcode"), "abc");

    QCOMPARE(m_bench->dialogs.prompts().size(), 0);
    // A refused write leaves no entry of its own, so the log holds the refresh alone. That refresh
    // is what replaces "abc" with the barcode the driver still has.
    QCOMPARE(driver().logLines(), Refresh);
    QCOMPARE(control<QLineEdit>("edtBarcode")->text(), QStringLiteral("4600000000001"));

    // The answer must be queued before the edit is left, because the message box opens during that
    // step.
    m_bench->dialogs.answerMessage(QMessageBox::Ok);
    typeAndLeave(control<QLineEdit>("edtName"), "Хлеб");

    // The count covers the whole test, so 1 also confirms that the barcode added no message.
    QCOMPARE(m_bench->dialogs.prompts().size(), 1);
    QCOMPARE(m_bench->dialogs.prompts().last().text, QStringLiteral("Слишком длинное название"));
    QCOMPARE(m_bench->dialogs.prompts().last().icon, QMessageBox::Critical);
    // Unlike the barcode, a refused name is followed by no refresh.
    QCOMPARE(driver().logLines(), QStringList());
}

void ProgrammingWindowTest::commandLocksWindowAndEveryPage()
{
    // Direct children only: the inner parts of a composite widget, such as a tab bar, are not
    // locked one by one and would show up as false failures. The pages' own controls are added by
    // the loop below.
    QList<QWidget *> controls = window()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const QTabWidget *pages = control<QTabWidget>("pages");
    for (int page = 0; page < pages->count(); ++page)
        controls += pages->widget(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // One control from the window and one from a page prove that both searches found something.
    // With an empty list the checks below would pass without testing anything.
    QVERIFY(controls.contains(control<QPushButton>("btnClose")));
    QVERIFY(controls.contains(control<QLineEdit>("edtPassword")));

    QStringList enabledDuringCall;
    // The callback runs while the command is inside the driver, the only moment at which the lock
    // can be seen; after click() returns it is already lifted.
    driver().onCall("GetSettings", [&](FakeAutomationObject &) {
        for (const QWidget *widget : std::as_const(controls))
            if (widget->isEnabledTo(widget->parentWidget()))
                enabledDuringCall << widget->objectName();
    });

    control<QPushButton>("btnGetSettings")->click();

    QCOMPARE(enabledDuringCall, QStringList());
    for (const QWidget *widget : std::as_const(controls))
        QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
}

void ProgrammingWindowTest::choosingItemWritesItsIndex_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("written");

    // The index in the list is the value written, with no table between them, so the order of the
    // items is part of the contract with the driver. Index 72 is the last of 73 items.
    QTest::newRow("caption purpose") << "cbCaptionPurpose" << 72 << "set CaptionPurpose=72";
    QTest::newRow("value purpose") << "cbValuePurpose" << 31 << "set ValuePurpose=31";
    QTest::newRow("type of payment") << "cbTypeClose" << 3 << "set TypeClose=3";
    QTest::newRow("field type") << "cbFieldType" << 2 << "set FieldType=2";
    QTest::newRow("rate type") << "cbRouteType" << 1 << "set RateType=1";
    // Index 0 is an ordinary choice and has to be written like the others, not taken for "nothing
    // chosen".
    QTest::newRow("point position") << "cbPointPosition" << 0 << "set PointPosition=0";
}

void ProgrammingWindowTest::choosingItemWritesItsIndex()
{
    QFETCH(QString, box);
    QFETCH(int, item);
    QFETCH(QString, written);

    choose(control<QComboBox>(box), item);

    QCOMPARE(driver().logLines(), QStringList{written} + Refresh);
}

void ProgrammingWindowTest::listItems_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");

    // Since an item's index is what gets written, a lost or inserted line would shift the meaning
    // of all those after it. The count together with a first, a last and some middle items catches
    // such a shift: "Наименование 1 секции" must stay at 36.
    QTest::newRow("caption purpose, first") << "cbCaptionPurpose" << 73 << 0 << "1 строка клише";
    QTest::newRow("caption purpose, cashier 28") << "cbCaptionPurpose" << 73 << 33 << "Пароль кассира 28";
    QTest::newRow("caption purpose, section 1") << "cbCaptionPurpose" << 73 << 36 << "Наименование 1 секции";
    QTest::newRow("caption purpose, payment 2") << "cbCaptionPurpose" << 73 << 66 << "Наименование типа оплаты 2";
    QTest::newRow("caption purpose, last") << "cbCaptionPurpose" << 73 << 72 << "4 строка рекламного текста";
    QTest::newRow("value purpose, first") << "cbValuePurpose" << 52 << 0 << "Номер ККМ в магазине";
    QTest::newRow("value purpose, tax 16") << "cbValuePurpose" << 52 << 30 << "Значение 16 налога";
    QTest::newRow("value purpose, last") << "cbValuePurpose" << 52 << 51 << "Отрезать чек после завершения";
    QTest::newRow("payment, first") << "cbTypeClose" << 4 << 0 << "Наличными";
    // The two spaces before the bracket belong to the expected text.
    QTest::newRow("payment, two blanks") << "cbTypeClose" << 4 << 1 << "Оплата 2  (Кредитом)";
    QTest::newRow("payment, last") << "cbTypeClose" << 4 << 3 << "Оплата 4  (Предопл.)";
    QTest::newRow("field type, first") << "cbFieldType" << 3 << 0 << "Целое";
    QTest::newRow("field type, last") << "cbFieldType" << 3 << 2 << "Байты";
    QTest::newRow("rate, first") << "cbRouteType" << 2 << 0 << "Пассажирский";
    QTest::newRow("rate, last") << "cbRouteType" << 2 << 1 << "Багажный";
    QTest::newRow("point, first") << "cbPointPosition" << 4 << 0 << "отделяет 0 символов";
    QTest::newRow("point, last") << "cbPointPosition" << 4 << 3 << "отделяет 3 символа";
}

void ProgrammingWindowTest::listItems()
{
    QFETCH(QString, box);
    QFETCH(int, count);
    QFETCH(int, item);
    QFETCH(QString, text);
    const QComboBox *list = control<QComboBox>(box);

    QCOMPARE(list->count(), count);
    QCOMPARE(list->itemText(item), text);
    // A list that cannot be typed into always has one of its own items as the choice, so no free
    // text has to be turned into a number.
    QVERIFY(!list->isEditable());
}

void ProgrammingWindowTest::showingFocusesCloseAndRefreshes()
{
    driver().setValue("Password", "0000");
    QStringList logWhenShown;
    bool closeFocused = false;
    QString caption;
    QString password;
    // Registered before the click, which returns only once the modal window has closed. The
    // callback just collects values; a failed check inside it would leave only the lambda, not the
    // test.
    whenModalShown([&](QWidget *shown) {
        logWhenShown = driver().logLines();
        closeFocused = shown->focusWidget() == control<QPushButton>("btnClose");
        caption = shown->windowTitle();
        password = control<QLineEdit>("edtPassword")->text();
    });

    m_bench->find<QPushButton>(QStringLiteral("btnProgramming"))->click();

    // Opening the window may log other accesses first, so only the tail is compared: with 50
    // entries and a refresh of 38, mid(12) is taken.
    QCOMPARE(logWhenShown.mid(logWhenShown.size() - Refresh.size()), Refresh);
    QVERIFY(closeFocused);
    // Only the ending is fixed; what stands before the bar is left open.
    QVERIFY2(caption.endsWith(QStringLiteral(" | Программирование")), qPrintable(caption));
    QCOMPARE(password, QStringLiteral("0000"));
}

void ProgrammingWindowTest::longTextIsShownAndWrittenWhole()
{
    // 69 characters are nine more than the edit accepts from the keyboard. The limit must hold for
    // typing only, or showing the driver's text and then leaving the edit would write a shortened
    // caption back.
    const QString digits = QString(69, QLatin1Char('7'));
    const QString description = QStringLiteral("Нельзя удалить единственное логическое устройство");
    driver().setValue("Caption", digits);
    driver().setValue("ResultCode", -32);
    driver().setValue("ResultDescription", description);
    showWindow();
    auto *caption = control<QLineEdit>("edtCaption");
    auto *result = control<QLineEdit>("edtResultCode");
    QCOMPARE(caption->text(), digits);
    // The code in brackets and its description share one edit.
    QCOMPARE(result->text(), QStringLiteral("(-32) ") + description);
    QCOMPARE(result->cursorPosition(), 0); // the start shows, not the end
    QCOMPARE(caption->cursorPosition(), 0);

    caption->setFocus();
    QTRY_VERIFY(caption->hasFocus());
    QTest::keyClick(caption, Qt::Key_End);
    QTest::keyClick(caption, Qt::Key_1); // the limit refuses what is typed
    QCOMPARE(caption->text(), digits);
    driver().clearLog();
    control<QPushButton>("btnClose")->setFocus();
    QTRY_VERIFY(!caption->hasFocus());
    // Leaving the edit writes even unchanged text, so this is where a silently cut caption would
    // reach the driver.
    QVERIFY(driver().logLines().contains("set Caption=" + digits));

    caption->setFocus();
    QTRY_VERIFY(caption->hasFocus());
    QTest::keyClick(caption, Qt::Key_End);
    // Ten deletions take 69 characters to 59. The "1" then makes 60 and is accepted, while the "2"
    // would be the 61st and is dropped.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(caption, Qt::Key_Backspace);
    QTest::keyClicks(caption, "12"); // up to the limit of 60 again
    QCOMPARE(caption->text(), QString(59, QLatin1Char('7')) + "1");
}

void ProgrammingWindowTest::clickingThroughPagesWritesNothing()
{
    showWindow();
    auto *pages = control<QTabWidget>("pages");
    auto *tabs = pages->tabBar();
    auto *caption = control<QLineEdit>("edtCaption");
    // Focus starts in an edit on purpose: the first tab click takes it away and causes one write,
    // and the log must show no second one for the rest of the round.
    caption->setFocus();
    QTRY_VERIFY(caption->hasFocus());
    driver().clearLog();
    // Visits every other page, comes back to the first and then jumps over one. Returning to page
    // 0 matters most, since giving focus back to the edit there would write it again on the next
    // click.
    for (const int page : {1, 2, 3, 4, 5, 6, 0, 2}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QCOMPARE(pages->currentIndex(), page);
    }
    // Only the edit the user left by clicking the first tab is written.
    QCOMPARE(driver().logLines({Access::Set}), QStringList{"set Caption=" + caption->text()});
}

void ProgrammingWindowTest::switchingPagesByKeysWritesNothing()
{
    showWindow();
    auto *pages = control<QTabWidget>("pages");
    auto *caption = control<QLineEdit>("edtCaption");
    caption->setFocus();
    QTRY_VERIFY(caption->hasFocus());
    driver().clearLog();
    for (const int page : {1, 2, 3, 4}) {
        // The key goes to whatever has focus at that moment, as a real key press would, because
        // the previous switch may have moved it. Each switch must leave focus where the next
        // Ctrl+Tab still reaches the pages.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), page);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(pages->currentIndex(), 3);
    // Only writes are compared; the reads of the refresh that follows the write are filtered out.
    // Controls that receive focus on the way must not write when it moves on.
    QCOMPARE(driver().logLines({Access::Set}), QStringList{"set Caption=" + caption->text()});
}

QTEST_MAIN(ProgrammingWindowTest)
#include "tst_programming_window.moc"
