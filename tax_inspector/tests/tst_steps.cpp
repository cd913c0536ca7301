// The step routines and page buttons: start-up, the state query, login and
// mode offers, serial number, fiscalization, reports, date and time, test
// sale and daily report.

#include "WizardFixture.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTest>

using Access = testsupport::FakeAutomationObject::Access;

namespace {

// Asks the seven mode buttons in ascending order and returns the names of the enabled ones.
// Comparing the result with a list therefore checks both that the expected modes are offered and
// that no other mode is, for example only RadioButton0 when the serial number has to be entered
// first.
QStringList enabledModes(const Wizard &wizard)
{
    QStringList names;
    for (int i = 0; i <= 6; ++i) {
        const QString name = QStringLiteral("RadioButton%1").arg(i);
        if (wizard.radio(name)->isEnabled())
            names << name;
    }
    return names;
}

// Returns the first checked button in ascending order. With none checked the result is an empty
// string, so a comparison with a button name fails as an ordinary check instead of needing a case
// of its own.
QString selectedMode(const Wizard &wizard)
{
    for (int i = 0; i <= 6; ++i) {
        const QString name = QStringLiteral("RadioButton%1").arg(i);
        if (wizard.radio(name)->isChecked())
            return name;
    }
    return {};
}

// The modes offered after a normal login: neither RadioButton0, which leads to serial number
// entry, nor RadioButton6, which leads to the daily report. The names must stay in ascending
// order, because enabledModes() collects them that way and QStringList comparison depends on
// order.
const QStringList WorkingModes{QStringLiteral("RadioButton1"), QStringLiteral("RadioButton2"),
                               QStringLiteral("RadioButton3"), QStringLiteral("RadioButton4"),
                               QStringLiteral("RadioButton5")};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot with the same name plus
// _data supplies rows. A test makes its own window, so driver values, planned failures and logs do
// not pass from one to the next. The usual path is to open the wizard, walk to a page, clear the
// driver log, press a button, and then compare the logged driver traffic, the prompts and the
// page. The log is cleared late because start-up and the pages on the way talk to the driver too.
class StepsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The default locale belongs to the whole process,
    // and the sale tests depend on its decimal comma: "0,01" is the price shown and "2,5" is read
    // as 2.5.
    void init() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // A failed QCOMPARE or QVERIFY returns from the test at once, so closing a leftover box cannot
    // be left to the end of a test body. Qt Test calls this slot after failed tests as well.
    void cleanup() { testsupport::closeLeftoverModal(); }

    void startWithRegistrarOff();
    void driverThatCannotBeCreated();
    void creationFailureBoxIsCentredOnTheScreen();
    void closingDisconnects();

    void emptyAdministratorPasswordDoesNothing();
    void stateQueryFillsEveryField();
    void stateQueryJudgesModeAndOperator_data();
    void stateQueryJudgesModeAndOperator();
    void stateQueryStopsOnDriverError();
    void operatorNumbersComeFromSettings();

    void loginOffersModes_data();
    void loginOffersModes();
    void loginStays_data();
    void loginStays();
    void serialNumberEntry();
    void serialNumberPageWhenNumberIsSet();

    void fiscalization_data();
    void fiscalization();
    void fiscalizationInputStaysSilently();

    void reportsByDates();
    void reportByDatesRefusesIncompleteDate();
    void reportsByShifts();
    void reportByShiftsWithoutNumber();
    void interruptAndContinuePrinting();

    void dateAndTimeShownAndReadBack();
    void dateWaitingForConfirmationSkipsSetDate();
    void invalidDateOrTime_data();
    void invalidDateOrTime();

    void testSaleAndDailyReport();
    void testSaleWithEmptyQuantityStays();
    void failedDailyReportKeepsOffers();
};

// Beep serves as the probe for the connection: its result code decides whether Button12 is
// enabled. The test takes the probe through no connection, success and a device error on one
// window, so it also shows that the button follows the latest result and is not latched.
void StepsTest::startWithRegistrarOff()
{
    Wizard wizard;
    // The failure has to be planned before open(), since opening already runs Connect and Beep.
    wizard.failures.insert(QStringLiteral("Beep"), -1);
    wizard.open();
    QCOMPARE(wizard.calls(), (QStringList{QStringLiteral("Connect"), QStringLiteral("Beep")}));
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
    // At start-up the failed probe is silent. The same code after Button1 below does bring up a
    // message, so the two paths must not be merged.
    QVERIFY(wizard.dialogs.prompts().isEmpty());

    wizard.fr->clearLog();
    // Announced before the click, because the message comes up while the click is still being
    // handled.
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button1"));
    QCOMPARE(wizard.calls(), (QStringList{QStringLiteral("ShowProperties"), QStringLiteral("Beep")}));
    QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Ошибка"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Нет связи с устройством"));
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());

    // Switched on in the driver's settings.
    wizard.failures.clear();
    // The same click without a planned failure: no message is expected this time, and Button12
    // must come on.
    wizard.click(QStringLiteral("Button1"));
    QVERIFY(wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());

    // A positive code is an error with its description.
    wizard.failures.insert(QStringLiteral("Beep"), 79);
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button1"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Ошибка 79: Сбой устройства"));
    // The button was enabled a moment ago, so this proves that a later failure takes the
    // permission away again.
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
}

// Covers a driver object that cannot be made at all, as opposed to one that answers with an error
// code. Two failures are planned: the first is used up by opening the window, the second by the
// first press of Button1, and the next press succeeds.
void StepsTest::driverThatCannotBeCreated()
{
    Wizard wizard;
    wizard.creationFailures = 2;
    wizard.expectMessage();
    wizard.open();
    QCOMPARE(wizard.dialogs.prompts().size(), 1);
    // A creation failure carries the application's name as caption and the critical icon, whereas
    // a driver error code is reported under "Ошибка".
    QCOMPARE(wizard.lastPrompt().caption, QGuiApplication::applicationDisplayName());
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Класс addin.mirel не зарегистрирован"));
    QCOMPARE(wizard.lastPrompt().icon, QMessageBox::Critical);
    QCOMPARE(wizard.page(), QStringLiteral("Panel1"));
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());

    // "Настройка" tries again; the second failure is reported the same way.
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button1"));
    QCOMPARE(wizard.dialogs.prompts().size(), 2);
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Класс addin.mirel не зарегистрирован"));

    // The third attempt creates the object, and the same press goes on to connect, show the
    // properties and probe. The object is new, so its log holds just these three calls without
    // being cleared first.
    wizard.click(QStringLiteral("Button1"));
    QVERIFY(wizard.fr);
    QCOMPARE(wizard.calls(),
             (QStringList{QStringLiteral("Connect"), QStringLiteral("ShowProperties"), QStringLiteral("Beep")}));
    QVERIFY(wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
    wizard.window->close();
}

