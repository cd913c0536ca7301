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
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return ui::formatGeneral(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return ui::formatInteger(value.toLongLong());
    case QMetaType::Bool: return ui::formatInteger(value.toBool() ? -1 : 0);
    default: break;
    }
    return automation::toString(value);
}

QString orNotSet(const QString &text)
{
    return text.isEmpty() ? NotSet : text;
}

// A masked input that still shows blanks in digit positions is incomplete.
bool isComplete(const QLineEdit *edit)
{
    return edit->text().size() == edit->displayText().size();
}

std::optional<QDate> typedDate(const QLineEdit *edit)
{
    if (!isComplete(edit))
        return std::nullopt;
    const QDate date = QLocale().toDate(edit->text(), nalvis::inputDateFormat());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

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
    return nalvis::toolkitInputMask(nalvis::dateInputMask(nalvis::inputDateFormat()));
}

QString localeTimeMask()
{
    return nalvis::toolkitInputMask(nalvis::timeInputMask(ui::longTimeFormat()));
}

bool isControlCharacter(const QString &typed)
{
    return typed.size() == 1 && typed.at(0).category() == QChar::Other_Control;
}

} // namespace

TfrmMain::TfrmMain(ui::Dialogs &dialogs, DriverFactory driverFactory, const NalvisSettings &settings, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TfrmMain>())
    , m_dialogs(dialogs)
    , m_driverFactory(std::move(driverFactory))
    , m_settings(settings)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    goTo(Page::Introduction);
    m_ui->Button3->hide();
    m_ui->Button11->setEnabled(false);
    m_ui->Button12->setEnabled(false);

    m_ui->Edit33->setText(m_settings.systemAdministratorPassword);
    m_ui->Edit28->setText(m_settings.inspectorPassword);
    m_ui->Edit31->setText(m_settings.inspectorPassword);
    m_ui->Edit32->setText(m_settings.inspectorPassword);

    const QList<QLineEdit *> displays{
        m_ui->Edit3,  m_ui->Edit4,  m_ui->Edit5,  m_ui->Edit6,  m_ui->Edit2,  m_ui->Edit7,  m_ui->Edit8,  m_ui->Edit9,
        m_ui->Edit10, m_ui->Edit11, m_ui->Edit12, m_ui->Edit13, m_ui->Edit14, m_ui->Edit15, m_ui->Edit16, m_ui->Edit17,
        m_ui->Edit18, m_ui->Edit19, m_ui->Edit20, m_ui->Edit21, m_ui->Edit40, m_ui->Edit41, m_ui->Edit26, m_ui->Edit27};
    for (QLineEdit *edit : displays)
        setDisplayLook(edit, true);
    // The model's, the mode's and the sub-mode's fields start in one line,
    // whatever the font makes of their labels.
    const QList<QLabel *> rowLabels{m_ui->lblPanel2_17, m_ui->lblPanel2_24, m_ui->lblPanel2_25};
    int labelWidth = 0;
    for (const QLabel *label : rowLabels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : rowLabels)
        label->setMinimumWidth(labelWidth);

    for (QLineEdit *edit : {m_ui->Edit33, m_ui->Edit28, m_ui->Edit1, m_ui->Edit22, m_ui->Edit23, m_ui->Edit31,
                            m_ui->Edit32, m_ui->Edit29, m_ui->Edit30}) {
        edit->installEventFilter(this);
        new InsertedTextFilter(edit, [this](const QString &text, QChar typed) { return EditIntKeyPress(text, typed); });
    }
    for (QLineEdit *edit : {m_ui->Edit36, m_ui->Edit37}) {
        edit->installEventFilter(this);
        new InsertedTextFilter(edit, [this](const QString &text, QChar typed) { return EditKeyPress(text, typed); });
    }

    const QString dateMask = localeDateMask();
    m_ui->MaskEdit1->setInputMask(dateMask);
    m_ui->MaskEdit2->setInputMask(dateMask);
    setDateTimeMasks();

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
    ui::connectGuarded(m_ui->Button17, m_dialogs, this, &TfrmMain::ContinuePrinting);
    ui::connectGuarded(m_ui->Button18, m_dialogs, this, &TfrmMain::ContinuePrinting);
    ui::connectGuarded(m_ui->Button19, m_dialogs, this, &TfrmMain::ContinuePrinting);

    // In its place before FormCreate: a box that FormCreate shows before the
    // window appears is centred over the window, so on the screen.
    adjustSize();
    ui::centreOnScreen(this);
    FormCreate();
    frmAbout = new TfrmAbout(m_dialogs, this);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setDisplayLook(QLineEdit *edit, bool readOnly)
{
    edit->setReadOnly(readOnly);
    QPalette palette = edit->parentWidget()->palette();
    if (readOnly)
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}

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
    std::unique_ptr<automation::AutomationObject> created = m_driverFactory();
    if (!created)
        throw automation::AutomationError(QStringLiteral("Не удалось создать объект драйвера ФР"));
    Driver = std::move(created);
}

