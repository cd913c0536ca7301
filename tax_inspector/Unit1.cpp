/*
 * Runs a wizard that operates a cash register through a driver object reached by name: properties
 * are set, a method is called, and ResultCode tells whether it worked. Two tables, one for Next
 * and one for Back, match the current page and the selected mode to an action and a target page;
 * the page turns unless the action fails. The administrator's and inspector's passwords are kept
 * in members once entered, and a handler writes the one it needs to the driver's Password property
 * before its command. Errors reported by the driver are shown in a box, while a missing driver is
 * thrown as an exception.
 */
#include "Unit1.h"

#include "ui_Unit1.h"

#include "About.h"
#include "InputMask.h"
#include "InsertedTextFilter.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

#include <algorithm>

namespace {

// Registrar modes (ECRMode) the wizard tells apart.
namespace ecrmode {
constexpr int ShiftClosed = 4;
constexpr int BlockedByInspectorPassword = 5;
constexpr int AwaitingDateConfirmation = 6;
} // namespace ecrmode

// Result codes the wizard tells apart; a negative one means no connection.
namespace resultcode {
constexpr int Ok = 0;
constexpr int SerialNumberMissing = 17;
constexpr int SerialNumberAlreadySet = 18;
constexpr int WrongInspectorPassword = 79;
} // namespace resultcode

// ReportType of the fiscal memory reports.
namespace reporttype {
constexpr int Short = 0;
constexpr int Full = 1;
} // namespace reporttype

const QString NoConnectionText = QStringLiteral("Нет связи с устройством");
const QString NotSet = QStringLiteral("не задан");

// Writes the date in the same full-width format from which the date masks are built, so the result
// fits a masked input as well as a plain display field.
QString dateText(const QVariant &value)
{
    return QLocale().toString(automation::toDateTime(value).date(), nalvis::inputDateFormat());
}

QString timeText(const QVariant &value)
{
    return QLocale().toString(automation::toDateTime(value).time(), ui::longTimeFormat());
}

// The text form of a number or text the driver returns.
QString valueText(const QVariant &value)
{
    // Numbers are formatted here by type so that they follow the program's own number format;
    // texts and other types go to the general conversion at the end.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return ui::formatGeneral(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return ui::formatInteger(value.toLongLong());
    // True becomes -1, the number that stands for true in an automation boolean, and not 1 as in
    // C++.
    case QMetaType::Bool: return ui::formatInteger(value.toBool() ? -1 : 0);
    default: break;
    }
    return automation::toString(value);
}

// Used for the serial number and the INN, which are empty on a register that has not been given
// them yet.
QString orNotSet(const QString &text)
{
    return text.isEmpty() ? NotSet : text;
}

// A masked input that still shows blanks in digit positions is incomplete.
bool isComplete(const QLineEdit *edit)
{
    // With a mask set, text() leaves out unfilled positions while displayText() shows them as
    // blanks. A full 01.02.2024 gives 10 and 10; with one digit missing it is 9 against 10. An
    // edit without a mask would pass this test whatever it held.
    return edit->text().size() == edit->displayText().size();
}