// Uses the real dialogs and builds TfrmMain directly, because the recorded prompts used by the
// other tests have no position on a screen. The factory throws, so the box appears from within the
// window's constructor, when there is no visible parent window to centre on.
void StepsTest::creationFailureBoxIsCentredOnTheScreen()
{
    // The real box, shown while the window is being made and not yet shown.
    ui::QtDialogs dialogs;
    QRect box;
    QRect screen;
    // Must be registered before the window is constructed, since the modal box comes and goes
    // inside the constructor. The callback writes to box and screen by reference, so both are
    // declared ahead of it.
    testsupport::whenModalShown([&](QWidget *modal) {
        box = modal->frameGeometry();
        screen = modal->screen()->availableGeometry();
    });
    TfrmMain window(
        dialogs,
        []() -> std::unique_ptr<automation::AutomationObject> {
            throw automation::AutomationError(QStringLiteral("Класс addin.mirel не зарегистрирован"));
        },
        Wizard::factorySettings());
    // Guards the next check. If the box had never been shown, both rectangles would still be
    // default ones with the same centre, and the distance test would pass with a difference of
    // zero.
    QVERIFY(!box.isEmpty());
    // Two pixels of slack allow for centres being computed in whole pixels. On failure the message
    // gives the box's real position and size.
    QVERIFY2(
        qAbs(box.center().x() - screen.center().x()) <= 2 && qAbs(box.center().y() - screen.center().y()) <= 2,
        qPrintable(QStringLiteral("box at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
}

// Closing has to succeed whatever the driver does. The first window gets a Disconnect that throws
// and must still hide without a prompt; the second is closed directly, not through Button13, and
// must disconnect exactly once.
void StepsTest::closingDisconnects()
{
    Wizard wizard;
    wizard.open();
    wizard.fr->clearLog();
    wizard.fr->throwOn(Access::Call, QStringLiteral("Disconnect"), QStringLiteral("Объект недоступен"));
    wizard.click(QStringLiteral("Button13"));
    QCOMPARE(wizard.fr->count(Access::Call, QStringLiteral("Disconnect")), 0); // it threw before logging
    QVERIFY(wizard.dialogs.prompts().isEmpty());
    QVERIFY(wizard.window->isHidden());

    Wizard second;
    second.open();
    second.fr->clearLog();
    second.window->close();
    // The whole call list is compared, so a second Disconnect or any other call during closing
    // would fail the test.
    QCOMPARE(second.calls(), QStringList{QStringLiteral("Disconnect")});
}

// Checks the complete log and not just the method calls, so even writing the Password property
// counts as a failure. Button12 stays disabled because no state has been read.
void StepsTest::emptyAdministratorPasswordDoesNothing()
{
    Wizard wizard;
    wizard.open();
    wizard.next();
    wizard.edit(QStringLiteral("Edit33"))->clear();
    wizard.fr->clearLog();
    wizard.click(QStringLiteral("Button3"));
    QVERIFY(wizard.fr->log().isEmpty());
    QVERIFY(wizard.dialogs.prompts().isEmpty());
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
}

// Follows one successful state query from the password to the last field: first the opening
// exchange with the driver, then the exact sequence of property reads, then the texts on the page.
void StepsTest::stateQueryFillsEveryField()
{
    Wizard wizard;
    wizard.open();
    wizard.next();
    QCOMPARE(wizard.text(QStringLiteral("Edit33")), QStringLiteral("00000030"));
    // The serial number and INN are emptied on purpose, so that the replacement text "не задан" in
    // Edit16 and Edit19 is exercised. The other fields show the values the fake driver already
    // holds.
    wizard.fr->setValue(QStringLiteral("SerialNumber"), QString());
    wizard.fr->setValue(QStringLiteral("INN"), QString());
    wizard.fr->clearLog();
    wizard.click(QStringLiteral("Button3"));

    // The password text "00000030" reaches the driver as the number 30. Both calls come before any
    // field is read: after GetDeviceMetrics only its ResultCode is fetched, and GetECRStatus
    // follows directly.
    QCOMPARE(wizard.fr->logLines().mid(0, 5),
             (QStringList{QStringLiteral("set Password=30"), QStringLiteral("get Password"),
                          QStringLiteral("call GetDeviceMetrics"), QStringLiteral("get ResultCode"),
                          QStringLiteral("call GetECRStatus")}));
    // Keeps only the property reads and drops ResultCode and Password, which belong to the calling
    // routine and not to a field. The first four characters are the "get " prefix, so "get INN"
    // becomes "INN".
    QStringList reads;
    for (const QString &line : wizard.fr->logLines({Access::Get}))
        if (line != QLatin1String("get ResultCode") && line != QLatin1String("get Password"))
            reads << line.mid(4);
    // An exact list in order: a property read twice, left out or moved fails here, so a new field
    // on the page needs its entry at the right place.
    QCOMPARE(reads,
             (QStringList{"UDescription",
                          "ECRSoftVersion",
                          "ECRBuild",
                          "ECRSoftDate",
                          "FMSoftVersion",
                          "FMBuild",
                          "FMSoftDate",
                          "OperatorNumber",
                          "LogicalNumber",
                          "PortNumber",
                          "ECRMode",
                          "ECRAdvancedMode",
                          "RegistrationNumber",
                          "FreeRegistration",
                          "SerialNumber",
                          "Date",
                          "Time",
                          "INN",
                          "ECRModeDescription",
                          "ECRAdvancedModeDescription",
                          "SessionNumber",
                          "FreeRecordInFM"}));

    // The pairs stand in the same order as the reads above, which shows which property feeds which
    // field: UDescription goes to Edit3, FMSoftVersion to Edit2, and FreeRecordInFM, the last one
    // read, to Edit41.
    const QList<std::pair<const char *, QString>> expected{{"Edit3", QStringLiteral("Эмулятор ФР")},
                                                           {"Edit4", QStringLiteral("A.4")},
                                                           {"Edit5", QStringLiteral("275")},
                                                           {"Edit6", QStringLiteral("14.03.2006")},
                                                           {"Edit2", QStringLiteral("A.2")},
                                                           {"Edit7", QStringLiteral("112")},
                                                           {"Edit8", QStringLiteral("01.04.2006")},
                                                           {"Edit9", QStringLiteral("30")},
                                                           {"Edit10", QStringLiteral("1")},
                                                           {"Edit11", QStringLiteral("2")},
                                                           {"Edit12", QStringLiteral("4")},
                                                           {"Edit13", QStringLiteral("0")},
                                                           {"Edit14", QStringLiteral("0")},
                                                           {"Edit15", QStringLiteral("16")},
                                                           {"Edit16", QStringLiteral("не задан")},
                                                           {"Edit17", QStringLiteral("17.05.2024")},
                                                           {"Edit18", QStringLiteral("13:45:07")},
                                                           {"Edit19", QStringLiteral("не задан")},
                                                           {"Edit20", QStringLiteral("Закрытая смена")},
                                                           {"Edit21", QStringLiteral("Бумага есть")},
                                                           {"Edit40", QStringLiteral("3")},
                                                           {"Edit41", QStringLiteral("2097")}};
    for (const auto &[name, text] : expected) {
        QCOMPARE(wizard.text(QString::fromLatin1(name)), text);
        QVERIFY(wizard.edit(QString::fromLatin1(name))->isReadOnly());
    }
}

// The mode alone decides whether Button12 is enabled: 4 and 5 let the user on, 2 and 6 do not. The
// operator number only adds a warning, so operator 1 in mode 4 is warned and may still continue.
void StepsTest::stateQueryJudgesModeAndOperator_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("operatorNumber");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("nextEnabled");
    QTest::newRow("system administrator, shift closed") << 4 << 30 << false << true;
    QTest::newRow("administrator, blocked") << 5 << 29 << false << true;
    QTest::newRow("cashier, shift closed") << 4 << 1 << true << true;
    QTest::newRow("shift open") << 2 << 30 << false << false;
    // Operator 1 would be warned about in mode 4, but here the mode already blocks the way, and no
    // warning is shown on top of that.
    QTest::newRow("cashier, date waiting") << 6 << 1 << false << false;
}

void StepsTest::stateQueryJudgesModeAndOperator()
{
    QFETCH(int, mode);
    QFETCH(int, operatorNumber);
    QFETCH(bool, warned);
    QFETCH(bool, nextEnabled);
    Wizard wizard;
    wizard.open();
    wizard.next();
    // Set after the page is reached and before Button3 is pressed, so that the query under test is
    // the one that meets these values.
    wizard.fr->setValue(QStringLiteral("ECRMode"), mode);
    wizard.fr->setValue(QStringLiteral("OperatorNumber"), operatorNumber);
    if (warned)
        wizard.expectMessage();
    wizard.click(QStringLiteral("Button3"));
    // Edit12 shows the mode and Edit41 is the last field filled. Checking both in every row proves
    // that the page is filled completely even when the mode is then refused.
    QCOMPARE(wizard.text(QStringLiteral("Edit12")), QString::number(mode));
    QCOMPARE(wizard.text(QStringLiteral("Edit41")), QStringLiteral("2097"));
    QCOMPARE(wizard.dialogs.prompts().size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Внимание"));
        QCOMPARE(wizard.lastPrompt().icon, QMessageBox::NoIcon);
        // The comparison is exact, including the doubled spaces and the "\n\r" order of the line
        // breaks.
        QCOMPARE(wizard.lastPrompt().text,
                 QStringLiteral("Введенный пароль не является паролем  администратора\n\rили системного "
                                "администратора\n\r\n\rВнимание:   Некоторые функции могут быть недоступны"));
    }
    QCOMPARE(wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled(), nextEnabled);
}

// An error in the first call must end the whole query: GetECRStatus is not called, the fields stay
// empty and Button12 stays disabled.
void StepsTest::stateQueryStopsOnDriverError()
{
    Wizard wizard;
    wizard.open();
    wizard.next();
    wizard.failures.insert(QStringLiteral("GetDeviceMetrics"), 79);
    wizard.fr->clearLog();
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button3"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Ошибка 79: Сбой устройства"));
    QCOMPARE(wizard.calls(), QStringList{QStringLiteral("GetDeviceMetrics")});
    // The code is read again for the text, before its description.
    QCOMPARE(wizard.fr->logLines().mid(wizard.fr->logLines().indexOf(QStringLiteral("call GetDeviceMetrics")) + 1),
             (QStringList{QStringLiteral("get ResultCode"), QStringLiteral("get ResultCode"),
                          QStringLiteral("get ResultCode"), QStringLiteral("get ResultCodeDescription")}));
    QVERIFY(wizard.text(QStringLiteral("Edit3")).isEmpty());
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
}

