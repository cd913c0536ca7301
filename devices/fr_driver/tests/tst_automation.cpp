// The automation surface of the FR driver, its settings dialog and the
// server library.

#include "FrDriver.h"
#include "FrSettingsDialog.h"
#include "PaperTape.h"
#include "SqliteDatabase.h"

#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"
#include "automation/Variant.h"

#include "FixtureSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace frdriver;

namespace {

// The lines the dialog's tape view shows, one under the other.
QString shownTape(const QDialog &dialog)
{
    // Reads the view's model, not what is painted, so rows scrolled out of sight count and the
    // dialog need not be shown. An empty model joins to an empty string, which settingsDialog()
    // relies on after the tape is cleared.
    const QAbstractItemModel *lines = dialog.findChild<QListView *>(QStringLiteral("memTape"))->model();
    QStringList text;
    for (int row = 0; row < lines->rowCount(); ++row)
        text << lines->index(row, 0).data().toString();
    return text.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before and cleanup()
// after each test and each data row. Most tests build drivers or models over the temporary folder
// in m_folder. The two keys window tests use a default-constructed FrDriver, and serverLibrary()
// an object from the library, so their state lies outside that folder.
class AutomationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The _data suffix makes this the table for members(), not a test of its own. Qt Test then
    // runs members() once per row.
    void members_data();
    void members();
    void statusFillsOutputs();
    void resultCodeStaysUntilTheNextCommand();
    void stateNotSavedSaysWhatFailedAndWhere();
    void wrongValueTypeIsAnError();
    void fiscalizationAnswersWithTheNewRegistration();
    void showPropertiesRunsTheSettingsDialog();
    void damagedStateIsReported();
    void settingsDialog();
    void registrarKeysInTheSettingsDialog();
    void keysWindowFollowsEveryCall();
    void keysWindowOpensBesideTheProgram_data();
    void keysWindowOpensBesideTheProgram();
    void saleAnswersWithTheRegisteredFigures();
    void twoDriversOnOneRegistrarKeepEachOthersWork();
    void serverLibrary();

private:
    // Can be called more than once in a test: each driver gets an FrModel of its own, but over the
    // same folder, so the drivers meet only through what is stored there.
    std::unique_ptr<FrDriver> makeDriver();

    std::unique_ptr<QTemporaryDir> m_folder;
    // Stands in for the settings dialog when ShowProperties is called. The driver's callback looks
    // it up at the moment of the call, so a test may replace it before or after makeDriver().
    std::function<bool(FrModel &)> m_dialog;
    // What the driver reported through its notice callback, in order. It is filled already while a
    // driver is being constructed.
    QStringList m_notices;
};

void AutomationTest::init()
{
    // A new, uniquely named directory for each run, so no test starts from the registrar state
    // another one left.
    m_folder = std::make_unique<QTemporaryDir>();
    // By default the dialog does nothing and answers false, so ShowProperties can be called
    // without opening a window that would wait for a user.
    m_dialog = [](FrModel &) { return false; };
    m_notices.clear();
}

void AutomationTest::cleanup()
{
    testsupport::closeLeftoverModal();
    // Drivers and models are locals of the test function, so they are already destroyed when the
    // directory is removed here.
    m_folder.reset();
}

std::unique_ptr<FrDriver> AutomationTest::makeDriver()
{
    // Both callbacks capture this and reach m_dialog and m_notices through it, so a driver must
    // not outlive the test object. Calling m_dialog inside the lambda, rather than passing it on,
    // is what lets a later assignment take effect.
    return std::make_unique<FrDriver>(
        std::make_unique<FrModel>(m_folder->path()), [this](FrModel &model) { return m_dialog(model); },
        [this](const QString &text) { m_notices << text; });
}

void AutomationTest::members_data()
{
    // The row name is the member's name too, so a failed row says which member broke. A member
    // added to the driver needs a row here to be covered by members().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // M method, R read, W write, RW both
    for (const char *method :
         {"Connect", "Disconnect", "Beep", "ShowProperties", "GetDeviceMetrics", "GetECRStatus", "SetSerialNumber",
          "Fiscalization", "GetRangeDatesAndSessions", "FiscalReportForDatesRange", "FiscalReportForSessionRange",
          "InterruptFullReport", "SetDate", "ConfirmDate", "SetTime", "Sale", "CloseCheck", "PrintReportWithCleaning",
          "ContinuePrint"})
        QTest::newRow(method) << QString::fromLatin1(method) << QStringLiteral("M");
    for (const char *read : {"ResultCode",
                             "ResultCodeDescription",
                             "UDescription",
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
                             "ECRModeDescription",
                             "ECRAdvancedModeDescription",
                             "RegistrationNumber",
                             "FreeRegistration",
                             "SessionNumber",
                             "FreeRecordInFM"})
        QTest::newRow(read) << QString::fromLatin1(read) << QStringLiteral("R");
    for (const char *both : {"Password",
                             "SerialNumber",
                             "INN",
                             "Date",
                             "Time",
                             "NewPasswordTI",
                             "RNM",
                             "ReportType",
                             "FirstSessionDate",
                             "LastSessionDate",
                             "FirstSessionNumber",
                             "LastSessionNumber",
                             "Quantity",
                             "Price",
                             "Tax1",
                             "Tax2",
                             "Tax3",
                             "Tax4",
                             "Department",
                             "Summ1",
                             "Summ2",
                             "Summ3",
                             "Summ4",
                             "DiscountOnCheck",
                             "StringForPrinting"})
        QTest::newRow(both) << QString::fromLatin1(both) << QStringLiteral("RW");
}

void AutomationTest::members()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    // Each row works on a fresh driver that was never connected, so the check is about the
    // member's name and access, not about what the registrar answers.
    auto driver = makeDriver();
    // Names are case-insensitive, as the program may spell them.
    QVERIFY(driver->memberId(name.toLower()) != automation::UnknownMember);
    if (kind == QLatin1String("M")) {
        // The returned code is ignored, since without a connection a refusal is expected. The row
        // fails if the call throws, as the exception then leaves the test.
        driver->call(name);
        // A method is not assignable, so writing to its name must throw rather than be quietly
        // ignored.
        QVERIFY_THROWS_EXCEPTION(automation::AutomationError, driver->setProperty(name, 1));
        return;
    }
    const QVariant value = driver->property(name);
    // The value written is the one just read, so its type fits. A throw for a read-only member is
    // therefore due to its access and not to a bad value, and a member marked RW has no reason to
    // refuse it.
    if (kind == QLatin1String("R"))
        QVERIFY_THROWS_EXCEPTION(automation::AutomationError, driver->setProperty(name, value));
    else
        driver->setProperty(name, value);
}