// Gives no value both for a half-filled mask and for a full one that names no real day, such as
// 31.02.2024, so a caller needs only one test for either mistake.
std::optional<QDate> typedDate(const QLineEdit *edit)
{
    if (!isComplete(edit))
        return std::nullopt;
    const QDate date = QLocale().toDate(edit->text(), nalvis::inputDateFormat());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Reads the time in the long time format from which the time mask is built. An unfilled position
// or an impossible time, such as 25:00:00, gives no value.
std::optional<QTime> typedTime(const QLineEdit *edit)
{
    if (!isComplete(edit))
        return std::nullopt;
    const QTime time = QLocale().toTime(edit->text(), ui::longTimeFormat());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The toolkit masks of the date and time inputs in the current locale.
QString localeDateMask()
{
    // Goes through two notations: a format such as dd.MM.yyyy first becomes a picture of digit
    // positions, 99.99.9999, and that picture is then rewritten the way QLineEdit expects it.
    return nalvis::toolkitInputMask(nalvis::dateInputMask(nalvis::inputDateFormat()));
}

QString localeTimeMask()
{
    return nalvis::toolkitInputMask(nalvis::timeInputMask(ui::longTimeFormat()));
}

// Initialises m_ui, so the widgets exist by the time the page structs take references to them.
// Members are initialised in the order of their declaration, so m_ui has to be declared ahead of
// those structs in the class.
std::unique_ptr<Ui::TfrmMain> setUpForm(QWidget *window)
{
    auto form = std::make_unique<Ui::TfrmMain>();
    form->setupUi(window);
    return form;
}

// Backspace, Tab, Enter and Esc arrive as a text of one control character. The key filter asks
// this so that it does not swallow them and block editing or navigation.
bool isControlCharacter(const QString &typed)
{
    return typed.size() == 1 && typed.at(0).category() == QChar::Other_Control;
}

} // namespace

// Like the other page structs, it gives the form's widgets names that tell their use. It holds
// references and owns nothing; the widgets belong to the window.
TfrmMain::StatePage::StatePage(Ui::TfrmMain &form)
    : adminPassword(*form.Edit33)
    , model(*form.Edit3)
    , ecrSoftVersion(*form.Edit4)
    , ecrBuild(*form.Edit5)
    , ecrSoftDate(*form.Edit6)
    , fmSoftVersion(*form.Edit2)
    , fmBuild(*form.Edit7)
    , fmSoftDate(*form.Edit8)
    , operatorNumber(*form.Edit9)
    , logicalNumber(*form.Edit10)
    , port(*form.Edit11)
    , mode(*form.Edit12)
    , advancedMode(*form.Edit13)
    , registrations(*form.Edit14)
    , freeRegistrations(*form.Edit15)
    , serialNumber(*form.Edit16)
    , date(*form.Edit17)
    , time(*form.Edit18)
    , inn(*form.Edit19)
    , modeDescription(*form.Edit20)
    , advancedModeDescription(*form.Edit21)
    , lastClosedSession(*form.Edit40)
    , freeFiscalRecords(*form.Edit41)
{
}

TfrmMain::LoginPage::LoginPage(Ui::TfrmMain &form)
    : inspectorPassword(*form.Edit28)
{
}

// The Next table names these same buttons as RadioButton0 to RadioButton6, so a button given
// another role here needs its row in the table changed as well.
TfrmMain::ModePage::ModePage(Ui::TfrmMain &form)
    : fiscalization(*form.RadioButton1)
    , reportsByDates(*form.RadioButton2)
    , reportsBySessions(*form.RadioButton3)
    , dateAndTime(*form.RadioButton4)
    , testSale(*form.RadioButton5)
    , dailyReport(*form.RadioButton6)
    , serialNumber(*form.RadioButton0)
{
}

TfrmMain::SerialNumberPage::SerialNumberPage(Ui::TfrmMain &form)
    : serialNumber(*form.Edit1)
{
}

TfrmMain::FiscalizationPage::FiscalizationPage(Ui::TfrmMain &form)
    : rnm(*form.Edit22)
    , inn(*form.Edit23)
    , newPassword(*form.Edit31)
    , newPasswordAgain(*form.Edit32)
{
}

TfrmMain::ConfirmationPage::ConfirmationPage(Ui::TfrmMain &form)
    : rnm(*form.Edit26)
    , inn(*form.Edit27)
{
}

TfrmMain::FiscalizationResultPage::FiscalizationResultPage(Ui::TfrmMain &form)
    : registrationNumber(*form.Edit25)
    , freeRegistrations(*form.Edit44)
    , sessionBefore(*form.Edit45)
    , date(*form.Edit46)
{
}

TfrmMain::DatesReportPage::DatesReportPage(Ui::TfrmMain &form)
    : firstDate(*form.MaskEdit1)
    , lastDate(*form.MaskEdit2)
    , firstSession(*form.Edit42)
    , lastSession(*form.Edit43)
{
}

TfrmMain::SessionsReportPage::SessionsReportPage(Ui::TfrmMain &form)
    : firstSession(*form.Edit29)
    , lastSession(*form.Edit30)
    , firstDate(*form.Edit38)
    , lastDate(*form.Edit39)
{
}

TfrmMain::DateTimeInputPage::DateTimeInputPage(Ui::TfrmMain &form)
    : date(*form.MaskEdit4)
    , time(*form.MaskEdit5)
{
}

TfrmMain::DateTimeSetPage::DateTimeSetPage(Ui::TfrmMain &form)
    : date(*form.Edit34)
    , time(*form.Edit35)
{
}

TfrmMain::TestSalePage::TestSalePage(Ui::TfrmMain &form)
    : quantity(*form.Edit36)
    , price(*form.Edit37)
{
}

// Prepares the widgets, key filters, masks and connections first and turns to the driver only near
// the end, so that an error box shown at that point finds a finished window behind it.
TfrmMain::TfrmMain(ui::Dialogs &dialogs, DriverFactory driverFactory, const NalvisSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_ui(setUpForm(this))
    , m_state(*m_ui)
    , m_login(*m_ui)
    , m_modes(*m_ui)
    , m_serial(*m_ui)
    , m_fiscalization(*m_ui)
    , m_confirmation(*m_ui)
    , m_fiscalized(*m_ui)
    , m_byDates(*m_ui)
    , m_bySessions(*m_ui)
    , m_newDateTime(*m_ui)
    , m_dateTimeSet(*m_ui)
    , m_sale(*m_ui)
    , m_dialogs(dialogs)
    , m_driverFactory(std::move(driverFactory))
    , m_settings(settings)
{
    // CustomizeWindowHint drops the default title bar buttons, so just those listed here appear.
    // There is no maximise button, in line with the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Also gives Step its first value; turn finds its rows by Step, so the page on show must not
    // be set in any other way than through goTo.
    goTo(Page::Introduction);
    // The first page has no state query and no way back, and Next stays off until FormCreate or
    // Button1Click gets a good answer from the register. The leaveIntroduction and
    // returnToIntroduction actions switch these buttons later.
    m_ui->Button3->hide();
    m_ui->Button11->setEnabled(false);
    m_ui->Button12->setEnabled(false);

    m_state.adminPassword.setText(m_settings.systemAdministratorPassword);
    m_login.inspectorPassword.setText(m_settings.inspectorPassword);
    // Both new password fields start with the same value, so if the user leaves them alone they
    // pass the comparison in CheckFiscalizationInput and that value is sent as the new password.
    m_fiscalization.newPassword.setText(m_settings.inspectorPassword);
    m_fiscalization.newPasswordAgain.setText(m_settings.inspectorPassword);

    // Fields that only show values. The administrator's password is left out because it is the one
    // field of the state page that the user fills in.
    const QList<QLineEdit *> displays{&m_state.model,
                                      &m_state.ecrSoftVersion,
                                      &m_state.ecrBuild,
                                      &m_state.ecrSoftDate,
                                      &m_state.fmSoftVersion,
                                      &m_state.fmBuild,
                                      &m_state.fmSoftDate,
                                      &m_state.operatorNumber,
                                      &m_state.logicalNumber,
                                      &m_state.port,
                                      &m_state.mode,
                                      &m_state.advancedMode,
                                      &m_state.registrations,
                                      &m_state.freeRegistrations,
                                      &m_state.serialNumber,
                                      &m_state.date,
                                      &m_state.time,
                                      &m_state.inn,
                                      &m_state.modeDescription,
                                      &m_state.advancedModeDescription,
                                      &m_state.lastClosedSession,
                                      &m_state.freeFiscalRecords,
                                      &m_confirmation.rnm,
                                      &m_confirmation.inn};
    for (QLineEdit *edit : displays)
        setDisplayLook(edit, true);
    // The model's, the mode's and the sub-mode's fields start in one line,
    // whatever the font makes of their labels.
    const QList<QLabel *> rowLabels{m_ui->lblPanel2_17, m_ui->lblPanel2_24, m_ui->lblPanel2_25};
    // Finds the widest of the three labels and gives that width to all of them: hints of 40, 62
    // and 55 pixels make each at least 62 wide.
    int labelWidth = 0;
    for (const QLabel *label : rowLabels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : rowLabels)
        label->setMinimumWidth(labelWidth);

    // These fields take digits only. Typed keys are judged in eventFilter and pasted or dropped
    // text in InsertedTextFilter; both ask EditIntKeyPress, so the rule is kept in one place.
    for (QLineEdit *edit : {&m_state.adminPassword, &m_login.inspectorPassword, &m_serial.serialNumber,
                            &m_fiscalization.rnm, &m_fiscalization.inn, &m_fiscalization.newPassword,
                            &m_fiscalization.newPasswordAgain, &m_bySessions.firstSession, &m_bySessions.lastSession}) {
        edit->installEventFilter(this);
        // The edit becomes the parent of the filter and deletes it, so the pointer need not be
        // kept.
        new InsertedTextFilter(edit, [this](const QString &text, QChar typed) { return EditIntKeyPress(text, typed); });
    }
    // Quantity and price may also hold one decimal separator. The eventFilter method names these
    // two edits again, so a further decimal field has to be added in both places.
    for (QLineEdit *edit : {&m_sale.quantity, &m_sale.price}) {
        edit->installEventFilter(this);
        new InsertedTextFilter(edit, [this](const QString &text, QChar typed) { return EditKeyPress(text, typed); });
    }

    const QString dateMask = localeDateMask();
    m_byDates.firstDate.setInputMask(dateMask);
    m_byDates.lastDate.setInputMask(dateMask);
    setDateTimeMasks();

    // The handlers can throw, driver() being one source, and Qt does not support exceptions that
    // pass through its event loop. That is why they are connected with connectGuarded and not with
    // a plain connect.
    ui::connectGuarded(m_ui->Button1, m_dialogs, this, &TfrmMain::Button1Click);
    ui::connectGuarded(m_ui->Button2, m_dialogs, this, &TfrmMain::Button2Click);
    ui::connectGuarded(m_ui->Button3, m_dialogs, this, &TfrmMain::Button3Click);
    ui::connectGuarded(m_ui->Button11, m_dialogs, this, &TfrmMain::Button11Click);
    ui::connectGuarded(m_ui->Button12, m_dialogs, this, &TfrmMain::Button12Click);
    ui::connectGuarded(m_ui->Button13, m_dialogs, this, &TfrmMain::Button13Click);
    ui::connectGuarded(m_ui->Button4, m_dialogs, this, &TfrmMain::Button4Click);
    ui::connectGuarded(m_ui->Button5, m_dialogs, this, &TfrmMain::Button5Click);
    ui::connectGuarded(m_ui->Button6, m_dialogs, this, &TfrmMain::Button6Click);
    ui::connectGuarded(m_ui->Button7, m_dialogs, this, &TfrmMain::Button7Click);
    ui::connectGuarded(m_ui->Button8, m_dialogs, this, &TfrmMain::Button8Click);
    ui::connectGuarded(m_ui->Button9, m_dialogs, this, &TfrmMain::Button9Click);
    ui::connectGuarded(m_ui->Button10, m_dialogs, this, &TfrmMain::Button10Click);
    ui::connectGuarded(m_ui->Button14, m_dialogs, this, &TfrmMain::InterruptFullReport);
    ui::connectGuarded(m_ui->Button15, m_dialogs, this, &TfrmMain::Button15Click);
    // Three buttons share this handler, because ContinuePrint needs nothing from the pages, only
    // the administrator's password.
    ui::connectGuarded(m_ui->Button17, m_dialogs, this, &TfrmMain::ContinuePrinting);
    ui::connectGuarded(m_ui->Button18, m_dialogs, this, &TfrmMain::ContinuePrinting);
    ui::connectGuarded(m_ui->Button19, m_dialogs, this, &TfrmMain::ContinuePrinting);

    // In its place before FormCreate: a box that FormCreate shows before the
    // window appears is centred over the window, so on the screen.
    adjustSize();
    // The size has to be settled by adjustSize before this call, since the centre is worked out
    // from it.
    ui::centreOnScreen(this);
    FormCreate();
    // Made once and used again by each press of Button2. As a child of this window it is deleted
    // along with it.
    frmAbout = new TfrmAbout(m_dialogs, this);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setDisplayLook(QLineEdit *edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    // Starts from the parent's palette and not from the edit's own, which an earlier call may have
    // changed; so a field turned back into an input gets its normal background again.
    QPalette palette = edit->parentWidget()->palette();
    if (readOnly)
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

// Centres the window at its first showing only. A later show event, for instance when the window
// is restored after being minimised, leaves it where the user put it.
void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    ui::centreOnScreen(this);
}

// --- driver binding -------------------------------------------------------

void TfrmMain::createDriver()
{
    // Kept in a local variable until it is known to exist, so a failed creation leaves Driver
    // empty and Button1Click can try again.
    std::unique_ptr<automation::AutomationObject> created = m_driverFactory();
    if (!created)
        throw automation::AutomationError(QStringLiteral("Не удалось создать объект драйвера ФР"));
    Driver = std::move(created);
}

// The handlers reach the driver through this method, so a missing one ends in an exception that
// tells the user which button to press and not in a null dereference. FormClose tests Driver
// itself, because a missing driver is no error there.
automation::AutomationObject &TfrmMain::driver()
{
    if (!Driver)
        throw automation::AutomationError(
            QStringLiteral("Драйвер ФР не создан. Нажмите кнопку \"Настройка\" на первой странице."));
    return *Driver;
}

// Asks the driver each time and keeps no copy. The code belongs to the last method called, so it
// has to be read before the next call.
int TfrmMain::resultCode()
{
    return automation::toInt32(driver().property(QStringLiteral("ResultCode")));
}

// The method called takes its arguments from properties, which must be set beforehand. On false
// the error box has already been shown, so a caller just stops and does not report the error
// again.
bool TfrmMain::callChecked(const QString &method)
{
    driver().call(method);
    if (resultCode() == resultcode::Ok)
        return true;
    ShowDriverError();
    return false;
}

void TfrmMain::FormCreate()
{
    // This runs inside the constructor, so an exception must not get out: the window has to open
    // even without a driver, as Button1Click can still create one.
    ui::guarded(m_dialogs, this, [&] {
        createDriver();
        driver().call(QStringLiteral("Connect"));
        driver().call(QStringLiteral("Beep"));
        // The code read here is that of Beep, the last call made, so Next is enabled when the
        // register has answered a real command and not merely because Connect was called.
        m_ui->Button12->setEnabled(resultCode() == resultcode::Ok);
    });
}

void TfrmMain::FormClose()
{
    if (!Driver)
        return;
    try {
        Driver->call(QStringLiteral("Disconnect"));
    } catch (const std::exception &) {
        // The program is ending; nothing is left to tell.
    }
}

// Gives the object name of the panel on show, which is Panel followed by the number of its Page
// value, the same name by which goTo finds it.
QString TfrmMain::tracePage() const
{
    return m_ui->Pages->currentWidget()->objectName();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Disconnects while the driver still exists. FormClose catches the driver's exceptions, so a
    // register that does not answer cannot keep the window open.
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmMain::Button1Click()
{
    // A second attempt for the case where FormCreate could not make the driver. If creation fails
    // again, the exception leaves this handler and nothing below runs.
    if (!Driver) {
        createDriver();
        driver().call(QStringLiteral("Connect"));
    }
    driver().call(QStringLiteral("ShowProperties"));
    // Beep comes after ShowProperties so that the code read next tells whether the register
    // answers with the settings as they now are. Next is switched accordingly, also from on to
    // off.
    driver().call(QStringLiteral("Beep"));
    if (resultCode() == resultcode::Ok) {
        m_ui->Button12->setEnabled(true);
    } else {
        m_ui->Button12->setEnabled(false);
        ShowDriverError();
    }
}

void TfrmMain::Button2Click()
{
    frmAbout->exec();
}

void TfrmMain::Button13Click()
{
    // Ends the program by way of closeEvent, so the driver is disconnected here just as it is when
    // the title bar button is used.
    close();
}

// The program's own message boxes carry no icon.
void TfrmMain::notice(const QString &caption, const QString &text)
{
    m_dialogs.message(this, caption, text, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
}

void TfrmMain::ShowDriverError()
{
    QString text;
    // A negative code means that the register was not reached, so a fixed text is shown. Other
    // codes are shown with the driver's own description, code 79 as "Ошибка 79: " followed by it.
    if (resultCode() < 0) {
        text = NoConnectionText;
    } else {
        // One read per statement: the order of the operands of + is open.
        const int code = resultCode();
        const QString description = automation::toString(driver().property(QStringLiteral("ResultCodeDescription")));
        text = QStringLiteral("Ошибка ") + ui::formatInteger(code) + QStringLiteral(": ") + description;
    }
    notice(QStringLiteral("Ошибка"), text);
}

void TfrmMain::WarnNotAdministrator()
{
    notice(QStringLiteral("Внимание"),
           QStringLiteral("Введенный пароль не является паролем  администратора\n\rили системного администратора"
                          "\n\r\n\rВнимание:   Некоторые функции могут быть недоступны"));
}

// --- key filters ------------------------------------------------------------

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key before the edit sees it; other events go on as usual. The
    // edits were registered for this in the constructor.
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Shortcuts such as Ctrl+V pass: what they insert meets the
        // inserted-text filter.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        // Keys without text, such as the arrows, and control characters such as Backspace put
        // nothing into the field and are let through.
        if (edit && !shortcut && !typed.isEmpty() && !isControlCharacter(typed)) {
            const bool decimal = edit == &m_sale.quantity || edit == &m_sale.price;
            // The rules judge a single character, so a key event that carries several at once is
            // refused as a whole.
            const bool accepted = typed.size() == 1
                && (decimal ? EditKeyPress(edit->text(), typed.at(0)) : EditIntKeyPress(edit->text(), typed.at(0)));
            if (!accepted)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Compares with 0 to 9 and does not use QChar::isDigit, which would also accept the digits of
// other scripts. The text of the field plays no part; the parameter is there so that both rules
// are called alike.
bool TfrmMain::EditIntKeyPress(const QString &, QChar typed) const
{
    return typed >= QLatin1Char('0') && typed <= QLatin1Char('9');
}

// Accepts a digit at any time and the locale's separator once. Where that is a comma, 1,5 can take
// another digit but no second comma, and a point is refused.
bool TfrmMain::EditKeyPress(const QString &text, QChar typed) const
{
    if (EditIntKeyPress(text, typed))
        return true;
    const QChar separator = ui::decimalSeparator();
    return typed == separator && !text.contains(separator);
}

// --- page machine -----------------------------------------------------------

// A row of the Next or Back table: pressed on page, with mode selected where
// the row names one, action runs (none: nothing to do); unless it fails, the
// wizard goes to target.
struct TfrmMain::Transition
{
    Page page;
    // A pointer to a member of the form, so the static tables can name a radio button without
    // being tied to one window. Null matches whichever mode is selected.
    QRadioButton *Ui::TfrmMain::*mode;
    bool (*action)(TfrmMain &);
    Page target;
};

// Turns a step into an action for the tables. A step has to set its flag on each path, to true or
// to false, because StepFailed is a member and would otherwise keep the result of the step before.
template <void (TfrmMain::*step)(bool &)>
bool TfrmMain::passes(TfrmMain &wizard)
{
    (wizard.*step)(wizard.StepFailed);
    return !wizard.StepFailed;
}

// Runs a step for its effects and turns the page whatever it reports. Both tables use it to leave
// the serial number page: the check renews the modes on offer, but its failure must not hold the
// user there.
template <void (TfrmMain::*step)(bool &)>
bool TfrmMain::ignoring(TfrmMain &wizard)
{
    (wizard.*step)(wizard.StepFailed);
    return true;
}

// The stack hides the page left when it shows the new one.
void TfrmMain::goTo(Page target)
{
    // Step is one less than the Page value: for a page with the value 5, Step is 4 and the panel
    // shown is Panel5. The turn method adds the one back.
    Step = int(target) - 1;
    // The panel is found by its object name, so renaming a panel in the form or renumbering Page
    // breaks the link between them.
    auto *panel = m_ui->Pages->findChild<QWidget *>(QStringLiteral("Panel%1").arg(int(target)));
    Q_ASSERT(panel);
    m_ui->Pages->setCurrentWidget(panel);
}

void TfrmMain::turn(const Transition *begin, const Transition *end)
{
    const Page page = Page(Step + 1);
    // The first matching row decides and ends the search, so one press runs at most one action.
    // Without a match nothing happens.
    for (const Transition *row = begin; row != end; ++row) {
        if (row->page != page || (row->mode && !((*m_ui).*(row->mode))->isChecked()))
            continue;
        // The action runs before the page changes, so the target opens with its fields filled, and
        // a failed action leaves the user on the page where the input can be corrected.
        if (!row->action || row->action(*this))
            goTo(row->target);
        return;
    }
}

void TfrmMain::Button12Click()
{
    using Form = Ui::TfrmMain;
    // Switches Next off for the state page. Button3Click switches it on once it has read a state
    // from which the wizard can go on, and by then AdminPassword has been set.
    const auto leaveIntroduction = [](TfrmMain &w) {
        w.m_ui->Button3->show();
        w.m_ui->Button1->hide();
        w.m_ui->Button11->setEnabled(true);
        w.m_ui->Button12->setEnabled(false);
        return true;
    };
    const auto hideStateQuery = [](TfrmMain &w) {
        w.m_ui->Button3->hide();
        return true;
    };
    // Puts the price back to 0.01 each time Next opens the sale page; the quantity keeps what was
    // last typed.
    const auto resetTestPrice = [](TfrmMain &w) {
        w.m_sale.price.setText(ui::formatGeneral(0.01));
        return true;
    };
    const auto checkFiscalizationInput = [](TfrmMain &w) { return w.CheckFiscalizationInput(); };
    // The && fixes the order and stops at the first failure. The values are read back after a
    // successful write, so the page that follows shows what the register now holds and not what
    // was typed.
    const auto writeAndLoadDateTime
        = [](TfrmMain &w) { return passes<&TfrmMain::WriteDateTime>(w) && passes<&TfrmMain::LoadDateTimePage>(w); };
    // Page, mode selected, action (stay if it fails), target.
    static const Transition next[] = {
        {Page::Introduction, nullptr, leaveIntroduction, Page::State},
        {Page::State, nullptr, hideStateQuery, Page::InspectorPassword},
        {Page::InspectorPassword, nullptr, nullptr, Page::PasswordConfirmation},
        {Page::PasswordConfirmation, nullptr, passes<&TfrmMain::CheckInspectorPassword>, Page::ModeSelection},
        {Page::ModeSelection, &Form::RadioButton0, passes<&TfrmMain::LoadSerialNumberPage>, Page::SerialNumber},
        {Page::ModeSelection, &Form::RadioButton1, nullptr, Page::FiscalizationInput},
        {Page::ModeSelection, &Form::RadioButton2, passes<&TfrmMain::QueryRanges>, Page::ReportsByDates},
        {Page::ModeSelection, &Form::RadioButton3, passes<&TfrmMain::QueryRanges>, Page::ReportsBySessions},
        {Page::ModeSelection, &Form::RadioButton4, passes<&TfrmMain::LoadDateTimePage>, Page::DateTimeInput},
        {Page::ModeSelection, &Form::RadioButton5, resetTestPrice, Page::TestSale},
        {Page::ModeSelection, &Form::RadioButton6, nullptr, Page::DailyReport},
        {Page::SerialNumber, nullptr, ignoring<&TfrmMain::CheckInspectorPassword>, Page::ModeSelection},
        {Page::FiscalizationInput, nullptr, checkFiscalizationInput, Page::FiscalizationConfirmation},
        {Page::FiscalizationConfirmation, nullptr, passes<&TfrmMain::DoFiscalization>, Page::FiscalizationDone},
        {Page::FiscalizationDone, nullptr, nullptr, Page::ModeSelection},
        {Page::ReportsByDates, nullptr, nullptr, Page::ModeSelection},
        {Page::ReportsBySessions, nullptr, nullptr, Page::ModeSelection},
        {Page::SaleDone, nullptr, nullptr, Page::ModeSelection},
        {Page::DateTimeInput, nullptr, writeAndLoadDateTime, Page::DateTimeDone},
        {Page::DateTimeDone, nullptr, passes<&TfrmMain::LoadDateTimePage>, Page::ModeSelection},
        {Page::TestSale, nullptr, passes<&TfrmMain::DoTestSale>, Page::SaleDone},
        {Page::DailyReport, nullptr, passes<&TfrmMain::DoDailyReport>, Page::ModeSelection},
    };
    // The table is static and shared, which works because its lambdas capture nothing: each
    // converts to a plain function pointer and is handed the wizard as a parameter.
    turn(std::begin(next), std::end(next));
}

void TfrmMain::Button11Click()
{
    // Undoes leaveIntroduction. Next is enabled without asking the driver again, since it had to
    // be enabled for the introduction to be left at all.
    const auto returnToIntroduction = [](TfrmMain &w) {
        w.m_ui->Button3->hide();
        w.m_ui->Button1->show();
        w.m_ui->Button11->setEnabled(false);
        w.m_ui->Button12->setEnabled(true);
        return true;
    };
    // The state query button belongs to the state page alone, so the actions that enter or leave
    // that page show or hide it.
    const auto showStateQuery = [](TfrmMain &w) {
        w.m_ui->Button3->show();
        return true;
    };
    // Page, action (stay if it fails), target.
    static const Transition back[] = {
        {Page::State, nullptr, returnToIntroduction, Page::Introduction},
        {Page::InspectorPassword, nullptr, showStateQuery, Page::State},
        {Page::PasswordConfirmation, nullptr, nullptr, Page::InspectorPassword},
        {Page::ModeSelection, nullptr, nullptr, Page::InspectorPassword},
        {Page::SerialNumber, nullptr, ignoring<&TfrmMain::CheckInspectorPassword>, Page::ModeSelection},
        {Page::FiscalizationConfirmation, nullptr, nullptr, Page::FiscalizationInput},
        {Page::DateTimeDone, nullptr, passes<&TfrmMain::LoadDateTimePage>, Page::DateTimeInput},
        {Page::FiscalizationInput, nullptr, nullptr, Page::ModeSelection},
        {Page::FiscalizationDone, nullptr, nullptr, Page::ModeSelection},
        {Page::ReportsByDates, nullptr, nullptr, Page::ModeSelection},
        {Page::ReportsBySessions, nullptr, nullptr, Page::ModeSelection},
        {Page::DateTimeInput, nullptr, nullptr, Page::ModeSelection},
        {Page::TestSale, nullptr, nullptr, Page::ModeSelection},
        {Page::SaleDone, nullptr, nullptr, Page::ModeSelection},
        {Page::DailyReport, nullptr, nullptr, Page::ModeSelection},
    };
    // Back does not always retrace Next. Mode selection returns to the password input, past the
    // confirmation, and the closing pages of fiscalization and test sale return to mode selection,
    // so that stepping back does not reopen an operation already carried out.
    turn(std::begin(back), std::end(back));
}

// --- state page ---------------------------------------------------------------

void TfrmMain::Button3Click()
{
    if (m_state.adminPassword.text().isEmpty())
        return;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), ui::toInt32(m_state.adminPassword.text()));
    // Read back from the driver and not taken from the field, so the member holds the value as the
    // driver accepted it. Later steps use this member and never look at the field again.
    AdminPassword = automation::toInt32(fr.property(QStringLiteral("Password")));
    // The fields below draw on both queries. Both have to succeed before the first field changes,
    // so after a failure the page still shows the earlier reading as a whole.
    if (!callChecked(QStringLiteral("GetDeviceMetrics")))
        return;
    if (!callChecked(QStringLiteral("GetECRStatus")))
        return;
    const auto get = [&fr](const char *name) { return fr.property(QString::fromLatin1(name)); };
    m_state.model.setText(valueText(get("UDescription")));
    m_state.ecrSoftVersion.setText(valueText(get("ECRSoftVersion")));
    m_state.ecrBuild.setText(valueText(get("ECRBuild")));
    m_state.ecrSoftDate.setText(dateText(get("ECRSoftDate")));
    m_state.fmSoftVersion.setText(valueText(get("FMSoftVersion")));
    m_state.fmBuild.setText(valueText(get("FMBuild")));
    m_state.fmSoftDate.setText(dateText(get("FMSoftDate")));
    const QVariant operatorNumber = get("OperatorNumber");
    m_state.operatorNumber.setText(valueText(operatorNumber));
    m_state.logicalNumber.setText(valueText(get("LogicalNumber")));
    m_state.port.setText(valueText(get("PortNumber")));
    // Kept in a variable, like the operator number, so that the checks at the end judge the same
    // reading that the page shows.
    const QVariant mode = get("ECRMode");
    m_state.mode.setText(valueText(mode));
    m_state.advancedMode.setText(valueText(get("ECRAdvancedMode")));
    m_state.registrations.setText(valueText(get("RegistrationNumber")));
    m_state.freeRegistrations.setText(valueText(get("FreeRegistration")));
    m_state.serialNumber.setText(orNotSet(valueText(get("SerialNumber"))));
    m_state.date.setText(dateText(get("Date")));
    m_state.time.setText(timeText(get("Time")));
    m_state.inn.setText(orNotSet(valueText(get("INN"))));
    m_state.modeDescription.setText(valueText(get("ECRModeDescription")));
    m_state.advancedModeDescription.setText(valueText(get("ECRAdvancedModeDescription")));
    m_state.lastClosedSession.setText(valueText(get("SessionNumber")));
    m_state.freeFiscalRecords.setText(valueText(get("FreeRecordInFM")));

    const int ecrMode = automation::toInt32(mode);
    // Only modes 4 and 5 let the wizard go on. In another mode the fields are filled but Next is
    // not switched on.
    if (ecrMode != ecrmode::ShiftClosed && ecrMode != ecrmode::BlockedByInspectorPassword)
        return;
    const int number = automation::toInt32(operatorNumber);
    // An operator who is neither of the two administrators gets a warning and nothing more; Next
    // is enabled in either case.
    if (number != m_settings.administratorNumber && number != m_settings.systemAdministratorNumber)
        WarnNotAdministrator();
    m_ui->Button12->setEnabled(true);
}

// --- login, modes, serial number ------------------------------------------------

void TfrmMain::applyReRegistrationWording()
{
    // Sets fixed texts, so a repeated call changes nothing. The login check calls it for a
    // register that already has a registration, and DoFiscalization calls it after making one.
    m_modes.fiscalization.setText(QStringLiteral("Перерегистрация"));
    m_ui->Label33->setText(QStringLiteral("Ввод параметров перерегистрации"));
    m_ui->Label55->setText(QStringLiteral("Подтверждение перерегистрации"));
    m_ui->Label99->setText(QStringLiteral("На нем должны присутствовать признаки фискализации."));
    m_ui->Label113->setText(QString());
}

// Besides disabling the other modes it selects the serial number mode, so that Next on the mode
// page leads straight to that page.
void TfrmMain::offerSerialNumberOnly()
{
    for (QRadioButton *mode : {&m_modes.fiscalization, &m_modes.reportsByDates, &m_modes.reportsBySessions,
                               &m_modes.dateAndTime, &m_modes.testSale, &m_modes.dailyReport})
        mode->setEnabled(false);
    m_modes.serialNumber.setEnabled(true);
    m_modes.serialNumber.setChecked(true);
}

void TfrmMain::offerWorkingModes()
{
    for (QRadioButton *mode : {&m_modes.fiscalization, &m_modes.reportsByDates, &m_modes.reportsBySessions,
                               &m_modes.dateAndTime, &m_modes.testSale})
        mode->setEnabled(true);
    // Only DoTestSale switches this mode on, because the report is there to follow a test sale.
    m_modes.dailyReport.setEnabled(false);
    // Selecting the first mode clears the exclusive serial number mode.
    m_modes.fiscalization.setChecked(true);
    m_modes.serialNumber.setEnabled(false);
}

// Works in two stages. The administrator's password is used to read the register's mode, then the
// inspector's password is tried on a query for the stored ranges, whose result code shows whether
// it is right. On success the mode page is set up to suit the register.
void TfrmMain::CheckInspectorPassword(bool &stepFailed)
{
    if (m_login.inspectorPassword.text().isEmpty()) {
        notice(QStringLiteral("Внимание"), QStringLiteral("Вы забыли ввести пароль"));
        stepFailed = true;
        return;
    }
    stepFailed = false;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    const int mode = automation::toInt32(fr.property(QStringLiteral("ECRMode")));
    // The same two modes that Button3Click accepts. They are tested again because the register's
    // state may have changed since that page was read.
    if (mode != ecrmode::ShiftClosed && mode != ecrmode::BlockedByInspectorPassword) {
        stepFailed = true;
        return;
    }
    if (resultCode() != resultcode::Ok) {
        ShowDriverError();
        stepFailed = true;
        return;
    }
    // The password travels as a number, so leading zeros in the field make no difference: 00000012
    // is sent as 12.
    InspectorPassword = ui::toInt32(m_login.inspectorPassword.text());
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.call(QStringLiteral("GetRangeDatesAndSessions"));
    // Three codes are told apart below. Code 79 stops the step, as the password is wrong, while 17
    // and 18 concern the serial number and lead to the mode page with only that mode on offer.
    const int rangeResult = resultCode();
    if (rangeResult == resultcode::WrongInspectorPassword) {
        ShowDriverError();
        stepFailed = true;
        return;
    }
    // With 0 registrations the first-time wording stays; from 1 up the next one will be a
    // re-registration and the texts have to say so.
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 0)
        applyReRegistrationWording();
    if (rangeResult == resultcode::SerialNumberMissing || rangeResult == resultcode::SerialNumberAlreadySet
        || automation::toString(fr.property(QStringLiteral("SerialNumber"))).isEmpty())
        offerSerialNumberOnly();
    else
        offerWorkingModes();
}

// Opens the page in one of two forms. Without a number the field is an input and its button works;
// with one, the number is shown read-only and the button is off, so the page offers no second
// entry.
void TfrmMain::LoadSerialNumberPage(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("GetECRStatus"))) {
        stepFailed = true;
        return;
    }
    const QString serialNumber = automation::toString(fr.property(QStringLiteral("SerialNumber")));
    if (serialNumber.isEmpty()) {
        m_ui->Button15->setEnabled(true);
        setDisplayLook(&m_serial.serialNumber, false);
    } else {
        m_ui->Button15->setEnabled(false);
        setDisplayLook(&m_serial.serialNumber, true);
        m_serial.serialNumber.setText(serialNumber);
    }
    stepFailed = false;
}

void TfrmMain::Button15Click()
{
    if (m_serial.serialNumber.text().isEmpty())
        return;
    automation::AutomationObject &fr = driver();
    // The number is written under the inspector's password, whereas the query that filled this
    // page used the administrator's. Password keeps its last value, so it has to be set again
    // here.
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("SerialNumber"), m_serial.serialNumber.text());
    if (!callChecked(QStringLiteral("SetSerialNumber")))
        return;
    // Leaves the page as LoadSerialNumberPage would for a register that has its number, without
    // asking the register again.
    m_ui->Button15->setEnabled(false);
    setDisplayLook(&m_serial.serialNumber, true);
    notice(QStringLiteral("Внимание"), QStringLiteral("Заводской номер введен"));
}

