#include "Unit1.h"

#include "ui_Unit1.h"

#include "About.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>

namespace {

const QString NoConnectionText = QStringLiteral("Нет связи с устройством");
const QString NotSet = QStringLiteral("не задан");

QString dateText(const QVariant &value)
{
    return QLocale().toString(automation::toDateTime(value).date(), TfrmMain::inputDateFormat());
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
    case QMetaType::Float:
        return ui::formatGeneral(value.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ui::formatInteger(value.toLongLong());
    case QMetaType::Bool:
        return ui::formatInteger(value.toBool() ? -1 : 0);
    default:
        break;
    }
    return automation::toString(value);
}

QString orNotSet(const QString &text)
{
    return text.isEmpty() ? NotSet : text;
}

QVariant dateValue(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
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
    const QDate date = QLocale().toDate(edit->text(), TfrmMain::inputDateFormat());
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

bool isControlCharacter(const QString &typed)
{
    return typed.size() == 1 && typed.at(0).category() == QChar::Other_Control;
}

} // namespace

TfrmMain::TfrmMain(ui::Dialogs &dialogs, DriverFactory driverFactory, const NalvisSettings &settings,
                   QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
    , m_dialogs(dialogs)
    , m_driverFactory(std::move(driverFactory))
    , m_settings(settings)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ui->Pages->setCurrentWidget(ui->Panel1);
    ui->Button3->hide();
    ui->Button11->setEnabled(false);
    ui->Button12->setEnabled(false);

    ui->Edit33->setText(m_settings.systemAdministratorPassword);
    ui->Edit28->setText(m_settings.inspectorPassword);
    ui->Edit31->setText(m_settings.inspectorPassword);
    ui->Edit32->setText(m_settings.inspectorPassword);

    const QList<QLineEdit *> displays{ui->Edit3,  ui->Edit4,  ui->Edit5,  ui->Edit6,  ui->Edit2,  ui->Edit7,
                                      ui->Edit8,  ui->Edit9,  ui->Edit10, ui->Edit11, ui->Edit12, ui->Edit13,
                                      ui->Edit14, ui->Edit15, ui->Edit16, ui->Edit17, ui->Edit18, ui->Edit19,
                                      ui->Edit20, ui->Edit21, ui->Edit40, ui->Edit41, ui->Edit26, ui->Edit27};
    for (QLineEdit *edit : displays)
        setDisplayLook(edit, true);

    for (QLineEdit *edit : {ui->Edit33, ui->Edit28, ui->Edit1, ui->Edit22, ui->Edit23, ui->Edit31, ui->Edit32,
                            ui->Edit29, ui->Edit30, ui->Edit36, ui->Edit37})
        edit->installEventFilter(this);

    const QString dateMask = toolkitInputMask(dateInputMask(inputDateFormat()));
    ui->MaskEdit1->setInputMask(dateMask);
    ui->MaskEdit2->setInputMask(dateMask);
    setDateTimeMasks();

    connect(ui->Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TfrmMain::Button3Click);
    connect(ui->Button11, &QPushButton::clicked, this, &TfrmMain::Button11Click);
    connect(ui->Button12, &QPushButton::clicked, this, &TfrmMain::Button12Click);
    connect(ui->Button13, &QPushButton::clicked, this, &TfrmMain::Button13Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TfrmMain::Button4Click);
    connect(ui->Button5, &QPushButton::clicked, this, &TfrmMain::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TfrmMain::Button6Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TfrmMain::Button7Click);
    connect(ui->Button8, &QPushButton::clicked, this, &TfrmMain::Button8Click);
    connect(ui->Button9, &QPushButton::clicked, this, &TfrmMain::Button9Click);
    connect(ui->Button10, &QPushButton::clicked, this, &TfrmMain::Button10Click);
    connect(ui->Button14, &QPushButton::clicked, this, &TfrmMain::InterruptFullReport);
    connect(ui->Button15, &QPushButton::clicked, this, &TfrmMain::Button15Click);
    connect(ui->Button17, &QPushButton::clicked, this, &TfrmMain::ContinuePrinting);
    connect(ui->Button18, &QPushButton::clicked, this, &TfrmMain::ContinuePrinting);
    connect(ui->Button19, &QPushButton::clicked, this, &TfrmMain::ContinuePrinting);

    FormCreate();
    frmAbout = new TfrmAbout(m_dialogs, this);
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::inputDateFormat()
{
    QString format;
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(ui::shortDateFormat())) {
        const QChar letter = token.letter;
        if (letter == QLatin1Char('d') && token.text.size() <= 2)
            format += QStringLiteral("dd");
        else if (letter == QLatin1Char('M'))
            format += QStringLiteral("MM"); // a month name is typed as its number
        else if (letter == QLatin1Char('y'))
            format += QStringLiteral("yyyy");
        else if (letter.isNull())
            format += ui::formatLiteral(token.text);
        else
            format += token.text;
    }
    return format;
}

QString TfrmMain::dateInputMask(const QString &dateFormat)
{
    QString picture = dateFormat;
    for (QChar &c : picture) {
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d'))
            c = QLatin1Char('9');
    }
    return QLatin1Char('!') + picture + QStringLiteral(";1; ");
}

QString TfrmMain::timeInputMask(const QString &timeFormat)
{
    // Hours, minutes and seconds each get two digit positions, however wide
    // the format writes them; an AM/PM marker gets two letter positions.
    QString picture;
    bool inMarker = false;
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(timeFormat)) {
        const QChar lower = token.letter.toLower();
        const bool marker = lower == QLatin1Char('a') || lower == QLatin1Char('p');
        if (lower == QLatin1Char('h') || lower == QLatin1Char('m') || lower == QLatin1Char('s'))
            picture += QStringLiteral("99");
        else if (marker && !inMarker)
            picture += QStringLiteral("LL");
        else if (!marker)
            picture += token.text;
        inMarker = marker;
    }
    return QLatin1Char('!') + picture + QStringLiteral(";1; ");
}