void AutomationTest::statusFillsOutputs()
{
    auto driver = makeDriver();
    QCOMPARE(driver->call(QStringLiteral("Connect")).toInt(), 0);
    // The password tells the registrar who is asking: 29 given here comes back as OperatorNumber
    // 29 after GetECRStatus.
    driver->setProperty(QStringLiteral("Password"), 29);
    QCOMPARE(driver->call(QStringLiteral("GetECRStatus")).toInt(), 0);
    QCOMPARE(driver->property(QStringLiteral("OperatorNumber")).toInt(), 29);
    // A registrar in a new folder has had no sale, so it is in mode 4, the closed shift.
    QCOMPARE(driver->property(QStringLiteral("ECRMode")).toInt(), 4);
    QCOMPARE(driver->property(QStringLiteral("ECRModeDescription")).toString(), QStringLiteral("Закрытая смена"));
    QCOMPARE(driver->property(QStringLiteral("ECRAdvancedModeDescription")).toString(), QStringLiteral("Бумага есть"));
    QCOMPARE(driver->property(QStringLiteral("SerialNumber")).toString(), QString());
    // No registration is used up yet. fiscalizationAnswersWithTheNewRegistration() sees this 16
    // become 15 after one fiscalization.
    QCOMPARE(driver->property(QStringLiteral("FreeRegistration")).toInt(), 16);
    QCOMPARE(automation::toDateTime(driver->property(QStringLiteral("Date"))).date(), QDate::currentDate());
    // A time alone travels as an automation date whose day part is zero, and day zero of that
    // format is 30 December 1899. Any other date would mean that today's date leaked into the Time
    // value.
    QCOMPARE(automation::toDateTime(driver->property(QStringLiteral("Time"))).date(), QDate(1899, 12, 30));
    QCOMPARE(driver->call(QStringLiteral("GetDeviceMetrics")).toInt(), 0);
    QVERIFY(!driver->property(QStringLiteral("UDescription")).toString().isEmpty());
}