automation::AutomationObject &TfrmMain::driver()
{
    if (!Driver)
        throw automation::AutomationError(
            QStringLiteral("Драйвер ФР не создан. Нажмите кнопку \"Настройка\" на первой странице."));
    return *Driver;
}

int TfrmMain::resultCode()
{
    return automation::toInt32(driver().property(QStringLiteral("ResultCode")));
}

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
    ui::guarded(m_dialogs, this, [&] {
        createDriver();
        driver().call(QStringLiteral("Connect"));
        driver().call(QStringLiteral("Beep"));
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

void TfrmMain::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmMain::Button1Click()
{
    if (!Driver) {
        createDriver();
        driver().call(QStringLiteral("Connect"));
    }
    driver().call(QStringLiteral("ShowProperties"));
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
    if (resultCode() < 0) {
        text = NoConnectionText;
    } else {
        text = QStringLiteral("Ошибка ") + ui::formatInteger(resultCode()) + QStringLiteral(": ")
            + automation::toString(driver().property(QStringLiteral("ResultCodeDescription")));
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
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Shortcuts such as Ctrl+V pass: what they insert meets the
        // inserted-text filter.
        const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (edit && !shortcut && !typed.isEmpty() && !isControlCharacter(typed)) {
            const bool decimal = edit == m_ui->Edit36 || edit == m_ui->Edit37;
            const bool accepted = typed.size() == 1
                && (decimal ? EditKeyPress(edit->text(), typed.at(0)) : EditIntKeyPress(edit->text(), typed.at(0)));
            if (!accepted)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::EditIntKeyPress(const QString &, QChar typed) const
{
    return typed >= QLatin1Char('0') && typed <= QLatin1Char('9');
}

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
    QRadioButton *Ui::TfrmMain::*mode;
    bool (*action)(TfrmMain &);
    Page target;
};

template <void (TfrmMain::*step)(bool &)>
bool TfrmMain::passes(TfrmMain &wizard)
{
    (wizard.*step)(wizard.StepFailed);
    return !wizard.StepFailed;
}

template <void (TfrmMain::*step)(bool &)>
bool TfrmMain::ignoring(TfrmMain &wizard)
{
    (wizard.*step)(wizard.StepFailed);
    return true;
}

// The stack hides the page left when it shows the new one.
void TfrmMain::goTo(Page target)
{
    Step = int(target) - 1;
    auto *panel = m_ui->Pages->findChild<QWidget *>(QStringLiteral("Panel%1").arg(int(target)));
    Q_ASSERT(panel);
    m_ui->Pages->setCurrentWidget(panel);
}

void TfrmMain::turn(const Transition *begin, const Transition *end)
{
    const Page page = Page(Step + 1);
    for (const Transition *row = begin; row != end; ++row) {
        if (row->page != page || (row->mode && !((*m_ui).*(row->mode))->isChecked()))
            continue;
        if (!row->action || row->action(*this))
            goTo(row->target);
        return;
    }
}

void TfrmMain::Button12Click()
{
    using Form = Ui::TfrmMain;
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
    const auto resetTestPrice = [](TfrmMain &w) {
        w.m_ui->Edit37->setText(ui::formatGeneral(0.01));
        return true;
    };
    const auto checkFiscalizationInput = [](TfrmMain &w) { return w.CheckFiscalizationInput(); };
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
    turn(std::begin(next), std::end(next));
}

void TfrmMain::Button11Click()
{
    const auto returnToIntroduction = [](TfrmMain &w) {
        w.m_ui->Button3->hide();
        w.m_ui->Button1->show();
        w.m_ui->Button11->setEnabled(false);
        w.m_ui->Button12->setEnabled(true);
        return true;
    };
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
    turn(std::begin(back), std::end(back));
}

// --- state page ---------------------------------------------------------------

void TfrmMain::Button3Click()
{
    if (m_ui->Edit33->text().isEmpty())
        return;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), ui::toInt32(m_ui->Edit33->text()));
    AdminPassword = automation::toInt32(fr.property(QStringLiteral("Password")));
    if (!callChecked(QStringLiteral("GetDeviceMetrics")))
        return;
    if (!callChecked(QStringLiteral("GetECRStatus")))
        return;
    const auto get = [&fr](const char *name) { return fr.property(QString::fromLatin1(name)); };
    m_ui->Edit3->setText(valueText(get("UDescription")));
    m_ui->Edit4->setText(valueText(get("ECRSoftVersion")));
    m_ui->Edit5->setText(valueText(get("ECRBuild")));
    m_ui->Edit6->setText(dateText(get("ECRSoftDate")));
    m_ui->Edit2->setText(valueText(get("FMSoftVersion")));
    m_ui->Edit7->setText(valueText(get("FMBuild")));
    m_ui->Edit8->setText(dateText(get("FMSoftDate")));
    const QVariant operatorNumber = get("OperatorNumber");
    m_ui->Edit9->setText(valueText(operatorNumber));
    m_ui->Edit10->setText(valueText(get("LogicalNumber")));
    m_ui->Edit11->setText(valueText(get("PortNumber")));
    const QVariant mode = get("ECRMode");
    m_ui->Edit12->setText(valueText(mode));
    m_ui->Edit13->setText(valueText(get("ECRAdvancedMode")));
    m_ui->Edit14->setText(valueText(get("RegistrationNumber")));
    m_ui->Edit15->setText(valueText(get("FreeRegistration")));
    m_ui->Edit16->setText(orNotSet(valueText(get("SerialNumber"))));
    m_ui->Edit17->setText(dateText(get("Date")));
    m_ui->Edit18->setText(timeText(get("Time")));
    m_ui->Edit19->setText(orNotSet(valueText(get("INN"))));
    m_ui->Edit20->setText(valueText(get("ECRModeDescription")));
    m_ui->Edit21->setText(valueText(get("ECRAdvancedModeDescription")));
    m_ui->Edit40->setText(valueText(get("SessionNumber")));
    m_ui->Edit41->setText(valueText(get("FreeRecordInFM")));

    const int ecrMode = automation::toInt32(mode);
    if (ecrMode != ecrmode::ShiftClosed && ecrMode != ecrmode::BlockedByInspectorPassword)
        return;
    const int number = automation::toInt32(operatorNumber);
    if (number != m_settings.administratorNumber && number != m_settings.systemAdministratorNumber)
        WarnNotAdministrator();
    m_ui->Button12->setEnabled(true);
}

// --- login, modes, serial number ------------------------------------------------

void TfrmMain::applyReRegistrationWording()
{
    m_ui->RadioButton1->setText(QStringLiteral("Перерегистрация"));
    m_ui->Label33->setText(QStringLiteral("Ввод параметров перерегистрации"));
    m_ui->Label55->setText(QStringLiteral("Подтверждение перерегистрации"));
    m_ui->Label99->setText(QStringLiteral("На нем должны присутствовать признаки фискализации."));
    m_ui->Label113->setText(QString());
}

void TfrmMain::offerSerialNumberOnly()
{
    for (QRadioButton *mode : {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4,
                               m_ui->RadioButton5, m_ui->RadioButton6})
        mode->setEnabled(false);
    m_ui->RadioButton0->setEnabled(true);
    m_ui->RadioButton0->setChecked(true);
}

void TfrmMain::offerWorkingModes()
{
    for (QRadioButton *mode :
         {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4, m_ui->RadioButton5})
        mode->setEnabled(true);
    m_ui->RadioButton6->setEnabled(false);
    // Selecting the first mode clears the exclusive serial number mode.
    m_ui->RadioButton1->setChecked(true);
    m_ui->RadioButton0->setEnabled(false);
}

void TfrmMain::CheckInspectorPassword(bool &stepFailed)
{
    if (m_ui->Edit28->text().isEmpty()) {
        notice(QStringLiteral("Внимание"), QStringLiteral("Вы забыли ввести пароль"));
        stepFailed = true;
        return;
    }
    stepFailed = false;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    const int mode = automation::toInt32(fr.property(QStringLiteral("ECRMode")));
    if (mode != ecrmode::ShiftClosed && mode != ecrmode::BlockedByInspectorPassword) {
        stepFailed = true;
        return;
    }
    if (resultCode() != resultcode::Ok) {
        ShowDriverError();
        stepFailed = true;
        return;
    }
    InspectorPassword = ui::toInt32(m_ui->Edit28->text());
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.call(QStringLiteral("GetRangeDatesAndSessions"));
    const int rangeResult = resultCode();
    if (rangeResult == resultcode::WrongInspectorPassword) {
        ShowDriverError();
        stepFailed = true;
        return;
    }
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 0)
        applyReRegistrationWording();
    if (rangeResult == resultcode::SerialNumberMissing || rangeResult == resultcode::SerialNumberAlreadySet
        || automation::toString(fr.property(QStringLiteral("SerialNumber"))).isEmpty())
        offerSerialNumberOnly();
    else
        offerWorkingModes();
}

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
        setDisplayLook(m_ui->Edit1, false);
    } else {
        m_ui->Button15->setEnabled(false);
        setDisplayLook(m_ui->Edit1, true);
        m_ui->Edit1->setText(serialNumber);
    }
    stepFailed = false;
}

