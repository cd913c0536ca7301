// The whole wizard against the real FR driver stand-in, registered for the
// test's private user: login, serial number, fiscalization, a test sale,
// the daily report, fiscal reports and the clock; and the ways out of the
// states the wizard cannot leave by itself, through the registrar's own keys
// in the driver's settings dialog, after which the inspector logs in again;
// and a session recorded with a call trace, replayed with trace-replay on a
// fresh registrar and on the template FR driver.

#include "Unit1.h"

#include "FakeDialogs.h"
#include "FixtureSupport.h"
#include "PaperTape.h"

#include "TraceReplayRun.h"

#include "automation/CallTrace.h"
#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void inspectorWalksTheWizard();
    void shiftLeftOpenByATestSaleIsClosedByTheRegistrarsKey();
    void saleOfACashierIsClosedByTheRegistrarsKey();
    void checkBrokenByThePaperIsContinuedAndCancelled();
    void factoryResetKeepsTheOldStateAside();
    void dateTypedOnTheRegistrarIsConfirmedByTheWizard();
    void sessionReplaysTheSameOnAFreshRegistrar();
    void templateDriverAnswersWithTheListedDifferences();

private:
    QString page() const
    {
        return testsupport::findControl<QStackedWidget>(m_window.get(), QStringLiteral("Pages"))
            ->currentWidget()
            ->objectName();
    }
    QLineEdit *edit(const char *name) const
    {
        return testsupport::findControl<QLineEdit>(m_window.get(), QString::fromLatin1(name));
    }
    QRadioButton *radio(const char *name) const
    {
        return testsupport::findControl<QRadioButton>(m_window.get(), QString::fromLatin1(name));
    }
    void click(const char *name)
    {
        testsupport::findControl<QPushButton>(m_window.get(), QString::fromLatin1(name))->click();
    }
    void next() { click("Button12"); }
    void back() { click("Button11"); }
    bool nextEnabled() const
    {
        return testsupport::findControl<QPushButton>(m_window.get(), QStringLiteral("Button12"))->isEnabled();
    }
    QString tape() const;
    QString dataFolder() const;
    // With a trace, every access to the driver is written to it.
    void startWizard(automation::CallTrace *trace = nullptr);
    // From the first page through the state query with password and the
    // confirmation; returns on the page the wizard stays on.
    void logIn(const QString &password = QStringLiteral("00000030"));
    // A registrar with its serial number, the wizard on the mode page.
    void loggedInWithSerialNumber(automation::CallTrace *trace = nullptr);
    // From the mode page after the serial number: the fiscalization page
    // filled in with a new inspector password, and confirmed.
    void fiscalize();
    // Start, login, serial number, fiscalization, a test sale with its
    // daily report, recorded in a trace that holds the passwords (the
    // wizard writes two); the trace's path.
    QString recordSession();
    void backToFirstPage();
    // "Настройка" on the first page: in the driver's own dialog, keys are
    // pressed (each answered as answers says), then it closes with OK.
    void useDriverDialog(const std::function<void(QWidget *)> &keys);
    void testSale();

    testsupport::FakeDialogs m_dialogs;
    std::unique_ptr<TfrmMain> m_window;
    QTemporaryDir m_traces;
};

void EndToEndTest::initTestCase()
{
    // The expected dates are written as dd.MM.yyyy, so the locale must not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString library = qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/mirel.dll");
    QString error;
    // Done once for all tests: createObject finds the driver by name only after its library is
    // registered.
    QVERIFY2(automation::registerServerLibrary(library, &error), qPrintable(error));
}

void EndToEndTest::init()
{
    // Every test meets a registrar fresh from the factory.
    QDir(dataFolder()).removeRecursively();
}

void EndToEndTest::cleanup()
{
    testsupport::closeLeftoverModal();
    // Runs after a failed check too, so the driver is released before the next init removes its
    // folder.
    m_window.reset();
}

QString EndToEndTest::dataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mirel");
}

QString EndToEndTest::tape() const
{
    return device::PaperTape(dataFolder() + QStringLiteral("/register.state"), device::PaperTape::Roll::Driver)
        .contents();
}