// --- fiscalization ----------------------------------------------------------------

bool TfrmMain::CheckFiscalizationInput()
{
    // Compared as numbers, the form in which the password is sent, so 0012 and 12 count as the
    // same.
    if (ui::toInt32(m_fiscalization.newPassword.text()) != ui::toInt32(m_fiscalization.newPasswordAgain.text())) {
        notice(QStringLiteral("Ошибка"), QStringLiteral("Несовпадение паролей"));
        return false;
    }
    if (m_fiscalization.rnm.text().isEmpty() || m_fiscalization.inn.text().isEmpty())
        return false;
    // Copies the input to the read-only fields of the next page. DoFiscalization sends the input
    // fields themselves; the two agree because the confirmation page can be reached only through
    // this copy.
    m_confirmation.rnm.setText(m_fiscalization.rnm.text());
    m_confirmation.inn.setText(m_fiscalization.inn.text());
    return true;
}

void TfrmMain::DoFiscalization(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    // Password carries the inspector's present password and NewPasswordTI the one that is to
    // replace it; the command needs both.
    fr.setProperty(QStringLiteral("NewPasswordTI"), ui::toInt32(m_fiscalization.newPassword.text()));
    fr.setProperty(QStringLiteral("RNM"), m_fiscalization.rnm.text());
    fr.setProperty(QStringLiteral("INN"), m_fiscalization.inn.text());
    if (!callChecked(QStringLiteral("Fiscalization"))) {
        stepFailed = true;
        return;
    }
    stepFailed = false;
    // The register has changed its password, so the commands that follow must use the new one.
    // Without this line reports and further registrations would still be sent under the old
    // password.
    InspectorPassword = automation::toInt32(fr.property(QStringLiteral("NewPasswordTI")));
    // Whatever is registered after this is a re-registration, even if this was the first, so the
    // input pages change their wording at once. The result page goes by the number below.
    applyReRegistrationWording();
    // Number 1 is the first registration, for which the form's own texts are right; from 2 on the
    // result page speaks of a re-registration.
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 1) {
        m_ui->Label60->setText(QStringLiteral("Перерегистрация успешно завершена"));
        m_ui->Label118->setText(QStringLiteral("Номер перерегистрации"));
        m_ui->Label120->setText(QStringLiteral("Номер смены перед перерегистрацией"));
        m_ui->Label121->setText(QStringLiteral("Дата перерегистрации"));
    }
    m_fiscalized.registrationNumber.setText(valueText(fr.property(QStringLiteral("RegistrationNumber"))));
    m_fiscalized.freeRegistrations.setText(valueText(fr.property(QStringLiteral("FreeRegistration"))));
    m_fiscalized.sessionBefore.setText(valueText(fr.property(QStringLiteral("SessionNumber"))));
    m_fiscalized.date.setText(dateText(fr.property(QStringLiteral("Date"))));
}