void TfrmMain::Button15Click()
{
    if (m_ui->Edit1->text().isEmpty())
        return;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("SerialNumber"), m_ui->Edit1->text());
    if (!callChecked(QStringLiteral("SetSerialNumber")))
        return;
    m_ui->Button15->setEnabled(false);
    setDisplayLook(m_ui->Edit1, true);
    notice(QStringLiteral("Внимание"), QStringLiteral("Заводской номер введен"));
}

// --- fiscalization ----------------------------------------------------------------

bool TfrmMain::CheckFiscalizationInput()
{
    if (ui::toInt32(m_ui->Edit31->text()) != ui::toInt32(m_ui->Edit32->text())) {
        notice(QStringLiteral("Ошибка"), QStringLiteral("Несовпадение паролей"));
        return false;
    }
    if (m_ui->Edit22->text().isEmpty() || m_ui->Edit23->text().isEmpty())
        return false;
    m_ui->Edit26->setText(m_ui->Edit22->text());
    m_ui->Edit27->setText(m_ui->Edit23->text());
    return true;
}

void TfrmMain::DoFiscalization(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("NewPasswordTI"), ui::toInt32(m_ui->Edit31->text()));
    fr.setProperty(QStringLiteral("RNM"), m_ui->Edit22->text());
    fr.setProperty(QStringLiteral("INN"), m_ui->Edit23->text());
    if (!callChecked(QStringLiteral("Fiscalization"))) {
        stepFailed = true;
        return;
    }
    stepFailed = false;
    InspectorPassword = automation::toInt32(fr.property(QStringLiteral("NewPasswordTI")));
    applyReRegistrationWording();
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 1) {
        m_ui->Label60->setText(QStringLiteral("Перерегистрация успешно завершена"));
        m_ui->Label118->setText(QStringLiteral("Номер перерегистрации"));
        m_ui->Label120->setText(QStringLiteral("Номер смены перед перерегистрацией"));
        m_ui->Label121->setText(QStringLiteral("Дата перерегистрации"));
    }
    m_ui->Edit25->setText(valueText(fr.property(QStringLiteral("RegistrationNumber"))));
    m_ui->Edit44->setText(valueText(fr.property(QStringLiteral("FreeRegistration"))));
    m_ui->Edit45->setText(valueText(fr.property(QStringLiteral("SessionNumber"))));
    m_ui->Edit46->setText(dateText(fr.property(QStringLiteral("Date"))));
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
    m_ui->Edit38->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_ui->Edit39->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    m_ui->Edit29->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_ui->Edit30->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    const QString dateMask = localeDateMask();
    m_ui->MaskEdit1->setInputMask(dateMask);
    m_ui->MaskEdit2->setInputMask(dateMask);
    m_ui->Edit42->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_ui->Edit43->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    m_ui->MaskEdit1->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_ui->MaskEdit2->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    stepFailed = false;
}

