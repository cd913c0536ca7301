#include "FrSettingsDialog.h"

#include "ui_FrSettingsDialog.h"

#include "FrModel.h"

#include "PaperTapeModel.h"
#include "ui/FollowEnd.h"
#include "ui/WindowPlacement.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace frdriver {

FrSettingsDialog::FrSettingsDialog(FrModel &model, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::FrSettingsDialog>())
    , m_model(model)
    , m_tapeLines(new device::PaperTapeModel(model.tape(), this))
{
    m_ui->setupUi(this);
    const DeviceSettings &settings = m_model.settings();
    m_ui->chkEnabled->setChecked(settings.enabled);
    m_ui->udPort->setValue(settings.portNumber);
    m_ui->udLogicalNumber->setValue(settings.logicalNumber);
    m_ui->chkPaperBreak->setChecked(settings.paperBreakOnNextDocument);
    m_ui->chkPaperBreakOnDailyReport->setChecked(settings.paperBreakOnDailyReport);
    m_ui->chkRangeAnswersSerialNumberSet->setChecked(settings.rangeQueryAnswersSerialNumberSet);
    m_ui->dtePanelDate->setDate(m_model.now().date());
    m_ui->lblTapeFile->setText(QDir::toNativeSeparators(m_model.tapePath()));
    m_ui->memTape->setModel(m_tapeLines);
    m_ui->memTape->scrollToBottom();
    showState();
    m_printing.setInterval(500);
    connect(&m_printing, &QTimer::timeout, this, &FrSettingsDialog::showTape);
    m_printing.start();
    connect(m_ui->btnClearTape, &QPushButton::clicked, this, &FrSettingsDialog::btnClearTapeClick);
    connect(m_ui->btnKeysWindow, &QPushButton::clicked, this, &FrSettingsDialog::btnKeysWindowClick);
    connect(m_ui->btnCancelCheck, &QPushButton::clicked, this, &FrSettingsDialog::btnCancelCheckClick);
    connect(m_ui->btnCloseShift, &QPushButton::clicked, this, &FrSettingsDialog::btnCloseShiftClick);
    connect(m_ui->btnContinuePrint, &QPushButton::clicked, this, &FrSettingsDialog::btnContinuePrintClick);
    connect(m_ui->btnEnterDate, &QPushButton::clicked, this, &FrSettingsDialog::btnEnterDateClick);
    connect(m_ui->btnConfirmDate, &QPushButton::clicked, this, &FrSettingsDialog::btnConfirmDateClick);
    connect(m_ui->btnCancelDate, &QPushButton::clicked, this, &FrSettingsDialog::btnCancelDateClick);
    connect(m_ui->btnFactoryReset, &QPushButton::clicked, this, &FrSettingsDialog::btnFactoryResetClick);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &FrSettingsDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &FrSettingsDialog::reject);
}

// Defined here because the header only forward-declares Ui::FrSettingsDialog, and unique_ptr needs
// the complete type to delete it.
FrSettingsDialog::~FrSettingsDialog() = default;

void FrSettingsDialog::showAsKeysWindow()
{
    m_ui->btnKeysWindow->hide();
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown first: its frame is known only then. Beside the program, never
    // over its buttons.
    show();
    ui::placeBeside(this, parentWidget());
}

void FrSettingsDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The program may have changed the registrar meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showRegistrar();
}

void FrSettingsDialog::showRegistrar()
{
    // A fault that has happened is no longer to come.
    const DeviceSettings &settings = m_model.settings();
    if (!settings.paperBreakOnNextDocument)
        m_ui->chkPaperBreak->setChecked(false);
    if (!settings.paperBreakOnDailyReport)
        m_ui->chkPaperBreakOnDailyReport->setChecked(false);
    showState();
    showTape();
}

// Goes through accept(), so the settings on screen are saved before the dialog closes. Only a flag
// is left behind: opening the keys window is up to the code that reads keysWindowRequested().
void FrSettingsDialog::btnKeysWindowClick()
{
    m_keysWindowRequested = true;
    accept();
}