QString TfrmMain::toolkitInputMask(const QString &inputMask)
{
    // "!" picture ";" keep-literals ";" blank. In the picture 9 is an
    // optional digit and L a letter; everything else is a literal.
    QString mask = inputMask;
    if (mask.startsWith(QLatin1Char('!')))
        mask.remove(0, 1);
    const qsizetype blankSeparator = mask.lastIndexOf(QLatin1Char(';'));
    const QString blank = mask.mid(blankSeparator + 1, 1);
    mask.truncate(blankSeparator);
    const qsizetype literalsSeparator = mask.lastIndexOf(QLatin1Char(';'));
    if (literalsSeparator >= 0)
        mask.truncate(literalsSeparator);
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString result;
    for (const QChar c : std::as_const(mask)) {
        if (c == QLatin1Char('9'))
            result += QLatin1Char('0');
        else if (c == QLatin1Char('L'))
            result += QLatin1Char('a');
        else if (special.contains(c))
            result += QLatin1Char('\\') + c;
        else
            result += c;
    }
    return result + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral(" ") : blank);
}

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
    if (m_centred || !screen())
        return;
    m_centred = true;
    const QRect desktop = screen()->availableGeometry();
    move(desktop.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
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

void TfrmMain::FormCreate()
{
    ui::guarded(m_dialogs, this, [&] {
        createDriver();
        driver().call(QStringLiteral("Connect"));
        driver().call(QStringLiteral("Beep"));
        ui->Button12->setEnabled(resultCode() == 0);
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
    ui::guarded(m_dialogs, this, [&] {
        if (!Driver) {
            createDriver();
            driver().call(QStringLiteral("Connect"));
        }
        driver().call(QStringLiteral("ShowProperties"));
        driver().call(QStringLiteral("Beep"));
        if (resultCode() == 0) {
            ui->Button12->setEnabled(true);
        } else {
            ui->Button12->setEnabled(false);
            ShowDriverError();
        }
    });
}

void TfrmMain::Button2Click()
{
    ui::guarded(m_dialogs, this, [&] { frmAbout->exec(); });
}

void TfrmMain::Button13Click()
{
    ui::guarded(m_dialogs, this, [&] { close(); });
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
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (edit && !typed.isEmpty() && !isControlCharacter(typed)) {
            const bool decimal = edit == ui->Edit36 || edit == ui->Edit37;
            const bool accepted = decimal ? EditKeyPress(edit, typed) : EditIntKeyPress(edit, typed);
            if (!accepted)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmMain::EditIntKeyPress(QLineEdit *, const QString &typed) const
{
    const QChar c = typed.at(0);
    return typed.size() == 1 && c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool TfrmMain::EditKeyPress(QLineEdit *edit, const QString &typed) const
{
    if (EditIntKeyPress(edit, typed))
        return true;
    const QChar separator = ui::decimalSeparator();
    return typed.size() == 1 && typed.at(0) == separator && !edit->text().contains(separator);
}

// --- page machine -----------------------------------------------------------

void TfrmMain::showPage(int page)
{
    auto *panel = ui->Pages->findChild<QWidget *>(QStringLiteral("Panel%1").arg(page));
    Q_ASSERT(panel);
    ui->Pages->setCurrentWidget(panel);
}

// The stack hides the page left when it shows the new one.
void TfrmMain::turnPage(int delta)
{
    Step += delta;
    showPage(Step + 1);
}

void TfrmMain::Button12Click()
{
    ui::guarded(m_dialogs, this, [&] {
        const int page = Step + 1;
        switch (page) {
        case 1:
            ui->Button3->show();
            ui->Button1->hide();
            ui->Button11->setEnabled(true);
            ui->Button12->setEnabled(false);
            break;
        case 2:
            ui->Button3->hide();
            break;
        case 3:
            break;
        case 4:
            CheckInspectorPassword(StepFailed);
            if (StepFailed)
                return;
            break;
        case 5:
            if (ui->RadioButton0->isChecked()) {
                LoadSerialNumberPage(StepFailed);
                if (StepFailed)
                    return;
                Step = 40 - 2;
            } else if (ui->RadioButton1->isChecked()) {
                Step = 50 - 2;
            } else if (ui->RadioButton2->isChecked() || ui->RadioButton3->isChecked()) {
                QueryRanges(StepFailed);
                if (StepFailed)
                    return;
                Step = (ui->RadioButton2->isChecked() ? 60 : 70) - 2;
            } else if (ui->RadioButton4->isChecked()) {
                LoadDateTimePage(StepFailed);
                if (StepFailed)
                    return;
                Step = 80 - 2;
            } else if (ui->RadioButton5->isChecked()) {
                ui->Edit37->setText(ui::formatGeneral(0.01));
                Step = 90 - 2;
            } else if (ui->RadioButton6->isChecked()) {
                Step = 100 - 2;
            } else {
                return;
            }
            break;
        case 40:
            CheckInspectorPassword(StepFailed);
            Step = 5 - 2;
            break;
        case 50:
            if (!CheckFiscalizationInput())
                return;
            break;
        case 51:
            DoFiscalization(StepFailed);
            if (StepFailed)
                return;
            break;
        case 52:
        case 60:
        case 70:
        case 91:
            Step = 5 - 2;
            break;
        case 80:
            WriteDateTime(StepFailed);
            if (StepFailed)
                return;
            LoadDateTimePage(StepFailed);
            if (StepFailed)
                return;
            break;
        case 81:
            LoadDateTimePage(StepFailed);
            if (StepFailed)
                return;
            Step = 5 - 2;
            break;
        case 90:
            DoTestSale(StepFailed);
            if (StepFailed)
                return;
            break;
        case 100:
            DoDailyReport(StepFailed);
            if (StepFailed)
                return;
            Step = 5 - 2;
            break;
        default:
            return;
        }
        turnPage(+1);
    });
}

void TfrmMain::Button11Click()
{
    ui::guarded(m_dialogs, this, [&] {
        const int page = Step + 1;
        switch (page) {
        case 2:
            ui->Button3->hide();
            ui->Button1->show();
            ui->Button11->setEnabled(false);
            ui->Button12->setEnabled(true);
            break;
        case 3:
            ui->Button3->show();
            break;
        case 4:
            break;
        case 5:
            Step = 3;
            break;
        case 40:
            CheckInspectorPassword(StepFailed);
            Step = 5;
            break;
        case 51:
            break;
        case 81:
            LoadDateTimePage(StepFailed);
            if (StepFailed)
                return;
            break;
        case 50:
        case 52:
        case 60:
        case 70:
        case 80:
        case 90:
        case 91:
        case 100:
            Step = 5;
            break;
        default:
            return;
        }
        turnPage(-1);
    });
}

// --- state page ---------------------------------------------------------------

void TfrmMain::Button3Click()
{
    ui::guarded(m_dialogs, this, [&] {
        if (ui->Edit33->text().isEmpty())
            return;
        automation::AutomationObject &fr = driver();
        fr.setProperty(QStringLiteral("Password"), ui::toInt32(ui->Edit33->text()));
        AdminPassword = automation::toInt32(fr.property(QStringLiteral("Password")));
        fr.call(QStringLiteral("GetDeviceMetrics"));
        if (resultCode() != 0) {
            ShowDriverError();
            return;
        }
        fr.call(QStringLiteral("GetECRStatus"));
        if (resultCode() != 0) {
            ShowDriverError();
            return;
        }
        const auto get = [&fr](const char *name) { return fr.property(QString::fromLatin1(name)); };
        ui->Edit3->setText(valueText(get("UDescription")));
        ui->Edit4->setText(valueText(get("ECRSoftVersion")));
        ui->Edit5->setText(valueText(get("ECRBuild")));
        ui->Edit6->setText(dateText(get("ECRSoftDate")));
        ui->Edit2->setText(valueText(get("FMSoftVersion")));
        ui->Edit7->setText(valueText(get("FMBuild")));
        ui->Edit8->setText(dateText(get("FMSoftDate")));
        const QVariant operatorNumber = get("OperatorNumber");
        ui->Edit9->setText(valueText(operatorNumber));
        ui->Edit10->setText(valueText(get("LogicalNumber")));
        ui->Edit11->setText(valueText(get("PortNumber")));
        const QVariant mode = get("ECRMode");
        ui->Edit12->setText(valueText(mode));
        ui->Edit13->setText(valueText(get("ECRAdvancedMode")));
        ui->Edit14->setText(valueText(get("RegistrationNumber")));
        ui->Edit15->setText(valueText(get("FreeRegistration")));
        ui->Edit16->setText(orNotSet(valueText(get("SerialNumber"))));
        ui->Edit17->setText(dateText(get("Date")));
        ui->Edit18->setText(timeText(get("Time")));
        ui->Edit19->setText(orNotSet(valueText(get("INN"))));
        ui->Edit20->setText(valueText(get("ECRModeDescription")));
        ui->Edit21->setText(valueText(get("ECRAdvancedModeDescription")));
        ui->Edit40->setText(valueText(get("SessionNumber")));
        ui->Edit41->setText(valueText(get("FreeRecordInFM")));

        const int ecrMode = automation::toInt32(mode);
        if (ecrMode != 4 && ecrMode != 5)
            return;
        const int number = automation::toInt32(operatorNumber);
        if (number != m_settings.administratorNumber && number != m_settings.systemAdministratorNumber)
            WarnNotAdministrator();
        ui->Button12->setEnabled(true);
    });
}

// --- login, modes, serial number ------------------------------------------------

void TfrmMain::applyReRegistrationWording()
{
    ui->RadioButton1->setText(QStringLiteral("Перерегистрация"));
    ui->Label33->setText(QStringLiteral("Ввод параметров перерегистрации"));
    ui->Label55->setText(QStringLiteral("Подтверждение перерегистрации"));
    ui->Label99->setText(QStringLiteral("На нем должны присутствовать признаки фискализации."));
    ui->Label113->setText(QString());
}

void TfrmMain::offerSerialNumberOnly()
{
    for (QRadioButton *mode : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4,
                               ui->RadioButton5, ui->RadioButton6})
        mode->setEnabled(false);
    ui->RadioButton0->setEnabled(true);
    ui->RadioButton0->setChecked(true);
}

void TfrmMain::offerWorkingModes()
{
    for (QRadioButton *mode : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4,
                               ui->RadioButton5})
        mode->setEnabled(true);
    ui->RadioButton6->setEnabled(false);
    // Selecting the first mode clears the exclusive serial number mode.
    ui->RadioButton1->setChecked(true);
    ui->RadioButton0->setEnabled(false);
}

void TfrmMain::CheckInspectorPassword(bool &StepFailed)
{
    if (ui->Edit28->text().isEmpty()) {
        notice(QStringLiteral("Внимание"), QStringLiteral("Вы забыли ввести пароль"));
        StepFailed = true;
        return;
    }
    StepFailed = false;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    const int mode = automation::toInt32(fr.property(QStringLiteral("ECRMode")));
    if (mode != 4 && mode != 5) {
        StepFailed = true;
        return;
    }
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    InspectorPassword = ui::toInt32(ui->Edit28->text());
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.call(QStringLiteral("GetRangeDatesAndSessions"));
    const int rangeResult = resultCode();
    if (rangeResult == 79) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 0)
        applyReRegistrationWording();
    if (rangeResult == 17 || rangeResult == 18
        || automation::toString(fr.property(QStringLiteral("SerialNumber"))).isEmpty())
        offerSerialNumberOnly();
    else
        offerWorkingModes();
}

void TfrmMain::LoadSerialNumberPage(bool &StepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    const QString serialNumber = automation::toString(fr.property(QStringLiteral("SerialNumber")));
    if (serialNumber.isEmpty()) {
        ui->Button15->setEnabled(true);
        setDisplayLook(ui->Edit1, false);
    } else {
        ui->Button15->setEnabled(false);
        setDisplayLook(ui->Edit1, true);
        ui->Edit1->setText(serialNumber);
    }
    StepFailed = false;
}

void TfrmMain::Button15Click()
{
    ui::guarded(m_dialogs, this, [&] {
        if (ui->Edit1->text().isEmpty())
            return;
        automation::AutomationObject &fr = driver();
        fr.setProperty(QStringLiteral("Password"), InspectorPassword);
        fr.setProperty(QStringLiteral("SerialNumber"), ui->Edit1->text());
        fr.call(QStringLiteral("SetSerialNumber"));
        if (resultCode() != 0) {
            ShowDriverError();
            return;
        }
        ui->Button15->setEnabled(false);
        setDisplayLook(ui->Edit1, true);
        notice(QStringLiteral("Внимание"), QStringLiteral("Заводской номер введен"));
    });
}

// --- fiscalization ----------------------------------------------------------------

bool TfrmMain::CheckFiscalizationInput()
{
    if (ui::toInt32(ui->Edit31->text()) != ui::toInt32(ui->Edit32->text())) {
        notice(QStringLiteral("Ошибка"), QStringLiteral("Несовпадение паролей"));
        return false;
    }
    if (ui->Edit22->text().isEmpty() || ui->Edit23->text().isEmpty())
        return false;
    ui->Edit26->setText(ui->Edit22->text());
    ui->Edit27->setText(ui->Edit23->text());
    return true;
}

void TfrmMain::DoFiscalization(bool &StepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("NewPasswordTI"), ui::toInt32(ui->Edit31->text()));
    fr.setProperty(QStringLiteral("RNM"), ui->Edit22->text());
    fr.setProperty(QStringLiteral("INN"), ui->Edit23->text());
    fr.call(QStringLiteral("Fiscalization"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    StepFailed = false;
    InspectorPassword = automation::toInt32(fr.property(QStringLiteral("NewPasswordTI")));
    applyReRegistrationWording();
    if (automation::toInt32(fr.property(QStringLiteral("RegistrationNumber"))) != 1) {
        ui->Label60->setText(QStringLiteral("Перерегистрация успешно завершена"));
        ui->Label118->setText(QStringLiteral("Номер перерегистрации"));
        ui->Label120->setText(QStringLiteral("Номер смены перед перерегистрацией"));
        ui->Label121->setText(QStringLiteral("Дата перерегистрации"));
    }
    ui->Edit25->setText(valueText(fr.property(QStringLiteral("RegistrationNumber"))));
    ui->Edit44->setText(valueText(fr.property(QStringLiteral("FreeRegistration"))));
    ui->Edit45->setText(valueText(fr.property(QStringLiteral("SessionNumber"))));
    ui->Edit46->setText(dateText(fr.property(QStringLiteral("Date"))));
}

// --- fiscal memory reports ----------------------------------------------------------

void TfrmMain::QueryRanges(bool &StepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.call(QStringLiteral("GetRangeDatesAndSessions"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    ui->Edit38->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    ui->Edit39->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    ui->Edit29->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    ui->Edit30->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    const QString dateMask = toolkitInputMask(dateInputMask(inputDateFormat()));
    ui->MaskEdit1->setInputMask(dateMask);
    ui->MaskEdit2->setInputMask(dateMask);
    ui->Edit42->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    ui->Edit43->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    ui->MaskEdit1->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    ui->MaskEdit2->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    StepFailed = false;
}

void TfrmMain::Button4Click()
{
    ui::guarded(m_dialogs, this, [&] {
        bool failed = false;
        QueryRanges(failed);
    });
}

void TfrmMain::Button7Click()
{
    ui::guarded(m_dialogs, this, [&] {
        bool failed = false;
        QueryRanges(failed);
    });
}

void TfrmMain::reportByDates(int reportType)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("ReportType"), reportType);
    const std::optional<QDate> first = typedDate(ui->MaskEdit1);
    if (first)
        fr.setProperty(QStringLiteral("FirstSessionDate"), dateValue(*first));
    const std::optional<QDate> last = first ? typedDate(ui->MaskEdit2) : std::nullopt;
    if (!first || !last) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    fr.setProperty(QStringLiteral("LastSessionDate"), dateValue(*last));
    fr.call(QStringLiteral("FiscalReportForDatesRange"));
    if (resultCode() != 0) {
        ShowDriverError();
        return;
    }
    ui->Edit42->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    ui->Edit43->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
    ui->MaskEdit1->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    ui->MaskEdit2->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
}

void TfrmMain::Button5Click()
{
    ui::guarded(m_dialogs, this, [&] { reportByDates(0); });
}

void TfrmMain::Button6Click()
{
    ui::guarded(m_dialogs, this, [&] { reportByDates(1); });
}

void TfrmMain::reportBySessions(int reportType)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), InspectorPassword);
    fr.setProperty(QStringLiteral("ReportType"), reportType);
    fr.setProperty(QStringLiteral("FirstSessionNumber"), ui::toInt32(ui->Edit29->text()));
    fr.setProperty(QStringLiteral("LastSessionNumber"), ui::toInt32(ui->Edit30->text()));
    fr.call(QStringLiteral("FiscalReportForSessionRange"));
    if (resultCode() != 0) {
        ShowDriverError();
        return;
    }
    ui->Edit38->setText(dateText(fr.property(QStringLiteral("FirstSessionDate"))));
    ui->Edit39->setText(dateText(fr.property(QStringLiteral("LastSessionDate"))));
    ui->Edit29->setText(valueText(fr.property(QStringLiteral("FirstSessionNumber"))));
    ui->Edit30->setText(valueText(fr.property(QStringLiteral("LastSessionNumber"))));
}

void TfrmMain::Button8Click()
{
    ui::guarded(m_dialogs, this, [&] { reportBySessions(0); });
}

void TfrmMain::Button9Click()
{
    ui::guarded(m_dialogs, this, [&] { reportBySessions(1); });
}

void TfrmMain::InterruptFullReport()
{
    ui::guarded(m_dialogs, this, [&] {
        driver().setProperty(QStringLiteral("Password"), InspectorPassword);
        driver().call(QStringLiteral("InterruptFullReport"));
    });
}

void TfrmMain::Button10Click()
{
    InterruptFullReport();
}

void TfrmMain::ContinuePrinting()
{
    ui::guarded(m_dialogs, this, [&] {
        driver().setProperty(QStringLiteral("Password"), AdminPassword);
        driver().call(QStringLiteral("ContinuePrint"));
        if (resultCode() != 0)
            ShowDriverError();
    });
}

// --- date and time ---------------------------------------------------------------------

void TfrmMain::setDateTimeMasks()
{
    ui->MaskEdit4->setInputMask(toolkitInputMask(dateInputMask(inputDateFormat())));
    ui->MaskEdit5->setInputMask(toolkitInputMask(timeInputMask(ui::longTimeFormat())));
}

void TfrmMain::LoadDateTimePage(bool &StepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    StepFailed = false;
    setDateTimeMasks();
    const QVariant date = fr.property(QStringLiteral("Date"));
    ui->MaskEdit4->setText(dateText(date));
    ui->Edit34->setText(dateText(date));
    const QVariant time = fr.property(QStringLiteral("Time"));
    ui->MaskEdit5->setText(timeText(time));
    ui->Edit35->setText(timeText(time));
}

void TfrmMain::WriteDateTime(bool &StepFailed)
{
    StepFailed = true;
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("GetECRStatus"));
    if (resultCode() != 0) {
        ShowDriverError();
        return;
    }
    const std::optional<QDate> date = typedDate(ui->MaskEdit4);
    if (!date) {
        notice(QStringLiteral("Неверная дата"), QStringLiteral("Введите правильную дату"));
        return;
    }
    fr.setProperty(QStringLiteral("Date"), dateValue(*date));
    if (automation::toInt32(fr.property(QStringLiteral("ECRMode"))) != 6) {
        fr.call(QStringLiteral("SetDate"));
        if (resultCode() != 0) {
            ShowDriverError();
            return;
        }
    }
    fr.call(QStringLiteral("ConfirmDate"));
    if (resultCode() != 0) {
        ShowDriverError();
        return;
    }
    const std::optional<QTime> time = typedTime(ui->MaskEdit5);
    if (!time) {
        notice(QStringLiteral("Неверное время"), QStringLiteral("Введите правильное время"));
        return;
    }
    fr.setProperty(QStringLiteral("Time"), QDateTime(QDate(1899, 12, 30), *time));
    fr.call(QStringLiteral("SetTime"));
    if (resultCode() != 0) {
        ShowDriverError();
        return;
    }
    StepFailed = false;
}