// Replaces the default settings to show that neither the prefilled passwords nor the accepted
// operator numbers are fixed in the code. The first text fills Edit33 and the second fills Edit28,
// Edit31 and Edit32.
void StepsTest::operatorNumbersComeFromSettings()
{
    Wizard wizard({QStringLiteral("00000007"), QStringLiteral("12345678"), 7, 8});
    wizard.open();
    QCOMPARE(wizard.text(QStringLiteral("Edit33")), QStringLiteral("00000007"));
    for (const char *name : {"Edit28", "Edit31", "Edit32"})
        QCOMPARE(wizard.text(QString::fromLatin1(name)), QStringLiteral("12345678"));
    wizard.next();
    wizard.fr->setValue(QStringLiteral("OperatorNumber"), 7);
    wizard.click(QStringLiteral("Button3"));
    QVERIFY(wizard.dialogs.prompts().isEmpty());
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("Password")).toInt(), 7);
    // Operator 30 passes without a warning under the default settings. With 7 and 8 configured it
    // is an outsider and has to be warned about.
    wizard.fr->setValue(QStringLiteral("OperatorNumber"), 30);
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button3"));
    QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Внимание"));
}

// Three cases lead to serial number entry only: range codes 17 and 18, and an empty serial number
// with a successful range query. The registrations column does not change which modes are offered,
// only the wording.
void StepsTest::loginOffersModes_data()
{
    QTest::addColumn<int>("rangeCode");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<int>("registrations");
    QTest::addColumn<bool>("serialOnly");
    QTest::newRow("set up register") << 0 << QStringLiteral("00012345") << 0 << false;
    QTest::newRow("range answered 17") << 17 << QStringLiteral("00012345") << 0 << true;
    QTest::newRow("range answered 18") << 18 << QStringLiteral("00012345") << 0 << true;
    QTest::newRow("serial number missing") << 0 << QString() << 0 << true;
    // A range query that fails with 8 still counts as a login, and the normal modes are offered.
    // Code 79 in loginStays_data() does not, so range errors cannot all be treated alike.
    QTest::newRow("other range error goes on") << 8 << QStringLiteral("00012345") << 0 << false;
    QTest::newRow("fiscalized once") << 0 << QStringLiteral("00012345") << 1 << false;
    // With "fiscalized once" this shows that the wording depends on the count being above zero,
    // not on its value: 1 and 3 give the same texts.
    QTest::newRow("re-registered") << 0 << QStringLiteral("00012345") << 3 << false;
}