void TfrmMain::Button4Click()
{
    bool failed = false;
    QueryRanges(failed);
}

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
    const std::optional<QDate> first = typedDate(m_ui->MaskEdit1);
    if (first)
        fr.setProperty(QStringLiteral("FirstSessionDate"), automation::dateValue(*first));
    const std::optional<QDate> last = first ? typedDate(m_ui->MaskEdit2) : std::nullopt;
    if (!first || !last) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    fr.setProperty(QStringLiteral("LastSessionDate"), automation::dateValue(*last));
    if (!callChecked(QStringLiteral("FiscalReportForDatesRange")))
        return;
    m_ui->Edit42->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_ui->Edit43->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    m_ui->MaskEdit1->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_ui->MaskEdit2->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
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
    fr.setProperty(QStringLiteral("FirstSessionNumber"), ui::toInt32(m_ui->Edit29->text()));
    fr.setProperty(QStringLiteral("LastSessionNumber"), ui::toInt32(m_ui->Edit30->text()));
    if (!callChecked(QStringLiteral("FiscalReportForSessionRange")))
        return;
    m_ui->Edit38->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    m_ui->Edit39->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    m_ui->Edit29->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    m_ui->Edit30->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
}

void TfrmMain::Button8Click()
{
    reportBySessions(reporttype::Short);
}