void AutomationTest::resultCodeStaysUntilTheNextCommand()
{
    auto driver = makeDriver();
    // Nothing is connected yet, so the command answers -1, and ResultCode must hold the same
    // number as the return value.
    QCOMPARE(driver->call(QStringLiteral("Beep")).toInt(), -1);
    QCOMPARE(driver->property(QStringLiteral("ResultCode")).toInt(), -1);
    driver->call(QStringLiteral("Connect"));
    driver->setProperty(QStringLiteral("Password"), 1234);
    QCOMPARE(driver->call(QStringLiteral("GetRangeDatesAndSessions")).toInt(), 79);
    // These two reads come between the failed command and the check on purpose: reading properties
    // must not reset ResultCode, since a program reads the code and its description one after the
    // other.
    driver->property(QStringLiteral("ECRMode"));
    driver->property(QStringLiteral("ResultCodeDescription"));
    QCOMPARE(driver->property(QStringLiteral("ResultCode")).toInt(), 79);
    QCOMPARE(driver->property(QStringLiteral("ResultCodeDescription")).toString(),
             QStringLiteral("Неверный пароль налогового инспектора"));
    // 0 is the inspector's password until fiscalization replaces it. The same query now answers 17
    // instead of 79, so the refusal is no longer about the password.
    driver->setProperty(QStringLiteral("Password"), 0);
    QCOMPARE(driver->call(QStringLiteral("GetRangeDatesAndSessions")).toInt(), 17);
}

void AutomationTest::stateNotSavedSaysWhatFailedAndWhere()
{
    auto driver = makeDriver();
    driver->call(QStringLiteral("Connect"));
    driver->setProperty(QStringLiteral("Password"), 30);
    driver->setProperty(QStringLiteral("Quantity"), 1);
    driver->setProperty(QStringLiteral("Price"), 10);
    driver->setProperty(QStringLiteral("Department"), 1);
    // This sale has to succeed first: it shows that the driver can save, and the driver_paper
    // table must exist before a trigger can be put on it.
    QCOMPARE(driver->call(QStringLiteral("Sale")).toInt(), 0);
    const QString state = m_folder->filePath(QStringLiteral("register.state"));
    {
        device::SqliteDatabase db;
        QString error;
        QVERIFY2(db.open(state, &error), qPrintable(error));
        // From now on SQLite aborts any insert into driver_paper, so a sale that has to store its
        // tape lines fails at the database while the file itself stays readable. The block ends
        // the test's own connection before the driver sells again.
        QVERIFY(db.exec("CREATE TRIGGER refused BEFORE INSERT ON driver_paper BEGIN SELECT RAISE(ABORT, 'refused'); "
                        "END",
                        &error));
    }
    QCOMPARE(driver->call(QStringLiteral("Sale")).toInt(), int(code::StateNotSaved));
    const QString description = driver->property(QStringLiteral("ResultCodeDescription")).toString();
    QVERIFY2(description.startsWith(QStringLiteral("Не удалось сохранить состояние ФР")), qPrintable(description));
    // The message shows the path with the platform's separators, so the expected path is converted
    // the same way before the comparison.
    QVERIFY2(description.contains(QDir::toNativeSeparators(state)), qPrintable(description));
    // The next answer has its own text.
    QCOMPARE(driver->call(QStringLiteral("Beep")).toInt(), 0);
    // The trigger is still in place, but Beep succeeds, and the text about the failed save must
    // not stick to its answer.
    QCOMPARE(driver->property(QStringLiteral("ResultCodeDescription")).toString(), QStringLiteral("Ошибок нет"));
}