void EndToEndTest::inspectorWalksTheWizard()
{
    m_window = std::make_unique<TfrmMain>(
        m_dialogs, [] { return automation::createObject(QStringLiteral("addin.mirel")); },
        NalvisSettings::load(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Nalvis.ini")));
    QVERIFY(m_dialogs.prompts().isEmpty());
    QVERIFY(testsupport::findControl<QPushButton>(m_window.get(), QStringLiteral("Button12"))->isEnabled());

    // State of a register fresh from the factory.
    next();
    click("Button3");
    QCOMPARE(edit("Edit12")->text(), QStringLiteral("4"));
    QCOMPARE(edit("Edit9")->text(), QStringLiteral("30"));
    QCOMPARE(edit("Edit16")->text(), QStringLiteral("не задан"));
    QCOMPARE(edit("Edit17")->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(m_dialogs.prompts().isEmpty());

    // Login: without a serial number only its entry is offered.
    next();
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton0")->isChecked());
    QVERIFY(!radio("RadioButton1")->isEnabled());
    next();
    QCOMPARE(page(), QStringLiteral("Panel40"));
    QTest::keyClicks(edit("Edit1"), QStringLiteral("1234567"));
    m_dialogs.answerMessage(QMessageBox::Ok);
    click("Button15");
    QCOMPARE(m_dialogs.prompts().constLast().text, QStringLiteral("Заводской номер введен"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    QVERIFY(!radio("RadioButton0")->isEnabled());

    // Fiscalization with a new inspector password.
    fiscalize();
    QCOMPARE(edit("Edit25")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Edit44")->text(), QStringLiteral("15"));
    QCOMPARE(edit("Edit45")->text(), QStringLiteral("0"));
    QCOMPARE(radio("RadioButton1")->text(), QStringLiteral("Перерегистрация"));
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛИЗАЦИЯ")));

    // No shift closed yet: the fiscal memory answers, with the new password.
    next();
    radio("RadioButton3")->click();
    m_dialogs.answerMessage(QMessageBox::Ok);
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QCOMPARE(m_dialogs.prompts().constLast().text,
             QStringLiteral("Ошибка 8: В фискальной памяти нет записей о сменах"));

    // Test sale, then the daily report it demands.
    radio("RadioButton5")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel90"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel91"));
    next();
    QVERIFY(radio("RadioButton6")->isChecked());
    QVERIFY(!radio("RadioButton1")->isEnabled());
    next();
    QCOMPARE(page(), QStringLiteral("Panel100"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    const QString sold = tape();
    QVERIFY(sold.contains(QStringLiteral("КАССОВЫЙ ЧЕК")));
    QVERIFY(sold.contains(QStringLiteral("Тестовая продажа")));
    QVERIFY(sold.contains(QStringLiteral("ФП  ЗАВ. НОМЕР 1234567")));
    QVERIFY(sold.contains(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ")));

    // Report by shifts over the shift just closed.
    radio("RadioButton3")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel70"));
    QCOMPARE(edit("Edit29")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Edit30")->text(), QStringLiteral("1"));
    click("Button9");
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ")));
    QVERIFY(tape().contains(QStringLiteral("ИТОГ ПРОДАЖ 0.01")));

    // Report by dates over the same day.
    next();
    radio("RadioButton2")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel60"));
    click("Button5");
    QVERIFY(tape().contains(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ")));

    // The registrar's clock, confirmed through mode 6.
    next();
    radio("RadioButton4")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel80"));
    edit("MaskEdit5")->clear();
    edit("MaskEdit5")->setCursorPosition(0);
    QTest::keyClicks(edit("MaskEdit5"), QStringLiteral("120000"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel81"));
    QCOMPARE(edit("Edit34")->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY2(edit("Edit35")->text().startsWith(QStringLiteral("12:00:0")), qPrintable(edit("Edit35")->text()));
    QCOMPARE(m_dialogs.prompts().size(), 2);

    m_window->close();
    m_window.reset();
}

void EndToEndTest::startWizard(automation::CallTrace *trace)
{
    m_window = std::make_unique<TfrmMain>(
        m_dialogs,
        [trace] {
            return automation::TracingObject::wrap(automation::createObject(QStringLiteral("addin.mirel")), trace);
        },
        NalvisSettings::load(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Nalvis.ini")));
    QCOMPARE(page(), QStringLiteral("Panel1"));
}

void EndToEndTest::logIn(const QString &password)
{
    // A failed check in a helper returns from the helper only, so the tests check the page again
    // after calling it.
    QCOMPARE(page(), QStringLiteral("Panel1"));
    next();
    edit("Edit33")->setText(password);
    click("Button3");
    // In a state the wizard can't go on from, Next is disabled after the query; returning here
    // lets the caller check the page it stopped on.
    if (!nextEnabled())
        return;
    next();
    next();
    next();
}

void EndToEndTest::loggedInWithSerialNumber(automation::CallTrace *trace)
{
    startWizard(trace);
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    next();
    QTest::keyClicks(edit("Edit1"), QStringLiteral("1234567"));
    m_dialogs.answerMessage(QMessageBox::Ok);
    click("Button15");
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
}

void EndToEndTest::fiscalize()
{
    next();
    QCOMPARE(page(), QStringLiteral("Panel50"));
    QTest::keyClicks(edit("Edit22"), QStringLiteral("1234567890"));
    QTest::keyClicks(edit("Edit23"), QStringLiteral("771234567890"));
    for (const char *name : {"Edit31", "Edit32"}) {
        edit(name)->clear();
        QTest::keyClicks(edit(name), QStringLiteral("00004321"));
    }
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel52"));
}

QString EndToEndTest::recordSession()
{
    const QString path = m_traces.filePath(QStringLiteral("session.trace"));
    QFile::remove(path);
    automation::CallTrace trace(path, QStringLiteral("Nalvis"), QStringLiteral("1.0.0.275"),
                                automation::CallTraceOptions{true, false});
    [&] {
        loggedInWithSerialNumber(&trace);
        fiscalize();
        next();
        testSale();
        next();
        next();
        QCOMPARE(page(), QStringLiteral("Panel100"));
        next();
        QCOMPARE(page(), QStringLiteral("Panel5"));
    }();
    m_window->close();
    m_window.reset();
    return path;
}

void EndToEndTest::backToFirstPage()
{
    while (page() != QLatin1String("Panel1")) {
        const QString before = page();
        back();
        // If Back leaves the page unchanged, the loop would never end; the check stops it and
        // names the page.
        QVERIFY2(page() != before, qPrintable(before));
    }
}

void EndToEndTest::useDriverDialog(const std::function<void(QWidget *)> &keys)
{
    QCOMPARE(page(), QStringLiteral("Panel1"));
    bool shown = false;
    // Set up before the click on Button1, because the dialog runs its own event loop inside that
    // click. The keys are pressed first and OK last, which closes the dialog and lets the click
    // return.
    testsupport::whenModalShown([&](QWidget *dialog) {
        shown = true;
        keys(dialog);
        testsupport::findControl<QDialogButtonBox>(dialog, QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    click("Button1");
    // Without this flag a dialog that never appeared would pass unnoticed, as the keys would just
    // not be pressed.
    QVERIFY(shown);
    QVERIFY(nextEnabled());
}

// Sells with the values the page offers and leaves the result to the caller: Panel91 after a sale
// that went through, Panel90 after one that failed.
void EndToEndTest::testSale()
{
    radio("RadioButton5")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel90"));
    next();
}

namespace {

// Presses a button of the driver's own dialog; EndToEndTest::click looks only inside the wizard's
// window.
void pressKey(QWidget *dialog, const char *key)
{
    testsupport::findControl<QPushButton>(dialog, QString::fromLatin1(key))->click();
}

} // namespace

void EndToEndTest::shiftLeftOpenByATestSaleIsClosedByTheRegistrarsKey()
{
    loggedInWithSerialNumber();
    testSale();
    QCOMPARE(page(), QStringLiteral("Panel91"));
    // The inspector leaves without the daily report: the shift stays open.
    backToFirstPage();
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel2"));
    // Edit12 read 4 for a registrar fresh from the factory; with the shift open it reads 2, and
    // logIn doesn't get to the mode page.
    QCOMPARE(edit("Edit12")->text(), QStringLiteral("2"));
    backToFirstPage();

    useDriverDialog([](QWidget *dialog) { pressKey(dialog, "btnCloseShift"); });
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    QVERIFY(radio("RadioButton5")->isEnabled());
    // The wizard never asked for the daily report in this test, so this line on the tape comes
    // from the driver's key.
    QVERIFY(tape().contains(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ")));
}

void EndToEndTest::saleOfACashierIsClosedByTheRegistrarsKey()
{
    loggedInWithSerialNumber();
    backToFirstPage();
    // The cashier's password is taken with a warning; the sale goes through,
    // the daily report is the administrator's.
    m_dialogs.answerMessage(QMessageBox::Ok);
    logIn(QStringLiteral("1"));
    QCOMPARE(page(), QStringLiteral("Panel5"));
    testSale();
    QCOMPARE(page(), QStringLiteral("Panel91"));
    // The first two clicks pass the mode page and arrive at Panel100; the third asks for the
    // report, so the answer for its refusal is set just before it.
    next();
    next();
    m_dialogs.answerMessage(QMessageBox::Ok);
    next();
    QCOMPARE(page(), QStringLiteral("Panel100"));
    QCOMPARE(m_dialogs.prompts().constLast().text, QStringLiteral("Ошибка 81: Команда доступна только администратору"));
    backToFirstPage();

    // The refused report left the shift open, and the driver's own key closes it without the
    // wizard's login.
    useDriverDialog([](QWidget *dialog) { pressKey(dialog, "btnCloseShift"); });
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(radio("RadioButton1")->isChecked());
    // RadioButton6 stands for the daily report, which is not offered while no shift is open.
    QVERIFY(!radio("RadioButton6")->isEnabled());
}

void EndToEndTest::checkBrokenByThePaperIsContinuedAndCancelled()
{
    loggedInWithSerialNumber();
    backToFirstPage();
    useDriverDialog([](QWidget *dialog) {
        // The box only arms the break; it happens during the next sale.
        testsupport::findControl<QCheckBox>(dialog, QStringLiteral("chkPaperBreak"))->setChecked(true);
    });
    logIn();
    m_dialogs.answerMessage(QMessageBox::Ok);
    testSale();
    QCOMPARE(m_dialogs.prompts().constLast().text, QStringLiteral("Ошибка 107: Обрыв чековой ленты"));
    m_dialogs.answerMessage(QMessageBox::Ok);
    // The second try fails differently: 107 reported the break itself, 88 says that the registrar
    // now waits to continue printing.
    next();
    QCOMPARE(page(), QStringLiteral("Panel90"));
    QCOMPARE(m_dialogs.prompts().constLast().text, QStringLiteral("Ошибка 88: Ожидание команды продолжения печати"));
    backToFirstPage();

    useDriverDialog([](QWidget *dialog) {
        // The order follows the registrar's state: printing must be continued first, then the
        // check still open is cancelled, and the shift is closed last.
        for (const char *key : {"btnContinuePrint", "btnCancelCheck", "btnCloseShift"})
            pressKey(dialog, key);
    });
    const QString tapeAfterKeys = tape();
    QVERIFY(tapeAfterKeys.contains(QStringLiteral("ПРОДОЛЖЕНИЕ ПЕЧАТИ")));
    QVERIFY(tapeAfterKeys.contains(QStringLiteral("ЧЕК АННУЛИРОВАН")));
    QVERIFY(tapeAfterKeys.contains(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ")));
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    testSale();
    // The sale goes through this time, so the break was used up and doesn't repeat.
    QCOMPARE(page(), QStringLiteral("Panel91"));
}

void EndToEndTest::factoryResetKeepsTheOldStateAside()
{
    loggedInWithSerialNumber();
    testSale();
    backToFirstPage();

    useDriverDialog([](QWidget *dialog) {
        // Refused once, then confirmed.
        for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
            // Set up again for each press, since every press shows its own confirmation box,
            // nested inside the driver's dialog. The answer is captured by value: No in the first
            // round, Yes in the second.
            testsupport::whenModalShown([answer](QWidget *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Свойства драйвера ФР"));
                static_cast<QMessageBox *>(box)->button(answer)->click();
            });
            pressKey(dialog, "btnFactoryReset");
        }
    });
    const QStringList kept = QDir(dataFolder()).entryList({QStringLiteral("reset-*")}, QDir::Dirs);
    // One folder for two presses: the press answered No set nothing aside.
    QCOMPARE(kept.size(), 1);
    const QDir keptFolder(dataFolder() + QLatin1Char('/') + kept.constFirst());
    QVERIFY(keptFolder.exists(QStringLiteral("register.state")));
    QVERIFY(keptFolder.exists(QStringLiteral("state.json")));
    // The tape holds one reset line, so the refused press printed nothing either.
    QCOMPARE(tape().count(QStringLiteral("ВОЗВРАТ К ЗАВОДСКОМУ СОСТОЯНИЮ")), 1);

    // A registrar as it left the factory: no serial number, shift closed.
    logIn();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    // Edit16 belongs to the state query, but is found by name in the whole window, so it can be
    // read while Panel5 is on top.
    QCOMPARE(edit("Edit16")->text(), QStringLiteral("не задан"));
    QVERIFY(radio("RadioButton0")->isChecked());
}

void EndToEndTest::dateTypedOnTheRegistrarIsConfirmedByTheWizard()
{
    loggedInWithSerialNumber();
    backToFirstPage();
    // The settings dialog is kept open beside the wizard.
    testsupport::whenModalShown([](QWidget *dialog) { pressKey(dialog, "btnKeysWindow"); });
    // Pressing btnKeysWindow ends the modal run, so this click returns while the dialog stays on
    // screen.
    click("Button1");
    QDialog *keys = nullptr;
    // The dialog belongs to the driver and not to the wizard's window, so it is looked for among
    // the application's top-level windows.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("FrSettingsDialog") && window->isVisible())
            keys = qobject_cast<QDialog *>(window);
    }
    QVERIFY(keys);
    // A modal window would block the wizard, which has to be used beside it from here on.
    QVERIFY(!keys->isModal());
    logIn();
    radio("RadioButton4")->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel80"));

    // While the wizard shows the date page, the date is typed on the registrar.
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Tomorrow differs from the date the registrar already has, so the final check can't pass on
    // an unchanged clock.
    testsupport::findControl<QDateEdit>(keys, QStringLiteral("dtePanelDate"))->setDate(tomorrow);
    pressKey(keys, "btnEnterDate");
    // The registrar took the typed date and went into mode 6, where it waits for the wizard's
    // confirmation.
    QVERIFY(testsupport::findControl<QLabel>(keys, QStringLiteral("lblPanelMode"))
                ->text()
                .startsWith(QStringLiteral("Режим 6:")));
    // The wizard sends the same date that was typed on the registrar.
    edit("MaskEdit4")->setText(tomorrow.toString(QStringLiteral("dd.MM.yyyy")));
    next();
    QCOMPARE(page(), QStringLiteral("Panel81"));
    QCOMPARE(edit("Edit34")->text(), tomorrow.toString(QStringLiteral("dd.MM.yyyy")));

    // The window goes with the driver.
    QPointer<QDialog> window(keys);
    m_window->close();
    m_window.reset();
    // QPointer turns null when the dialog is deleted; the plain pointer keys would keep its old
    // value and show nothing.
    QVERIFY(window.isNull());
}

namespace {

const QString ClockMembers = QStringLiteral("Date,Time,Day,Month,Year,Hour,Minute,Second");

} // namespace

void EndToEndTest::sessionReplaysTheSameOnAFreshRegistrar()
{
    const QString trace = recordSession();
    QVERIFY(!QTest::currentTestFailed());

    // The page whose step made an access is named with the window.
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList windows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> columns = line.split('\t');
        if (columns.value(2) == "Fiscalization" || columns.value(2) == "SetSerialNumber")
            windows.append(QString::fromUtf8(columns.value(2) + ' ' + columns.value(7)));
    }
    QCOMPARE(windows, QStringList({"SetSerialNumber TfrmMain/Panel40", "Fiscalization TfrmMain/Panel51"}));

    QDir(dataFolder()).removeRecursively();
    const testsupport::TraceReplayRun result
        = testsupport::runTraceReplay({QStringLiteral("--ignore"), ClockMembers, trace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^Воспроизведено обращений: \\d{2,}, различий: 0, ошибок: 0$"))
                 .match(result.out.constFirst())
                 .hasMatch(),
             qPrintable(result.out.join(QLatin1Char('\n'))));
    QCOMPARE(result.status, 0);

    // The registrar that replay left is fiscalized: the same session differs on it.
    QCOMPARE(testsupport::runTraceReplay({QStringLiteral("--ignore"), ClockMembers, trace}).status, 1);
}

void EndToEndTest::templateDriverAnswersWithTheListedDifferences()
{
    const QString trace = recordSession();
    QVERIFY(!QTest::currentTestFailed());
    QString error;
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_DRIVER), &error), qPrintable(error));
    const testsupport::TraceReplayRun result
        = testsupport::runTraceReplay({QStringLiteral("--ignore"), ClockMembers, trace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 1);
    const QStringList differences = testsupport::differencesWithoutLineNumbers(result);
    QCOMPARE(differences,
             testsupport::listedDifferences(QStringLiteral(FIXTURES_DIR "/template-fr-driver-differences.txt"),
                                            differences));
}

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