// --- fiscal memory reports ----------------------------------------------------------

void TfrmMain::QueryRanges(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    if (!callChecked(QStringLiteral("GetRangeDatesAndSessions"))) {
        stepFailed = true;
        return;
    }
    // One query fills both report pages, so the same step serves either report mode in the Next
    // table.
    m_bySessions.firstDate.setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_bySessions.lastDate.setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    m_bySessions.firstSession.setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_bySessions.lastSession.setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    // The mask has to be in place before the dates are written below, so that they are fitted to
    // its positions. It comes from the same format that dateText writes.
    const QString dateMask = localeDateMask();
    m_byDates.firstDate.setInputMask(dateMask);
    m_byDates.lastDate.setInputMask(dateMask);
    m_byDates.firstSession.setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_byDates.lastSession.setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    m_byDates.firstDate.setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_byDates.lastDate.setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    stepFailed = false;
}

void TfrmMain::Button4Click()
{
    // A local flag and not StepFailed, because no page turn depends on the outcome; callChecked
    // has already shown any driver error.
    bool failed = false;
    QueryRanges(failed);
}

// Does the same as Button4Click, since QueryRanges renews both report pages in one go.
void TfrmMain::Button7Click()
{
    bool failed = false;
    QueryRanges(failed);
}

void TfrmMain::reportByDates(int reportType)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("ReportType"), reportType);
    const std::optional<QDate> first = typedDate(&m_byDates.firstDate);
    if (first)
        fr.setProperty(QStringLiteral("FirstSessionDate"), automation::dateValue(*first));
    // The last date is read only if the first is good, so two bad dates bring a single message,
    // and no report is started.
    const std::optional<QDate> last = first ? typedDate(&m_byDates.lastDate) : std::nullopt;
    if (!first || !last) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    fr.setProperty(QStringLiteral("LastSessionDate"), automation::dateValue(*last));
    if (!callChecked(QStringLiteral("FiscalReportForDatesRange")))
        return;
    // After the report the fields are filled from the driver again, so they show the range as the
    // driver gives it, with the session numbers that go with the dates.
    m_byDates.firstSession.setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_byDates.lastSession.setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    m_byDates.firstDate.setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_byDates.lastDate.setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
}