void AutomationTest::wrongValueTypeIsAnError()
{
    auto driver = makeDriver();
    // Text that is no number must throw. Turning it into 0 would be worse than an error here,
    // because 0 is a valid password on a registrar not yet fiscalized.
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError,
                             driver->setProperty(QStringLiteral("Password"), QStringLiteral("abc")));
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, driver->property(QStringLiteral("NoSuchMember")));
    // A number held as text converts, as automation values do.
    driver->setProperty(QStringLiteral("Quantity"), QStringLiteral("2.5"));
    QCOMPARE(driver->property(QStringLiteral("Quantity")).toDouble(), 2.5);
}

void AutomationTest::fiscalizationAnswersWithTheNewRegistration()
{
    auto driver = makeDriver();
    driver->call(QStringLiteral("Connect"));
    // The inspector's password before fiscalization, needed both to set the serial number and to
    // fiscalize. NewPasswordTI below takes its place once Fiscalization succeeds.
    driver->setProperty(QStringLiteral("Password"), 0);
    driver->setProperty(QStringLiteral("SerialNumber"), QStringLiteral("7654321"));
    QCOMPARE(driver->call(QStringLiteral("SetSerialNumber")).toInt(), 0);
    driver->setProperty(QStringLiteral("NewPasswordTI"), 4321);
    driver->setProperty(QStringLiteral("RNM"), QStringLiteral("1234567890"));
    driver->setProperty(QStringLiteral("INN"), QStringLiteral("123456789012"));
    QCOMPARE(driver->call(QStringLiteral("Fiscalization")).toInt(), 0);
    QCOMPARE(driver->property(QStringLiteral("RegistrationNumber")).toInt(), 1);
    // One of the 16 registrations is spent: 16 - 1 = 15. The status figures are read without a
    // GetECRStatus call, so Fiscalization itself must have filled them.
    QCOMPARE(driver->property(QStringLiteral("FreeRegistration")).toInt(), 15);
    QCOMPARE(driver->property(QStringLiteral("NewPasswordTI")).toInt(), 4321);
    QCOMPARE(driver->property(QStringLiteral("SessionNumber")).toInt(), 0);

    // The old password no longer opens the fiscal memory.
    driver->setProperty(QStringLiteral("Password"), 0);
    QCOMPARE(driver->call(QStringLiteral("GetRangeDatesAndSessions")).toInt(), 79);
}

void AutomationTest::showPropertiesRunsTheSettingsDialog()
{
    int shown = 0;
    // Plays a user who switches the registrar off and presses OK: it applies the settings to the
    // model the driver passes in and answers true.
    m_dialog = [&](FrModel &model) {
        ++shown;
        DeviceSettings settings = model.settings();
        settings.enabled = false;
        model.applySettings(settings);
        return true;
    };
    auto driver = makeDriver();
    QCOMPARE(driver->call(QStringLiteral("Connect")).toInt(), 0);
    QCOMPARE(driver->call(QStringLiteral("ShowProperties")).toInt(), 0);
    QCOMPARE(shown, 1);
    // Connect succeeded earlier and nobody disconnected, yet the call answers -1: switching the
    // registrar off in the settings takes effect on a driver already connected.
    QCOMPARE(driver->call(QStringLiteral("Beep")).toInt(), -1);
}

void AutomationTest::damagedStateIsReported()
{
    {
        // The damage is written through CashRegister into the same register.state the driver will
        // open. The register's own state is loaded first and stays sound; only the driver's part
        // is replaced by text that cannot be parsed. The block closes the register before the
        // driver starts.
        device::CashRegister reg(m_folder->filePath(QStringLiteral("register.state")));
        QVERIFY(reg.load().ok());
        reg.setDriverData("not json");
        QVERIFY(reg.saveDriverData().ok());
    }
    auto driver = makeDriver();
    // The notice comes from constructing the driver, before any call is made, and it comes once.
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(m_notices.constFirst().contains(QStringLiteral("поврежден")));
    // Damaged driver data must not lock the user out: the driver still connects after the notice.
    QCOMPARE(driver->call(QStringLiteral("Connect")).toInt(), 0);
}

