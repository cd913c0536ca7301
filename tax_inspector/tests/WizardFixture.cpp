/*
 * Drives the real wizard window in tests against a scripted device. open() builds the window with
 * createDevice() as its driver factory, and the device answers from the fixture's failures and
 * effects tables. walkTo() then presses the wizard's own buttons to reach a page, text() and
 * page() read back what is shown, and calls() and writesAndCalls() read the device's log. fr
 * points at the newest device without owning it, so the walks past Panel4 and the log readers need
 * a device to have been created.
 */
#include "WizardFixture.h"

#include "FrDriver.h"
#include "FrModel.h"

#include "automation/AutomationObject.h"
#include "automation/TracingObject.h"
#include "automation/Variant.h"
#include "ui/DesktopKeys.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each name listed gets the same handler in createDevice(); a method left out would not consult
// failures or effects.
const QStringList Methods{QStringLiteral("Connect"),
                          QStringLiteral("Disconnect"),
                          QStringLiteral("Beep"),
                          QStringLiteral("ShowProperties"),
                          QStringLiteral("GetDeviceMetrics"),
                          QStringLiteral("GetECRStatus"),
                          QStringLiteral("SetSerialNumber"),
                          QStringLiteral("Fiscalization"),
                          QStringLiteral("GetRangeDatesAndSessions"),
                          QStringLiteral("FiscalReportForDatesRange"),
                          QStringLiteral("FiscalReportForSessionRange"),
                          QStringLiteral("InterruptFullReport"),
                          QStringLiteral("SetDate"),
                          QStringLiteral("ConfirmDate"),
                          QStringLiteral("SetTime"),
                          QStringLiteral("Sale"),
                          QStringLiteral("CloseCheck"),
                          QStringLiteral("PrintReportWithCleaning"),
                          QStringLiteral("ContinuePrint")};