void TfrmMain::Button5Click()
{
    reportByDates(reporttype::Short);
}

void TfrmMain::Button6Click()
{
    reportByDates(reporttype::Full);
}

void TfrmMain::reportBySessions(int reportType)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("ReportType"), reportType);
    // Nothing is checked as it is for dates, because these fields accept digits only; whether the
    // range makes sense is for the driver to judge.
    fr.setProperty(QStringLiteral("FirstSessionNumber"), ui::toInt32(m_bySessions.firstSession.text()));
    fr.setProperty(QStringLiteral("LastSessionNumber"), ui::toInt32(m_bySessions.lastSession.text()));
    if (!callChecked(QStringLiteral("FiscalReportForSessionRange")))
        return;
    m_bySessions.firstDate.setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_bySessions.lastDate.setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    m_bySessions.firstSession.setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_bySessions.lastSession.setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
}

void TfrmMain::Button8Click()
{
    reportBySessions(reporttype::Short);
}

void TfrmMain::Button9Click()
{
    reportBySessions(reporttype::Full);
}

// The result code is not read, so a press while no report is running brings no error box.
void TfrmMain::InterruptFullReport()
{
    driver().setProperty(QStringLiteral("Password"), InspectorPassword);
    driver().call(QStringLiteral("InterruptFullReport"));
}