void StepsTest::loginOffersModes()
{
    QFETCH(int, rangeCode);
    QFETCH(QString, serialNumber);
    QFETCH(int, registrations);
    QFETCH(bool, serialOnly);
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel4"));
    // Planned only after walkTo(), so the pages on the way see an ordinary registrar. A code of 0
    // means that the call succeeds.
    wizard.failures.insert(QStringLiteral("GetRangeDatesAndSessions"), rangeCode);
    wizard.fr->setValue(QStringLiteral("SerialNumber"), serialNumber);
    wizard.fr->setValue(QStringLiteral("RegistrationNumber"), registrations);
    wizard.edit(QStringLiteral("Edit28"))->setText(QStringLiteral("00000123"));
    wizard.fr->clearLog();
    wizard.next();

    QCOMPARE(wizard.page(), QStringLiteral("Panel5"));
    QVERIFY(wizard.dialogs.prompts().isEmpty());
    // Two passwords take part in a login. The state is queried with the administrator's 30, and
    // only then is the password from the page, "00000123" sent as 123, used for the range query
    // that tests it.
    QCOMPARE(wizard.writesAndCalls().mid(0, 4),
             (QStringList{QStringLiteral("set Password=30"), QStringLiteral("call GetECRStatus"),
                          QStringLiteral("set Password=123"), QStringLiteral("call GetRangeDatesAndSessions")}));
    QCOMPARE(enabledModes(wizard), serialOnly ? QStringList{QStringLiteral("RadioButton0")} : WorkingModes);
    QCOMPARE(selectedMode(wizard), serialOnly ? QStringLiteral("RadioButton0") : QStringLiteral("RadioButton1"));

    // The texts changed by the login belong to later pages as well, so they are set once here and
    // not when those pages open.
    const bool fiscalized = registrations > 0;
    QCOMPARE(wizard.text(QStringLiteral("RadioButton1")),
             fiscalized ? QStringLiteral("Перерегистрация") : QStringLiteral("Фискализация"));
    QCOMPARE(wizard.text(QStringLiteral("Label33")),
             fiscalized ? QStringLiteral("Ввод параметров перерегистрации")
                        : QStringLiteral("Ввод параметров фискализации"));
    QCOMPARE(wizard.text(QStringLiteral("Label55")),
             fiscalized ? QStringLiteral("Подтверждение перерегистрации")
                        : QStringLiteral("Подтверждение фискализации"));
    QCOMPARE(wizard.text(QStringLiteral("Label99")),
             fiscalized ? QStringLiteral("На нем должны присутствовать признаки фискализации.")
                        : QStringLiteral("На нем не должны присутствовать признаки фискализации,"));
    // For a register that is not fiscalized, Label99 ends with a comma and Label113 carries the
    // rest of the sentence. In the other case Label99 is complete by itself, and Label113 must be
    // emptied or the old ending would remain.
    QCOMPARE(wizard.text(QStringLiteral("Label113")),
             fiscalized ? QString() : QStringLiteral("так как ФР не фискализирован. "));
}

// The rows fail at successive gates of the login, and the calls column shows how far each one
// gets: an empty password stops before any driver call, a wrong mode after GetECRStatus, a refused
// password after GetRangeDatesAndSessions.
void StepsTest::loginStays_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("rangeCode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("empty password") << QString() << 4 << 0 << QStringLiteral("Внимание")
                                    << QStringLiteral("Вы забыли ввести пароль") << QStringList();
    // An open shift keeps the user on the page without a message, so caption and message are
    // empty. The password "00000000" counts as entered although its value is zero.
    QTest::newRow("shift open") << QStringLiteral("00000000") << 2 << 0 << QString() << QString()
                                << QStringList{QStringLiteral("GetECRStatus")};
    QTest::newRow("wrong inspector password")
        << QStringLiteral("11111111") << 4 << 79 << QStringLiteral("Ошибка")
        << QStringLiteral("Ошибка 79: Сбой устройства")
        << QStringList{QStringLiteral("GetECRStatus"), QStringLiteral("GetRangeDatesAndSessions")};
}

void StepsTest::loginStays()
{
    QFETCH(QString, password);
    QFETCH(int, mode);
    QFETCH(int, rangeCode);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel4"));
    wizard.edit(QStringLiteral("Edit28"))->setText(password);
    wizard.fr->setValue(QStringLiteral("ECRMode"), mode);
    wizard.failures.insert(QStringLiteral("GetRangeDatesAndSessions"), rangeCode);
    wizard.fr->clearLog();
    // An empty message column means that no prompt is allowed at all; the prompt count below
    // checks that side.
    if (!message.isEmpty())
        wizard.expectMessage();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel4"));
    QCOMPARE(wizard.calls(), calls);
    QCOMPARE(wizard.dialogs.prompts().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(wizard.lastPrompt().caption, caption);
        QCOMPARE(wizard.lastPrompt().text, message);
        QCOMPARE(wizard.lastPrompt().icon, QMessageBox::NoIcon);
    }
    // Nothing offered changed.
    QCOMPARE(enabledModes(wizard), QStringList{QStringLiteral("RadioButton0")} + WorkingModes);
}