QVariant date(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace

const std::vector<testsupport::FakeAutomationObject::MemberInfo> &frDriverMembers()
{
    // Built once, on the first call, and shared afterwards. The driver is a temporary and goes
    // before its folder does; only the member list outlives the lambda.
    static const std::vector<testsupport::FakeAutomationObject::MemberInfo> members = [] {
        // The stand-in keeps its registrar in a folder of its own for the look-up.
        const QTemporaryDir state;
        return frdriver::FrDriver(std::make_unique<frdriver::FrModel>(state.path()), {}, {}).memberInfos();
    }();
    return members;
}

NalvisSettings Wizard::factorySettings()
{
    return {QStringLiteral("00000030"), QStringLiteral("00000000"), 29, 30};
}

Wizard::Wizard(const NalvisSettings &settings)
    : m_settings(settings)
{
    // Dereferences qApp, so a QApplication must exist before a Wizard is constructed.
    ui::installDesktopKeys(*qApp);
}

Wizard::~Wizard()
{
    // The window goes first, while the other members are still alive: it refers to dialogs, and
    // its factory and the device's handlers refer to this fixture.
    window.reset();
}

std::unique_ptr<automation::AutomationObject> Wizard::createDevice()
{
    // Counts down the attempts that are to fail: with 2, the first two calls throw and the third
    // returns a device.
    if (creationFailures > 0) {
        --creationFailures;
        throw automation::AutomationError(QStringLiteral("Класс addin.mirel не зарегистрирован"));
    }
    auto device = std::make_unique<testsupport::FakeAutomationObject>(frDriverMembers());
    // Taken before the move into the wrapper below, which leaves device empty. A later creation
    // replaces the pointer.
    fr = device.get();
    for (const QString &method : Methods) {
        // The tables are read when the method is called, not when the device is made, so a test
        // may change them in between.
        device->onCall(method, [this, method](testsupport::FakeAutomationObject &f) {
            const int code = failures.value(method, 0);
            f.setValue(QStringLiteral("ResultCode"), code);
            f.setValue(QStringLiteral("ResultCodeDescription"),
                       code == 0 ? QStringLiteral("Ошибок нет") : QStringLiteral("Сбой устройства"));
            // Runs after the result is set, so an effect can still overwrite ResultCode or its
            // description. A method with no entry yields an empty function, which is skipped.
            if (const auto effect = effects.value(method))
                effect(f);
        });
    }
    const QList<std::pair<const char *, QVariant>> values{
        {"UDescription", QStringLiteral("Эмулятор ФР")},
        {"ECRSoftVersion", QStringLiteral("A.4")},
        {"ECRBuild", 275},
        {"ECRSoftDate", date(2006, 3, 14)},
        {"FMSoftVersion", QStringLiteral("A.2")},
        {"FMBuild", 112},
        {"FMSoftDate", date(2006, 4, 1)},
        {"OperatorNumber", 30},
        {"LogicalNumber", 1},
        {"PortNumber", 2},
        {"ECRMode", 4},
        {"ECRAdvancedMode", 0},
        {"ECRModeDescription", QStringLiteral("Закрытая смена")},
        {"ECRAdvancedModeDescription", QStringLiteral("Бумага есть")},
        {"RegistrationNumber", 0},
        {"FreeRegistration", 16},
        {"SerialNumber", QStringLiteral("00012345")},
        {"INN", QStringLiteral("771234567890")},
        {"SessionNumber", 3},
        {"FreeRecordInFM", 2097},
        {"Date", date(2024, 5, 17)},
        {"Time", automation::timeValue(QTime(13, 45, 7))},
        {"FirstSessionNumber", 1},
        {"LastSessionNumber", 3},
        {"FirstSessionDate", date(2024, 5, 1)},
        {"LastSessionDate", date(2024, 5, 16)},
    };
    for (const auto &[name, value] : values)
        device->setValue(QString::fromLatin1(name), value);
    std::unique_ptr<automation::AutomationObject> traced = automation::TracingObject::wrap(std::move(device), trace);
    // The trace asks which of the result members it shows the driver has:
    // the FR driver lacks the KKM driver's, and says so.
    fr->takeRefusals();
    return traced;
}

void Wizard::open()
{
    // On a second call the new window is built before the old one is destroyed.
    window = std::make_unique<TfrmMain>(
        dialogs, [this] { return createDevice(); }, m_settings);
}

QString Wizard::text(const QString &name) const
{
    // A look-up by type gives null when the name belongs to another kind of widget, so the name
    // alone picks the case; radio buttons are found as QAbstractButton.
    if (auto *edit = window->findChild<QLineEdit *>(name))
        return edit->text();
    if (auto *button = window->findChild<QAbstractButton *>(name))
        return button->text();
    return find<QLabel>(name)->text();
}

QString Wizard::page() const
{
    return find<QStackedWidget>(QStringLiteral("Pages"))->currentWidget()->objectName();
}

void Wizard::click(const QString &button)
{
    // Qt ignores click() on a disabled button, so the wizard then stays where it is without an
    // error here.
    find<QPushButton>(button)->click();
}

void Wizard::type(const QString &editName, const QString &keys, bool clearFirst)
{
    QLineEdit *input = edit(editName);
    // Without clearing, the keys go in at the current cursor position.
    if (clearFirst) {
        input->clear();
        input->setCursorPosition(0);
    }
    // Sends real key events, so the window's event filter sees each character, which setText()
    // would bypass.
    QTest::keyClicks(input, keys);
}

// Expects an open window on Panel1. Each return compares the target with the expected route, not
// with the page shown, so a step the wizard refuses goes unnoticed here; page() tells where it
// really stands.
void Wizard::walkTo(const QString &target, bool serialMissing)
{
    const auto at = [&](const char *page) { return target == QLatin1String(page); };
    if (at("Panel1"))
        return;
    next();
    click(QStringLiteral("Button3"));
    if (at("Panel2"))
        return;
    next();
    if (at("Panel3"))
        return;
    next();
    if (at("Panel4"))
        return;
    // Blanked before the step that leaves Panel4, so the wizard finds no serial number when it
    // arrives at Panel5.
    if (serialMissing || at("Panel40"))
        fr->setValue(QStringLiteral("SerialNumber"), QString());
    next();
    if (at("Panel5"))
        return;
    // No radio button is clicked: the walk relies on Panel5 having the right mode selected
    // already.
    if (at("Panel40")) {
        next();
        return;
    }
    if (at("Panel50") || at("Panel51") || at("Panel52")) {
        radio(QStringLiteral("RadioButton1"))->click();
        next();
        // Filled in before the Panel50 return too, so that page is handed over with 10 digits in
        // Edit22 and 12 in Edit23.
        edit(QStringLiteral("Edit22"))->setText(QStringLiteral("1234567890"));
        edit(QStringLiteral("Edit23"))->setText(QStringLiteral("123456789012"));
        if (at("Panel50"))
            return;
        next();
        if (at("Panel51"))
            return;
        next();
        return;
    }
    // Pages of one branch share a button. Panel100 goes through the test sale: RadioButton5,
    // Panel90, Panel91, back to Panel5, then Panel100.
    const QHash<QString, QString> modes{{QStringLiteral("Panel60"), QStringLiteral("RadioButton2")},
                                        {QStringLiteral("Panel70"), QStringLiteral("RadioButton3")},
                                        {QStringLiteral("Panel80"), QStringLiteral("RadioButton4")},
                                        {QStringLiteral("Panel81"), QStringLiteral("RadioButton4")},
                                        {QStringLiteral("Panel90"), QStringLiteral("RadioButton5")},
                                        {QStringLiteral("Panel91"), QStringLiteral("RadioButton5")},
                                        {QStringLiteral("Panel100"), QStringLiteral("RadioButton5")}};
    radio(modes.value(target))->click();
    next();
    if (at("Panel60") || at("Panel70") || at("Panel80") || at("Panel90"))
        return;
    next(); // Panel81 or Panel91
    if (at("Panel81") || at("Panel91"))
        return;
    next(); // back on Panel5 where only the daily report is offered
    next();
}

// Stops on Panel5 with the mode ready for Next. RadioButton0 and RadioButton6 depend on what came
// before, a blank serial number or a finished test sale, and are not clicked.
void Wizard::walkToMode(const QString &radioButton)
{
    if (radioButton == QLatin1String("RadioButton0")) {
        walkTo(QStringLiteral("Panel5"), true);
    } else if (radioButton == QLatin1String("RadioButton6")) {
        walkTo(QStringLiteral("Panel91"));
        next();
    } else {
        walkTo(QStringLiteral("Panel5"));
        radio(radioButton)->click();
    }
}

QStringList Wizard::calls() const
{
    QStringList names;
    // Cuts a five-character prefix off each log line to leave the method's name, so this number
    // depends on the log's line format.
    for (const QString &line : fr->logLines({testsupport::FakeAutomationObject::Access::Call}))
        names << line.mid(5);
    return names;
}

QStringList Wizard::writesAndCalls() const
{
    // Keeps the lines whole, unlike calls(), and leaves property reads out.
    return fr->logLines(
        {testsupport::FakeAutomationObject::Access::Set, testsupport::FakeAutomationObject::Access::Call});
}