void TfrmMain::Button10Click()
{
    InterruptFullReport();
}

void TfrmMain::ContinuePrinting()
{
    driver().setProperty(QStringLiteral("Password"), AdminPassword);
    // The returned value is not needed: no page turns here, and an error has already been shown.
    callChecked(QStringLiteral("ContinuePrint"));
}

// --- date and time ---------------------------------------------------------------------

void TfrmMain::setDateTimeMasks()
{
    m_newDateTime.date.setInputMask(localeDateMask());
    m_newDateTime.time.setInputMask(localeTimeMask());
}

// Fills the input page and the page shown after setting from one status query, so the two agree.
// It runs before the input page opens, after a write, and when the closing page is left in either
// direction.
void TfrmMain::LoadDateTimePage(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("GetECRStatus"))) {
        stepFailed = true;
        return;
    }
    stepFailed = false;
    // Set before the texts, so that the date and time written below are fitted to the mask.
    setDateTimeMasks();
    const QVariant date = fr.property(QStringLiteral("Date"));
    m_newDateTime.date.setText(dateText(date));
    m_dateTimeSet.date.setText(dateText(date));
    const QVariant time = fr.property(QStringLiteral("Time"));
    m_newDateTime.time.setText(timeText(time));
    m_dateTimeSet.time.setText(timeText(time));
}