// Goes through the entry of a missing serial number: an empty field, typed input that needs
// filtering, the successful call, and the way on to the working modes.
void StepsTest::serialNumberEntry()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel40"));
    QCOMPARE(wizard.page(), QStringLiteral("Panel40"));
    QLineEdit *number = wizard.edit(QStringLiteral("Edit1"));
    auto *enter = wizard.find<QPushButton>(QStringLiteral("Button15"));
    QVERIFY(!number->isReadOnly());
    QVERIFY(enter->isEnabled());

    // An empty number sends nothing.
    wizard.fr->clearLog();
    enter->click();
    QVERIFY(wizard.fr->log().isEmpty());

    // The text contains a letter, a dash and a space to test the input filter: "12a-34 5" must
    // come out as 12345, the digits in their order.
    wizard.type(QStringLiteral("Edit1"), QStringLiteral("12a-34 5"));
    QCOMPARE(number->text(), QStringLiteral("12345"));
    wizard.expectMessage();
    enter->click();
    // The number is sent with password 0, not with the 30 used for state queries, and both
    // properties must be written before SetSerialNumber is called.
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=0"), QStringLiteral("set SerialNumber=12345"),
                          QStringLiteral("call SetSerialNumber")}));
    QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Внимание"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Заводской номер введен"));
    // After success the field and the button are locked, so the number cannot be sent a second
    // time. The page does not move on by itself.
    QVERIFY(number->isReadOnly());
    QVERIFY(!enter->isEnabled());
    QCOMPARE(wizard.page(), QStringLiteral("Panel40"));

    // Next checks the login again: the number is there now.
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel5"));
    QCOMPARE(enabledModes(wizard), WorkingModes);
    QCOMPARE(selectedMode(wizard), QStringLiteral("RadioButton1"));
}

// Range code 18 leads to the serial number page even though a number exists. The page then shows
// that number read-only with its button disabled, the opposite of what serialNumberEntry() finds
// for a missing one.
void StepsTest::serialNumberPageWhenNumberIsSet()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel4"));
    wizard.failures.insert(QStringLiteral("GetRangeDatesAndSessions"), 18);
    wizard.next();
    QCOMPARE(selectedMode(wizard), QStringLiteral("RadioButton0"));

    // The number refused by the driver: the page keeps the button.
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel40"));
    QCOMPARE(wizard.text(QStringLiteral("Edit1")), QStringLiteral("00012345"));
    QVERIFY(wizard.edit(QStringLiteral("Edit1"))->isReadOnly());
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button15"))->isEnabled());
}

// The captions follow the registration number the registrar reports after the call: 1 is worded as
// a first fiscalization, 2 as a re-registration.
void StepsTest::fiscalization_data()
{
    QTest::addColumn<int>("registrationNumber");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("numberCaption");
    QTest::addColumn<QString>("shiftCaption");
    QTest::addColumn<QString>("dateCaption");
    QTest::newRow("first fiscalization") << 1 << QStringLiteral("Фискализация успешно завершена")
                                         << QStringLiteral("Номер фискализации")
                                         << QStringLiteral("Номер смены перед фискализацией")
                                         << QStringLiteral("Дата фискализации");
    QTest::newRow("re-registration") << 2 << QStringLiteral("Перерегистрация успешно завершена")
                                     << QStringLiteral("Номер перерегистрации")
                                     << QStringLiteral("Номер смены перед перерегистрацией")
                                     << QStringLiteral("Дата перерегистрации");
}

// Runs the two confirmation steps and the result page. The first Next compares the passwords and
// shows the entered numbers on Panel51; only the second Next calls Fiscalization.
void StepsTest::fiscalization()
{
    QFETCH(int, registrationNumber);
    QFETCH(QString, title);
    QFETCH(QString, numberCaption);
    QFETCH(QString, shiftCaption);
    QFETCH(QString, dateCaption);
    Wizard wizard;
    // Runs as part of the fake's Fiscalization call and plays the registrar's new state. Remaining
    // registrations are 16 minus the number, so 15 in the first row and 14 in the second. The
    // date, 18.05.2024, is set anew so that Edit46 can only match if it is read after the call.
    wizard.effects.insert(QStringLiteral("Fiscalization"), [&](testsupport::FakeAutomationObject &f) {
        f.setValue(QStringLiteral("RegistrationNumber"), registrationNumber);
        f.setValue(QStringLiteral("FreeRegistration"), 16 - registrationNumber);
        f.setValue(QStringLiteral("Date"), QDateTime(QDate(2024, 5, 18), QTime(0, 0)));
    });
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel50"));
    // Leading zeros do not make the passwords differ.
    wizard.type(QStringLiteral("Edit31"), QStringLiteral("0042"));
    wizard.type(QStringLiteral("Edit32"), QStringLiteral("42"));
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel51"));
    QCOMPARE(wizard.text(QStringLiteral("Edit26")), QStringLiteral("1234567890"));
    QCOMPARE(wizard.text(QStringLiteral("Edit27")), QStringLiteral("123456789012"));

    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel52"));
    // The new password travels as the number 42, without the zeros typed in Edit31. All the
    // parameters are written before the call that uses them.
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=0"), QStringLiteral("set NewPasswordTI=42"),
                          QStringLiteral("set RNM=1234567890"), QStringLiteral("set INN=123456789012"),
                          QStringLiteral("call Fiscalization")}));
    QCOMPARE(wizard.text(QStringLiteral("Label60")), title);
    QCOMPARE(wizard.text(QStringLiteral("Label118")), numberCaption);
    QCOMPARE(wizard.text(QStringLiteral("Label119")), QStringLiteral("Количество оставшихся  перерегистраций"));
    QCOMPARE(wizard.text(QStringLiteral("Label120")), shiftCaption);
    QCOMPARE(wizard.text(QStringLiteral("Label121")), dateCaption);
    QCOMPARE(wizard.text(QStringLiteral("Edit25")), QString::number(registrationNumber));
    QCOMPARE(wizard.text(QStringLiteral("Edit44")), QString::number(16 - registrationNumber));
    QCOMPARE(wizard.text(QStringLiteral("Edit45")), QStringLiteral("3"));
    QCOMPARE(wizard.text(QStringLiteral("Edit46")), QStringLiteral("18.05.2024"));
    // Both rows expect the re-registration wording, also after a first fiscalization, because the
    // register has been registered at least once by now. The texts are thus updated without a new
    // login.
    QCOMPARE(wizard.text(QStringLiteral("RadioButton1")), QStringLiteral("Перерегистрация"));
    QCOMPARE(wizard.text(QStringLiteral("Label33")), QStringLiteral("Ввод параметров перерегистрации"));

    // The new password serves the fiscal memory without a new login.
    wizard.next();
    wizard.radio(QStringLiteral("RadioButton3"))->click();
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel70"));
    // The login used the old password. Sending that one after fiscalization would no longer match
    // the registrar, so the new value has to replace it for later fiscal memory requests.
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("Password")).toInt(), 42);
}