void AutomationTest::settingsDialog()
{
    FrModel model(m_folder->path());
    model.connect();
    // Setting a serial number prints on the tape, which gives the dialog a known line to show.
    QCOMPARE(model.setSerialNumber(0, QStringLiteral("1234")), code::Ok);

    FrSettingsDialog dialog(model);
    auto *enabled = dialog.findChild<QCheckBox *>(QStringLiteral("chkEnabled"));
    auto *port = dialog.findChild<QSpinBox *>(QStringLiteral("udPort"));
    auto *tape = dialog.findChild<QListView *>(QStringLiteral("memTape"));
    QVERIFY(enabled->isChecked());
    QVERIFY(shownTape(dialog).contains(QStringLiteral("ЗАВ. НОМЕР 1234")));
    // The buddy is what the label's keyboard shortcut moves the focus to, so it must be the tape
    // view itself.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblTape"))->buddy(), tape);

    enabled->setChecked(false);
    port->setValue(3);
    // click() emits its signals directly, so OK is handled before the next line runs and neither a
    // shown window nor an event loop is needed.
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!model.settings().enabled);
    QCOMPARE(model.settings().portNumber, 3);
    QCOMPARE(model.beep(), code::NoConnection);

    // Cancel keeps the settings; clearing the tape empties the view.
    FrSettingsDialog again(model);
    // Ticked and then rejected, so the tick must be lost. Clearing the tape acts on the model at
    // once, so it holds even though the dialog is cancelled.
    again.findChild<QCheckBox *>(QStringLiteral("chkEnabled"))->setChecked(true);
    again.findChild<QPushButton *>(QStringLiteral("btnClearTape"))->click();
    QVERIFY(shownTape(again).isEmpty());
    again.reject();
    QVERIFY(!model.settings().enabled);
    QVERIFY(model.tapeText().isEmpty());
}