void FrSettingsDialog::showState()
{
    m_ui->lblPanelMode->setText(QStringLiteral("Режим %1: %2. Подрежим %3: %4.")
                                    .arg(m_model.mode())
                                    .arg(modeDescription(m_model.mode()))
                                    .arg(m_model.advancedMode())
                                    .arg(advancedModeDescription(m_model.advancedMode())));
}

void FrSettingsDialog::showTape()
{
    ui::followEnd(m_ui->memTape, [this] { m_tapeLines->refresh(); });
}

void FrSettingsDialog::pressKey(const std::function<int()> &key, const QString &done)
{
    const int result = key();
    m_ui->lblPanelResult->setText(
        result == code::Ok ? done : QStringLiteral("Ошибка %1: %2").arg(result).arg(m_model.resultDescription(result)));
    showRegistrar();
}

void FrSettingsDialog::btnClearTapeClick()
{
    m_model.clearTape();
    showTape();
}

void FrSettingsDialog::btnCancelCheckClick()
{
    pressKey([this] { return m_model.panelCancelCheck(); }, QStringLiteral("Чек аннулирован."));
}

void FrSettingsDialog::btnCloseShiftClick()
{
    pressKey([this] { return m_model.panelCloseShift(); }, QStringLiteral("Смена закрыта суточным отчетом."));
}

void FrSettingsDialog::btnContinuePrintClick()
{
    const QString done = m_model.printWaiting() ? QStringLiteral("Печать продолжена.")
                                                : QStringLiteral("Печать не прерывалась: продолжать нечего.");
    pressKey([this] { return m_model.panelContinuePrint(); }, done);
}

void FrSettingsDialog::btnEnterDateClick()
{
    // Success here means only that the date is waiting; it still has to be confirmed.
    pressKey([this] { return m_model.panelEnterDate(m_ui->dtePanelDate->date()); },
             QStringLiteral("Дата введена и ждет подтверждения (режим 6)."));
}

void FrSettingsDialog::btnConfirmDateClick()
{
    pressKey([this] { return m_model.panelConfirmDate(); }, QStringLiteral("Дата подтверждена."));
}

void FrSettingsDialog::btnCancelDateClick()
{
    pressKey([this] { return m_model.panelCancelDate(); }, QStringLiteral("Ввод даты отменен; дата ФР прежняя."));
}

void FrSettingsDialog::btnFactoryResetClick()
{
    // No is the default button, so pressing Enter by habit doesn't reset the registrar.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Вернуть ФР к заводскому состоянию?\n\nЗаводской номер, фискализации, смены, пароли и "
                       "часы ФР будут сброшены. Прежнее состояние сохранится в отдельной папке."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QString keptIn;
    // The folder is known only after the key has run, too late for the done argument, so that is
    // left empty and the message is set below. Capturing keptIn by reference is fine because
    // pressKey calls the key before returning.
    pressKey([&] { return m_model.panelFactoryReset(&keptIn); }, QString());
    // With no folder reported, the text pressKey has set stays, including an error.
    if (!keptIn.isEmpty())
        m_ui->lblPanelResult->setText(QStringLiteral("ФР возвращен к заводскому состоянию. Прежнее состояние "
                                                     "сохранено в папке \"%1\".")
                                          .arg(QDir::toNativeSeparators(keptIn)));
}

void FrSettingsDialog::accept()
{
    DeviceSettings settings = m_model.settings();
    settings.enabled = m_ui->chkEnabled->isChecked();
    settings.portNumber = m_ui->udPort->value();
    settings.logicalNumber = m_ui->udLogicalNumber->value();
    settings.paperBreakOnNextDocument = m_ui->chkPaperBreak->isChecked();
    settings.paperBreakOnDailyReport = m_ui->chkPaperBreakOnDailyReport->isChecked();
    settings.rangeQueryAnswersSerialNumberSet = m_ui->chkRangeAnswersSerialNumberSet->isChecked();
    if (const int result = m_model.applySettings(settings)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Не удалось сохранить настройки ФР в папке \"%1\". %2")
                                 .arg(QDir::toNativeSeparators(m_model.folder()), m_model.resultDescription(result)));
        return;
    }
    QDialog::accept();
}

} // namespace frdriver