// An empty Edit23 keeps the user on the page without a word, while an empty password in Edit31 is
// reported.
void StepsTest::fiscalizationInputStaysSilently()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel50"));
    wizard.edit(QStringLiteral("Edit23"))->clear();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel50"));
    QVERIFY(wizard.dialogs.prompts().isEmpty());

    // An empty new password is not a number: the general error report.
    wizard.edit(QStringLiteral("Edit31"))->clear();
    wizard.expectMessage();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel50"));
    QCOMPARE(wizard.lastPrompt().caption, QGuiApplication::applicationDisplayName());
}

// Walks the date report through a printed report, a refused one and a new range query. The effect
// returns a narrower range than the one typed, so the test can tell the registrar's answer from
// the user's input.
void StepsTest::reportsByDates()
{
    Wizard wizard;
    wizard.effects.insert(QStringLiteral("FiscalReportForDatesRange"), [](testsupport::FakeAutomationObject &f) {
        // The range the registrar actually used.
        f.setValue(QStringLiteral("FirstSessionNumber"), 2);
        f.setValue(QStringLiteral("LastSessionNumber"), 3);
        f.setValue(QStringLiteral("FirstSessionDate"), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
        f.setValue(QStringLiteral("LastSessionDate"), QDateTime(QDate(2024, 5, 16), QTime(0, 0)));
    });
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel60"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit1"))->text(), QStringLiteral("01.05.2024"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit2"))->text(), QStringLiteral("16.05.2024"));
    QCOMPARE(wizard.text(QStringLiteral("Edit42")), QStringLiteral("1"));
    QCOMPARE(wizard.text(QStringLiteral("Edit43")), QStringLiteral("3"));
    // The shifts page is filled by the same query.
    QCOMPARE(wizard.text(QStringLiteral("Edit29")), QStringLiteral("1"));
    QCOMPARE(wizard.text(QStringLiteral("Edit39")), QStringLiteral("16.05.2024"));

    // Only digits are typed; the mask supplies the dots, so "05052024" stands for 05.05.2024.
    wizard.type(QStringLiteral("MaskEdit1"), QStringLiteral("05052024"));
    wizard.type(QStringLiteral("MaskEdit2"), QStringLiteral("31122024"));
    wizard.fr->clearLog();
    wizard.click(QStringLiteral("Button6"));
    // Button6 asks for report type 1 and Button5, further down, for type 0. Both dates are sent at
    // midnight, since only the day matters.
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=0"), QStringLiteral("set ReportType=1"),
                          QStringLiteral("set FirstSessionDate=2024-05-05T00:00:00.000"),
                          QStringLiteral("set LastSessionDate=2024-12-31T00:00:00.000"),
                          QStringLiteral("call FiscalReportForDatesRange")}));
    // The fields now show the range that was used: 05.05 to 31.12 was requested, and 10.05 to
    // 16.05 comes back.
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit1"))->text(), QStringLiteral("10.05.2024"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit2"))->text(), QStringLiteral("16.05.2024"));
    QCOMPARE(wizard.text(QStringLiteral("Edit42")), QStringLiteral("2"));

    // A refused report leaves the fields as they were.
    wizard.failures.insert(QStringLiteral("FiscalReportForDatesRange"), 10);
    wizard.type(QStringLiteral("MaskEdit1"), QStringLiteral("01012020"));
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button5"));
    // The report type is written before the call is refused, so it can be checked even though
    // nothing was printed.
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("ReportType")).toInt(), 0);
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Ошибка 10: Сбой устройства"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit1"))->text(), QStringLiteral("01.01.2020"));

    // "Запрос диапазона дат" fills the page again.
    wizard.failures.clear();
    wizard.click(QStringLiteral("Button4"));
    // The typed 01.01.2020 is overwritten here: an explicit range query replaces the user's input,
    // while a failed report does not.
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit1"))->text(), QStringLiteral("10.05.2024"));
}

// Neither report button may send a request while one of the dates is invalid. Button5 is tried
// with a missing year and Button6 with a day that the calendar does not have.
void StepsTest::reportByDatesRefusesIncompleteDate()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel60"));
    wizard.type(QStringLiteral("MaskEdit2"), QStringLiteral("3112"));
    // Four digits fill day and month only; displayText() shows the mask with the year still blank.
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit2"))->displayText(), QStringLiteral("31.12.    "));
    wizard.fr->clearLog();
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button5"));
    QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Неверная дата"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Введите правильную дату"));
    QCOMPARE(wizard.fr->count(Access::Call, QStringLiteral("FiscalReportForDatesRange")), 0);

    // An impossible day is no date either.
    wizard.type(QStringLiteral("MaskEdit2"), QStringLiteral("31022024"));
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button6"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Введите правильную дату"));
    QCOMPARE(wizard.fr->count(Access::Call, QStringLiteral("FiscalReportForDatesRange")), 0);
}

// The counterpart of reportsByDates() for shift numbers. The effect leaves FirstSessionNumber
// alone and limits the last shift to 3, as a registrar without later shifts would.
void StepsTest::reportsByShifts()
{
    Wizard wizard;
    wizard.effects.insert(QStringLiteral("FiscalReportForSessionRange"), [](testsupport::FakeAutomationObject &f) {
        f.setValue(QStringLiteral("LastSessionNumber"), 3);
        f.setValue(QStringLiteral("FirstSessionDate"), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    });
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel70"));
    QCOMPARE(wizard.text(QStringLiteral("Edit29")), QStringLiteral("1"));
    QCOMPARE(wizard.text(QStringLiteral("Edit30")), QStringLiteral("3"));
    QCOMPARE(wizard.text(QStringLiteral("Edit38")), QStringLiteral("01.05.2024"));
    QCOMPARE(wizard.text(QStringLiteral("Edit39")), QStringLiteral("16.05.2024"));

    wizard.type(QStringLiteral("Edit29"), QStringLiteral("2"));
    // The letter is filtered out, so 99 is sent. The registrar has no such shift, and the field
    // must fall back to the 3 it reports.
    wizard.type(QStringLiteral("Edit30"), QStringLiteral("9x9"));
    wizard.fr->clearLog();
    wizard.click(QStringLiteral("Button8"));
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=0"), QStringLiteral("set ReportType=0"),
                          QStringLiteral("set FirstSessionNumber=2"), QStringLiteral("set LastSessionNumber=99"),
                          QStringLiteral("call FiscalReportForSessionRange")}));
    QCOMPARE(wizard.text(QStringLiteral("Edit30")), QStringLiteral("3"));
    QCOMPARE(wizard.text(QStringLiteral("Edit38")), QStringLiteral("10.05.2024"));

    wizard.fr->clearLog();
    wizard.click(QStringLiteral("Button9"));
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("ReportType")).toInt(), 1);
    QCOMPARE(wizard.calls(), QStringList{QStringLiteral("FiscalReportForSessionRange")});
    QVERIFY(wizard.dialogs.prompts().isEmpty());
}