void TfrmMain::Button9Click()
{
    reportBySessions(reporttype::Full);
}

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
    callChecked(QStringLiteral("ContinuePrint"));
}

// --- date and time ---------------------------------------------------------------------

void TfrmMain::setDateTimeMasks()
{
    m_ui->MaskEdit4->setInputMask(localeDateMask());
    m_ui->MaskEdit5->setInputMask(localeTimeMask());
}

void TfrmMain::LoadDateTimePage(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("GetECRStatus"))) {
        stepFailed = true;
        return;
    }
    stepFailed = false;
    setDateTimeMasks();
    const QVariant date = fr.property(QStringLiteral("Date"));
    m_ui->MaskEdit4->setText(dateText(date));
    m_ui->Edit34->setText(dateText(date));
    const QVariant time = fr.property(QStringLiteral("Time"));
    m_ui->MaskEdit5->setText(timeText(time));
    m_ui->Edit35->setText(timeText(time));
}

void TfrmMain::WriteDateTime(bool &stepFailed)
{
    stepFailed = true;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("GetECRStatus")))
        return;
    const std::optional<QDate> date = typedDate(m_ui->MaskEdit4);
    if (!date) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    fr.setProperty(QStringLiteral("Date"), automation::dateValue(*date));
    if (automation::toInt32(fr.property(QStringLiteral("ECRMode"))) != ecrmode::AwaitingDateConfirmation) {
        if (!callChecked(QStringLiteral("SetDate")))
            return;
    }
    if (!callChecked(QStringLiteral("ConfirmDate")))
        return;
    const std::optional<QTime> time = typedTime(m_ui->MaskEdit5);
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
    if (m_ui->Edit36->text().isEmpty() || m_ui->Edit37->text().isEmpty()) {
        stepFailed = true;
        return;
    }
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    const double quantity = ui::toDecimal(m_ui->Edit36->text());
    const double price = ui::toDecimal(m_ui->Edit37->text());
    fr.setProperty(QStringLiteral("Quantity"), quantity);
    fr.setProperty(QStringLiteral("Price"), price);
    for (const char *tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        fr.setProperty(QString::fromLatin1(tax), 0);
    fr.setProperty(QStringLiteral("Department"), 1);
    fr.setProperty(QStringLiteral("StringForPrinting"), QString());
    if (!callChecked(QStringLiteral("Sale"))) {
        stepFailed = true;
        return;
    }
    const double summ = automation::toDouble(fr.property(QStringLiteral("Quantity")))
        * automation::toDouble(fr.property(QStringLiteral("Price")));
    fr.setProperty(QStringLiteral("Summ1"), summ);
    for (const char *name : {"Summ2", "Summ3", "Summ4"})
        fr.setProperty(QString::fromLatin1(name), 0);
    fr.setProperty(QStringLiteral("DiscountOnCheck"), 0);
    fr.setProperty(QStringLiteral("StringForPrinting"), QStringLiteral("Тестовая продажа"));
    if (!callChecked(QStringLiteral("CloseCheck"))) {
        stepFailed = true;
        return;
    }
    for (QRadioButton *mode :
         {m_ui->RadioButton1, m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4, m_ui->RadioButton5})
        mode->setEnabled(false);
    m_ui->RadioButton6->setEnabled(true);
    m_ui->RadioButton6->setChecked(true);
    stepFailed = false;
}

void TfrmMain::DoDailyReport(bool &stepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    if (!callChecked(QStringLiteral("PrintReportWithCleaning"))) {
        stepFailed = true;
        return;
    }
    m_ui->RadioButton1->setEnabled(true);
    m_ui->RadioButton1->setChecked(true);
    for (QRadioButton *mode : {m_ui->RadioButton2, m_ui->RadioButton3, m_ui->RadioButton4, m_ui->RadioButton5})
        mode->setEnabled(true);
    m_ui->RadioButton6->setEnabled(false);
    stepFailed = false;
}