void AutomationTest::registrarKeysInTheSettingsDialog()
{
    FrModel model(m_folder->path());
    model.connect();
    // The sale opens both a shift and a check and leaves the check unpaid, which is why the dialog
    // starts in mode 8.
    QCOMPARE(model.sale(1, {1, 5, 1, {0, 0, 0, 0}, {}}), code::Ok);

    FrSettingsDialog dialog(model);
    auto *mode = dialog.findChild<QLabel *>(QStringLiteral("lblPanelMode"));
    auto *answer = dialog.findChild<QLabel *>(QStringLiteral("lblPanelResult"));
    QCOMPARE(mode->text(), QStringLiteral("Режим 8: Открытый документ. Подрежим 0: Бумага есть."));
    // A refused key tells why; the state shown follows every key.
    dialog.findChild<QPushButton *>(QStringLiteral("btnCloseShift"))->click();
    QCOMPARE(answer->text(), QStringLiteral("Ошибка 115: Команда не поддерживается в данном режиме"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnCancelCheck"))->click();
    QCOMPARE(answer->text(), QStringLiteral("Чек аннулирован."));
    QCOMPARE(mode->text(), QStringLiteral("Режим 2: Открытая смена, 24 часа не кончились. Подрежим 0: Бумага есть."));
    QVERIFY(shownTape(dialog).contains(QStringLiteral("ЧЕК АННУЛИРОВАН")));

    // The faults are settings, taken with OK; a break that happened is off.
    dialog.findChild<QCheckBox *>(QStringLiteral("chkPaperBreakOnDailyReport"))->setChecked(true);
    dialog.findChild<QCheckBox *>(QStringLiteral("chkRangeAnswersSerialNumberSet"))->setChecked(true);
    dialog.accept();
    QVERIFY(model.settings().paperBreakOnDailyReport);
    QVERIFY(model.settings().rangeQueryAnswersSerialNumberSet);
    // A second dialog over the same model proves that the ticks come from the stored settings and
    // not from the first dialog's widgets.
    FrSettingsDialog again(model);
    auto *dailyBreak = again.findChild<QCheckBox *>(QStringLiteral("chkPaperBreakOnDailyReport"));
    QVERIFY(dailyBreak->isChecked());
    again.findChild<QPushButton *>(QStringLiteral("btnCloseShift"))->click();
    QCOMPARE(again.findChild<QLabel *>(QStringLiteral("lblPanelResult"))->text(),
             QStringLiteral("Ошибка 107: Обрыв чековой ленты"));
    // The break has been used up by the report, so the box must clear itself. If it stayed ticked,
    // the accept() below would write the setting back and the next daily report would break again.
    QVERIFY(!dailyBreak->isChecked());
    again.findChild<QPushButton *>(QStringLiteral("btnContinuePrint"))->click();
    QCOMPARE(again.findChild<QLabel *>(QStringLiteral("lblPanelResult"))->text(), QStringLiteral("Печать продолжена."));
    again.accept();
    QVERIFY(!model.settings().paperBreakOnDailyReport);
}

void AutomationTest::keysWindowOpensBesideTheProgram_data()
{
    QTest::addColumn<QRect>("program");
    QTest::addColumn<bool>("beside"); // else it covers the least of the program
    // The offscreen screen is 800 × 800.
    QTest::newRow("room at the right") << QRect(0, 20, 150, 240) << true;
    // The program covers x from 100 to 699, so only 100 pixels remain at each side and the keys
    // window has to overlap it.
    QTest::newRow("no room either side") << QRect(100, 400, 600, 300) << false;
}

void AutomationTest::keysWindowOpensBesideTheProgram()
{
    QFETCH(QRect, program);
    QFETCH(bool, beside);
    QWidget wizard;
    wizard.setWindowTitle(QStringLiteral("Программа налогового инспектора"));
    wizard.setGeometry(program);
    wizard.show();
    // The wizard has to be active before ShowProperties runs, because the keys window is expected
    // to become its child, and activation arrives through the event loop, so it is waited for.
    wizard.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&wizard));
    FrDriver driver;
    // Set up before the call, as ShowProperties does not return while its modal dialog is open.
    // The button opens the keys window and lets the call finish.
    testsupport::whenModalShown(
        [](QWidget *modal) { testsupport::findControl<QPushButton>(modal, QStringLiteral("btnKeysWindow"))->click(); });
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    auto *keys = wizard.findChild<FrSettingsDialog *>();
    QVERIFY(keys && keys->isVisible());
    // The frame geometry includes the title bar and borders, so the window is checked as the user
    // sees it, not just its contents.
    const QRect placed = keys->frameGeometry();
    QVERIFY(keys->screen()->availableGeometry().contains(placed));
    if (beside) {
        QVERIFY(!placed.intersects(wizard.frameGeometry()));
    } else {
        // The wizard's button bar, at its bottom, stays in sight.
        const QRect frame = wizard.frameGeometry();
        // bottom() is the last row inside a QRect, top + height - 1. For a frame with top 400 and
        // height 300 it is 699, so the strip starts at row 659 and covers 40 rows, up to 698.
        QVERIFY(!placed.intersects(QRect(frame.left(), frame.bottom() - 40, frame.width(), 40)));
    }
    keys->close();
}