// An empty shift number fails on conversion to a number and ends in the general error report under
// the application's name, unlike an incomplete date, which has a message of its own. The report
// call must not be reached, and the page stays.
void StepsTest::reportByShiftsWithoutNumber()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel70"));
    wizard.edit(QStringLiteral("Edit29"))->clear();
    wizard.fr->clearLog();
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button8"));
    QCOMPARE(wizard.lastPrompt().caption, QGuiApplication::applicationDisplayName());
    QCOMPARE(wizard.fr->count(Access::Call, QStringLiteral("FiscalReportForSessionRange")), 0);
    QCOMPARE(wizard.page(), QStringLiteral("Panel70"));
}

// Interrupting and continuing treat errors differently: a failed InterruptFullReport is ignored,
// while a failed ContinuePrint is reported. They also use different passwords, 0 for the interrupt
// and 30 for continuing.
void StepsTest::interruptAndContinuePrinting()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel70"));

    // The interrupt's answer is not looked at.
    wizard.failures.insert(QStringLiteral("InterruptFullReport"), 6);
    for (const char *button : {"Button10", "Button14"}) {
        wizard.fr->clearLog();
        wizard.click(QString::fromLatin1(button));
        QCOMPARE(wizard.writesAndCalls(),
                 (QStringList{QStringLiteral("set Password=0"), QStringLiteral("call InterruptFullReport")}));
    }
    QVERIFY(wizard.dialogs.prompts().isEmpty());

    // Continue printing uses the administrator's password on all three pages.
    for (const char *button : {"Button17", "Button18", "Button19"}) {
        wizard.fr->clearLog();
        wizard.click(QString::fromLatin1(button));
        QCOMPARE(wizard.writesAndCalls(),
                 (QStringList{QStringLiteral("set Password=30"), QStringLiteral("call ContinuePrint")}));
    }
    QVERIFY(wizard.dialogs.prompts().isEmpty());
    wizard.failures.insert(QStringLiteral("ContinuePrint"), -1);
    wizard.expectMessage();
    wizard.click(QStringLiteral("Button17"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Нет связи с устройством"));
}

// Setting the clock ends with a second state query, and Panel81 shows its answer. The effect
// therefore returns 02.06.2024 09:05:01, deliberately different from the 01.06.2024 09:05:00 that
// is sent, so echoing the typed values would fail.
void StepsTest::dateAndTimeShownAndReadBack()
{
    Wizard wizard;
    wizard.effects.insert(QStringLiteral("SetTime"), [](testsupport::FakeAutomationObject &f) {
        // The registrar's clock as it answers afterwards.
        f.setValue(QStringLiteral("Date"), QDateTime(QDate(2024, 6, 2), QTime(0, 0)));
        f.setValue(QStringLiteral("Time"), automation::timeValue(QTime(9, 5, 1)));
    });
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel80"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit4"))->text(), QStringLiteral("17.05.2024"));
    QCOMPARE(wizard.edit(QStringLiteral("MaskEdit5"))->text(), QStringLiteral("13:45:07"));

    wizard.type(QStringLiteral("MaskEdit4"), QStringLiteral("01062024"));
    wizard.type(QStringLiteral("MaskEdit5"), QStringLiteral("090500"));
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel81"));
    // The first state query decides whether SetDate is needed. The date has to be set and then
    // confirmed before the time is sent. Automation times are date values counted from 1899-12-30,
    // so a bare time of 09:05 carries that day.
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=30"), QStringLiteral("call GetECRStatus"),
                          QStringLiteral("set Date=2024-06-01T00:00:00.000"), QStringLiteral("call SetDate"),
                          QStringLiteral("call ConfirmDate"), QStringLiteral("set Time=1899-12-30T09:05:00.000"),
                          QStringLiteral("call SetTime"), QStringLiteral("set Password=30"),
                          QStringLiteral("call GetECRStatus")}));
    QCOMPARE(wizard.text(QStringLiteral("Edit34")), QStringLiteral("02.06.2024"));
    QCOMPARE(wizard.text(QStringLiteral("Edit35")), QStringLiteral("09:05:01"));
    QVERIFY(!wizard.edit(QStringLiteral("Edit34"))->isEnabled());
}

// In mode 6 a date is already waiting to be confirmed, so the step goes straight to ConfirmDate
// and then sets the time as usual.
void StepsTest::dateWaitingForConfirmationSkipsSetDate()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel80"));
    // Set only after the walk, because a state query that finds mode 6 disables Button12 and
    // Panel80 could not be reached.
    wizard.fr->setValue(QStringLiteral("ECRMode"), 6);
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel81"));
    QCOMPARE(wizard.calls(),
             (QStringList{QStringLiteral("GetECRStatus"), QStringLiteral("ConfirmDate"), QStringLiteral("SetTime"),
                          QStringLiteral("GetECRStatus")}));
}

// The calls column fixes where each check takes place. The date is checked after the state query
// and before SetDate. The time is checked only once the date has been set and confirmed, so with a
// bad time the new date has already reached the registrar.
void StepsTest::invalidDateOrTime_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("blank date") << QStringLiteral("0106") << QStringLiteral("120000") << QStringLiteral("Неверная дата")
                                << QStringLiteral("Введите правильную дату")
                                << QStringList{QStringLiteral("GetECRStatus")};
    QTest::newRow("impossible day") << QStringLiteral("30022024") << QStringLiteral("120000")
                                    << QStringLiteral("Неверная дата") << QStringLiteral("Введите правильную дату")
                                    << QStringList{QStringLiteral("GetECRStatus")};
    // The digits fill the mask as 25:60:00: complete, but not a time of day. The next row covers
    // the other kind, where only the hours are filled in.
    QTest::newRow("impossible time") << QStringLiteral("01062024") << QStringLiteral("256000")
                                     << QStringLiteral("Неверное время") << QStringLiteral("Введите правильное время")
                                     << QStringList{QStringLiteral("GetECRStatus"), QStringLiteral("SetDate"),
                                                    QStringLiteral("ConfirmDate")};
    QTest::newRow("blank time") << QStringLiteral("01062024") << QStringLiteral("12")
                                << QStringLiteral("Неверное время") << QStringLiteral("Введите правильное время")
                                << QStringList{QStringLiteral("GetECRStatus"), QStringLiteral("SetDate"),
                                               QStringLiteral("ConfirmDate")};
}