void TfrmMain::WriteDateTime(bool &stepFailed)
{
    // Failure is assumed until the last line clears it, so the early returns need no flag of their
    // own.
    stepFailed = true;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("GetECRStatus")))
        return;
    const std::optional<QDate> date = typedDate(&m_newDateTime.date);
    if (!date) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    // Must come after GetECRStatus, which itself fills the Date property; the other way round the
    // typed date would be overwritten by the register's own.
    fr.setProperty(QStringLiteral("Date"), automation::dateValue(*date));
    // In mode 6 the register already holds a date that waits for confirmation, so SetDate is
    // skipped and ConfirmDate follows directly. In other modes both commands are needed, in this
    // order.
    if (automation::toInt32(fr.property(QStringLiteral("ECRMode"))) != ecrmode::AwaitingDateConfirmation) {
        if (!callChecked(QStringLiteral("SetDate")))
            return;
    }
    if (!callChecked(QStringLiteral("ConfirmDate")))
        return;
    // The date has been set and confirmed by now. A bad time stops the step but does not take the
    // date back, and the next press goes through both again.
    const std::optional<QTime> time = typedTime(&m_newDateTime.time);
    if (!time) {
        notice(QStringLiteral("Неверное время"), QStringLiteral("Введите правильное время"));
        return;
    }
    fr.setProperty(QStringLiteral("Time"), automation::timeValue(*time));
    if (!callChecked(QStringLiteral("SetTime")))
        return;
    stepFailed = false;
}