void AutomationTest::keysWindowFollowsEveryCall()
{
    FrDriver driver; // its own windows, over the registrar of the test's home
    QCOMPARE(driver.call(QStringLiteral("Connect")).toInt(), 0);
    testsupport::whenModalShown([](QWidget *modal) {
        // Ticked in the modal dialog but not confirmed with OK: pressing the keys window button
        // has to carry the tick over, which the check of paperBreak below confirms.
        testsupport::findControl<QCheckBox>(modal, QStringLiteral("chkPaperBreak"))->setChecked(true);
        testsupport::findControl<QPushButton>(modal, QStringLiteral("btnKeysWindow"))->click();
    });
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    FrSettingsDialog *keys = nullptr;
    // No program window was made in this test, so the keys window is looked for among the
    // top-level widgets. The visibility test passes over a settings dialog that is already hidden.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<FrSettingsDialog *>(window); dialog && dialog->isVisible())
            keys = dialog;
    QVERIFY(keys);
    // Were it modal, it would block the very program whose calls it is meant to follow.
    QVERIFY(!keys->isModal());
    auto *mode = testsupport::findControl<QLabel>(keys, QStringLiteral("lblPanelMode"));
    auto *answer = testsupport::findControl<QLabel>(keys, QStringLiteral("lblPanelResult"));
    auto *paperBreak = testsupport::findControl<QCheckBox>(keys, QStringLiteral("chkPaperBreak"));
    QVERIFY(paperBreak->isChecked());

    // A date sent without its confirmation: the window says mode 6 at once,
    // and its keys lead out of it.
    driver.setProperty(QStringLiteral("Password"), 30);
    // Tomorrow differs from the registrar's date. SetDate alone succeeds but leaves the registrar
    // waiting in mode 6 until the date is confirmed or cancelled.
    driver.setProperty(QStringLiteral("Date"), QDateTime(QDate::currentDate().addDays(1), QTime()));
    QCOMPARE(driver.call(QStringLiteral("SetDate")).toInt(), 0);
    QVERIFY2(mode->text().startsWith(QStringLiteral("Режим 6:")), qPrintable(mode->text()));
    testsupport::findControl<QPushButton>(keys, QStringLiteral("btnCancelDate"))->click();
    QCOMPARE(answer->text(), QStringLiteral("Ввод даты отменен; дата ФР прежняя."));
    QVERIFY2(mode->text().startsWith(QStringLiteral("Режим 4:")), qPrintable(mode->text()));

    // The break happens on the next sale: no longer ticked, so OK does not set it again.
    driver.setProperty(QStringLiteral("Quantity"), 1);
    driver.setProperty(QStringLiteral("Price"), 1);
    driver.setProperty(QStringLiteral("Department"), 1);
    QCOMPARE(driver.call(QStringLiteral("Sale")).toInt(), int(code::PaperBreak));
    QVERIFY(!paperBreak->isChecked());
    auto *continuePrint = testsupport::findControl<QPushButton>(keys, QStringLiteral("btnContinuePrint"));
    continuePrint->click();
    QCOMPARE(answer->text(), QStringLiteral("Печать продолжена."));
    // The first press finished the interrupted printing, so a second one finds nothing to continue
    // and must say so instead of reporting success again.
    continuePrint->click();
    QCOMPARE(answer->text(), QStringLiteral("Печать не прерывалась: продолжать нечего."));
    // Accepting writes the ticks shown now into the settings. With the paper break still ticked,
    // the sale on the next line would answer PaperBreak instead of 0.
    keys->accept();
    QCOMPARE(driver.call(QStringLiteral("Sale")).toInt(), 0);
    QCOMPARE(driver.call(QStringLiteral("Disconnect")).toInt(), 0);
    // This driver kept its state in the default folder, which cleanup() does not touch.
    // serverLibrary() uses the same folder, so it is removed here.
    QDir(FrModel::defaultFolder()).removeRecursively();
}

void AutomationTest::saleAnswersWithTheRegisteredFigures()
{
    auto driver = makeDriver();
    driver->call(QStringLiteral("Connect"));
    driver->setProperty(QStringLiteral("Password"), 30);
    // The registrar keeps three decimals: 2.5304 is registered as 2.530 and 12.3456 as 12.346.
    // Sale writes the registered figures back into the properties, so the program can compute from
    // what was really sold.
    driver->setProperty(QStringLiteral("Quantity"), 2.5304);
    driver->setProperty(QStringLiteral("Price"), 12.3456);
    driver->setProperty(QStringLiteral("Department"), 1);
    QCOMPARE(driver->call(QStringLiteral("Sale")).toInt(), 0);
    QCOMPARE(driver->property(QStringLiteral("Quantity")).toDouble(), 2.53);
    QCOMPARE(driver->property(QStringLiteral("Price")).toDouble(), 12.346);
    // Paid with their product, as the wizard pays its test sale.
    driver->setProperty(QStringLiteral("Summ1"), 2.53 * 12.346);
    QCOMPARE(driver->call(QStringLiteral("CloseCheck")).toInt(), 0);
}