void StepsTest::invalidDateOrTime()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel80"));
    wizard.type(QStringLiteral("MaskEdit4"), date);
    wizard.type(QStringLiteral("MaskEdit5"), time);
    wizard.fr->clearLog();
    wizard.expectMessage();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel80"));
    QCOMPARE(wizard.lastPrompt().caption, caption);
    QCOMPARE(wizard.lastPrompt().text, message);
    QCOMPARE(wizard.lastPrompt().icon, QMessageBox::NoIcon);
    QCOMPARE(wizard.calls(), calls);
}

// Covers a whole shift in small: a sale opens it, the daily report closes it, and the offered
// modes change with each step. It also checks the decimal comma in both directions, from the shown
// price "0,01" and from the typed quantity "2,5".
void StepsTest::testSaleAndDailyReport()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel90"));
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), QStringLiteral("0,01"));
    wizard.type(QStringLiteral("Edit36"), QStringLiteral("2,5"));
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel91"));
    // The sum is quantity times price, 2.5 * 0.01 = 0.025, and it is sent unrounded.
    // StringForPrinting is written twice, empty for the sale line and with a text for closing,
    // because a property keeps its value from one call to the next.
    QCOMPARE(
        wizard.writesAndCalls(),
        (QStringList{QStringLiteral("set Password=30"), QStringLiteral("set Quantity=2.5"),
                     QStringLiteral("set Price=0.01"), QStringLiteral("set Tax1=0"), QStringLiteral("set Tax2=0"),
                     QStringLiteral("set Tax3=0"), QStringLiteral("set Tax4=0"), QStringLiteral("set Department=1"),
                     QStringLiteral("set StringForPrinting="), QStringLiteral("call Sale"),
                     QStringLiteral("set Summ1=0.025"), QStringLiteral("set Summ2=0"), QStringLiteral("set Summ3=0"),
                     QStringLiteral("set Summ4=0"), QStringLiteral("set DiscountOnCheck=0"),
                     QStringLiteral("set StringForPrinting=Тестовая продажа"), QStringLiteral("call CloseCheck")}));
    // Quantity and price are read back from the driver after Sale, and the sum is computed from
    // those values, not from the texts on the page.
    const QStringList log = wizard.fr->logLines();
    QCOMPARE(log.mid(log.indexOf(QStringLiteral("call Sale")) + 1, 4),
             (QStringList{QStringLiteral("get ResultCode"), QStringLiteral("get Quantity"), QStringLiteral("get Price"),
                          QStringLiteral("set Summ1=0.025")}));
    QCOMPARE(wizard.text(QStringLiteral("Label99")),
             QStringLiteral("На нем не должны присутствовать признаки фискализации,"));

    // Only the daily report is offered now, also after Back.
    wizard.back();
    QCOMPARE(wizard.page(), QStringLiteral("Panel5"));
    // The working modes stay away until the report has been printed, and going back with the Back
    // button does not bring them back.
    QCOMPARE(enabledModes(wizard), (QStringList{QStringLiteral("RadioButton6")}));
    QCOMPARE(selectedMode(wizard), QStringLiteral("RadioButton6"));
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel100"));
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.writesAndCalls(),
             (QStringList{QStringLiteral("set Password=30"), QStringLiteral("call PrintReportWithCleaning")}));
    // A successful report returns to the mode page instead of going forward, restores the working
    // modes and selects the first of them.
    QCOMPARE(wizard.page(), QStringLiteral("Panel5"));
    QCOMPARE(enabledModes(wizard), WorkingModes);
    QCOMPARE(selectedMode(wizard), QStringLiteral("RadioButton1"));

    // The quantity is kept, the price reset on the next visit.
    wizard.radio(QStringLiteral("RadioButton5"))->click();
    // Changed while the mode page is showing, so the 7 can only disappear if entering the sale
    // page sets the price again.
    wizard.edit(QStringLiteral("Edit37"))->setText(QStringLiteral("7"));
    wizard.next();
    QCOMPARE(wizard.text(QStringLiteral("Edit36")), QStringLiteral("2,5"));
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), QStringLiteral("0,01"));
}

// An empty quantity is refused before anything is sent, without a message. A text that is not a
// number gets further and fails on conversion.
void StepsTest::testSaleWithEmptyQuantityStays()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel90"));
    wizard.edit(QStringLiteral("Edit36"))->clear();
    wizard.fr->clearLog();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel90"));
    QVERIFY(wizard.fr->log().isEmpty());
    QVERIFY(wizard.dialogs.prompts().isEmpty());

    // A lone separator is no number: the general error, only the password sent.
    wizard.type(QStringLiteral("Edit36"), QStringLiteral(","));
    wizard.expectMessage();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel90"));
    QCOMPARE(wizard.lastPrompt().caption, QGuiApplication::applicationDisplayName());
    // The log was last cleared before the first press, which left nothing in it. The single entry
    // therefore comes from the second press and shows that conversion takes place after the
    // password is written and before any sale property.
    QCOMPARE(wizard.writesAndCalls(), QStringList{QStringLiteral("set Password=30")});
}

// Only a successful report may restore the working modes. After code 107 the page stays, and going
// back still offers just RadioButton6, so the report can be tried again.
void StepsTest::failedDailyReportKeepsOffers()
{
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel100"));
    wizard.failures.insert(QStringLiteral("PrintReportWithCleaning"), 107);
    wizard.expectMessage();
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel100"));
    QCOMPARE(wizard.lastPrompt().text, QStringLiteral("Ошибка 107: Сбой устройства"));
    wizard.back();
    QCOMPARE(enabledModes(wizard), (QStringList{QStringLiteral("RadioButton6")}));
}

// Generates main() with an application object and runs the slots. The moc file is included below
// it because a class with Q_OBJECT that is declared in a .cpp file needs its generated code in the
// same translation unit.
QTEST_MAIN(StepsTest)
#include "tst_steps.moc"