// --- test sale and daily report ---------------------------------------------------------

void TfrmMain::DoTestSale(bool &stepFailed)
{
    if (m_sale.quantity.text().isEmpty() || m_sale.price.text().isEmpty()) {
        stepFailed = true;
        return;
    }
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    const double quantity = ui::toDecimal(m_sale.quantity.text());
    const double price = ui::toDecimal(m_sale.price.text());
    fr.setProperty(QStringLiteral("Quantity"), quantity);
    fr.setProperty(QStringLiteral("Price"), price);
    // Written out although they are zero, so that no value left in these properties from before
    // can enter the sale.
    for (const char *tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        fr.setProperty(QString::fromLatin1(tax), 0);
    fr.setProperty(QStringLiteral("Department"), 1);
    fr.setProperty(QStringLiteral("StringForPrinting"), QString());
    if (!callChecked(QStringLiteral("Sale"))) {
        stepFailed = true;
        return;
    }
    // One read per statement: the order of the operands of * is open.
    const double registeredQuantity = automation::toDouble(fr.property(QStringLiteral("Quantity")));
    const double registeredPrice = automation::toDouble(fr.property(QStringLiteral("Price")));
    // Uses quantity and price as the driver holds them after the sale, not as typed. The whole
    // amount goes to Summ1 and the other sums are zero: 2 at 0.01 gives 0.02.
    const double summ = registeredQuantity * registeredPrice;
    fr.setProperty(QStringLiteral("Summ1"), summ);
    for (const char *name : {"Summ2", "Summ3", "Summ4"})
        fr.setProperty(QString::fromLatin1(name), 0);
    fr.setProperty(QStringLiteral("DiscountOnCheck"), 0);
    fr.setProperty(QStringLiteral("StringForPrinting"), QStringLiteral("Тестовая продажа"));
    if (!callChecked(QStringLiteral("CloseCheck"))) {
        stepFailed = true;
        return;
    }
    // Once the sale is closed the daily report is the only mode left to choose, and it is selected
    // at once. DoDailyReport gives the other modes back.
    for (QRadioButton *mode : {&m_modes.fiscalization, &m_modes.reportsByDates, &m_modes.reportsBySessions,
                               &m_modes.dateAndTime, &m_modes.testSale})
        mode->setEnabled(false);
    m_modes.dailyReport.setEnabled(true);
    m_modes.dailyReport.setChecked(true);
    stepFailed = false;
}

void TfrmMain::DoDailyReport(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    // If the report fails the modes are left as they are, so the page stays open and the report
    // can be tried again.
    if (!callChecked(QStringLiteral("PrintReportWithCleaning"))) {
        stepFailed = true;
        return;
    }
    // Reverses what DoTestSale did. Another mode is selected before the daily report is disabled,
    // so that the selection never rests on a disabled button.
    m_modes.fiscalization.setEnabled(true);
    m_modes.fiscalization.setChecked(true);
    for (QRadioButton *mode :
         {&m_modes.reportsByDates, &m_modes.reportsBySessions, &m_modes.dateAndTime, &m_modes.testSale})
        mode->setEnabled(true);
    m_modes.dailyReport.setEnabled(false);
    stepFailed = false;
}