// --- test sale and daily report ---------------------------------------------------------

void TfrmMain::DoTestSale(bool &StepFailed)
{
    if (ui->Edit36->text().isEmpty() || ui->Edit37->text().isEmpty()) {
        StepFailed = true;
        return;
    }
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    const double quantity = ui::toDecimal(ui->Edit36->text());
    const double price = ui::toDecimal(ui->Edit37->text());
    fr.setProperty(QStringLiteral("Quantity"), quantity);
    fr.setProperty(QStringLiteral("Price"), price);
    for (const char *tax : {"Tax1", "Tax2", "Tax3", "Tax4"})
        fr.setProperty(QString::fromLatin1(tax), 0);
    fr.setProperty(QStringLiteral("Department"), 1);
    fr.setProperty(QStringLiteral("StringForPrinting"), QString());
    fr.call(QStringLiteral("Sale"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    const double summ = automation::toDouble(fr.property(QStringLiteral("Quantity")))
        * automation::toDouble(fr.property(QStringLiteral("Price")));
    fr.setProperty(QStringLiteral("Summ1"), summ);
    for (const char *summ : {"Summ2", "Summ3", "Summ4"})
        fr.setProperty(QString::fromLatin1(summ), 0);
    fr.setProperty(QStringLiteral("DiscountOnCheck"), 0);
    fr.setProperty(QStringLiteral("StringForPrinting"), QStringLiteral("Тестовая продажа"));
    fr.call(QStringLiteral("CloseCheck"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    for (QRadioButton *mode : {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4,
                               ui->RadioButton5})
        mode->setEnabled(false);
    ui->RadioButton6->setEnabled(true);
    ui->RadioButton6->setChecked(true);
    StepFailed = false;
}

void TfrmMain::DoDailyReport(bool &StepFailed)
{
    automation::AutomationObject &fr = driver();
    fr.setProperty(QStringLiteral("Password"), AdminPassword);
    fr.call(QStringLiteral("PrintReportWithCleaning"));
    if (resultCode() != 0) {
        ShowDriverError();
        StepFailed = true;
        return;
    }
    ui->RadioButton1->setEnabled(true);
    ui->RadioButton1->setChecked(true);
    for (QRadioButton *mode : {ui->RadioButton2, ui->RadioButton3, ui->RadioButton4, ui->RadioButton5})
        mode->setEnabled(true);
    ui->RadioButton6->setEnabled(false);
    StepFailed = false;
}