void AutomationTest::twoDriversOnOneRegistrarKeepEachOthersWork()
{
    // Two programs on one registrar, each with its own connection to it.
    auto first = makeDriver();
    auto second = makeDriver();
    for (FrDriver *driver : {first.get(), second.get()}) {
        QCOMPARE(driver->call(QStringLiteral("Connect")).toInt(), 0);
        driver->setProperty(QStringLiteral("Password"), 30);
        driver->setProperty(QStringLiteral("Quantity"), 1);
        driver->setProperty(QStringLiteral("Department"), 1);
    }
    first->setProperty(QStringLiteral("Price"), 10);
    second->setProperty(QStringLiteral("Price"), 20);
    for (int round = 0; round < 5; ++round) {
        for (FrDriver *driver : {first.get(), second.get()}) {
            // The drivers take turns on one shift. Each must pick up the check number and cash the
            // other has just stored; a driver working from its own older copy would overwrite the
            // other's check.
            QCOMPARE(driver->call(QStringLiteral("Sale")).toInt(), 0);
            driver->setProperty(QStringLiteral("Summ1"), driver->property(QStringLiteral("Price")));
            QCOMPARE(driver->call(QStringLiteral("CloseCheck")).toInt(), 0);
        }
    }
    first.reset();
    second.reset();
    device::CashRegister kept(m_folder->filePath(QStringLiteral("register.state")));
    QVERIFY(kept.load().ok());
    // Five rounds of one check at 10 and one at 20 make 5 × 30 = 150 in cash, in 5 × 2 = 10
    // checks. A lost update would leave either figure smaller.
    QCOMPARE(kept.cash(), 150.0);
    QCOMPARE(kept.checkNumber(), 10);

    // The registrar's own settings changed by one program reach the other's next call.
    auto reader = makeDriver();
    QCOMPARE(reader->call(QStringLiteral("Connect")).toInt(), 0);
    // Shows that the reader works before the change, so the NoConnection below can only come from
    // the writer's settings.
    QCOMPARE(reader->call(QStringLiteral("Beep")).toInt(), 0);
    FrModel writer(m_folder->path());
    DeviceSettings settings = writer.settings();
    settings.enabled = false;
    QCOMPARE(writer.applySettings(settings), 0);
    // The reader neither reconnects nor is told of the change: it has to find the registrar
    // switched off in the stored settings when the call is made.
    QCOMPARE(reader->call(QStringLiteral("Beep")).toInt(), int(code::NoConnection));
}

void AutomationTest::serverLibrary()
{
    // ZELTA_BIN_DIR must name the folder holding the built library. If it is unset the path
    // becomes /mirel.dll, and the next check fails with that path in its message.
    const QString library = qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/mirel.dll");
    QVERIFY2(QFile::exists(library), qPrintable(library));
    QString error;
    QVERIFY2(automation::registerServerLibrary(library, &error), qPrintable(error));
    // Asked for in lower case here and created as AddIn.Mirel below: class names are matched
    // without regard to case.
    QVERIFY(automation::ClassRegistry().isAvailable(QStringLiteral("addin.mirel")));

    std::unique_ptr<automation::AutomationObject> driver = automation::createObject(QStringLiteral("AddIn.Mirel"));
    QVERIFY(driver);
    QCOMPARE(driver->call(QStringLiteral("Connect")).toInt(), 0);
    QCOMPARE(driver->call(QStringLiteral("Beep")).toInt(), 0);
    // Its state goes to the user's data folder.
    driver->setProperty(QStringLiteral("Password"), 0);
    driver->setProperty(QStringLiteral("SerialNumber"), QStringLiteral("99"));
    QCOMPARE(driver->call(QStringLiteral("SetSerialNumber")).toInt(), 0);
    // The serial number printed on the driver's roll, so lines in the default folder's
    // register.state prove where the object created from the library keeps its state.
    QVERIFY(
        device::PaperTape(FrModel::defaultFolder() + QStringLiteral("/register.state"), device::PaperTape::Roll::Driver)
            .lineCount()
        > 0);
    // The object is released first, so none of the library's objects is alive when it is
    // unregistered.
    driver.reset();

    QVERIFY(automation::unregisterServerLibrary(library));
    QVERIFY(!automation::ClassRegistry().find(QStringLiteral("addin.mirel")));
}

QTEST_MAIN(AutomationTest)
#include "tst_automation.moc"
