/*
 * Fills the dialog's widgets from a session when it is constructed and keeps the edits in those
 * widgets until the caller reads them back with settings() and raisedError(). Nothing is written
 * to the session here, so a cancelled dialog drops its edits simply because nobody collects them.
 * Two things run while the dialog is open: a timer adds newly printed lines to the tape view, and
 * the factory reset acts at once, whatever button closes the dialog afterwards.
 */
#include "DeviceSettingsDialog.h"
#include "ui_DeviceSettingsDialog.h"

#include "PaperTapeModel.h"

#include "ui/FollowEnd.h"
#include "ui/LocaleFormat.h"

#include <QDir>
#include <QMessageBox>

namespace kkm {

// The tape model is built on m_paper, so m_paper has to stay declared before m_paperLines in the
// class: members are initialised in declaration order, not in the order of this list.
DeviceSettingsDialog::DeviceSettingsDialog(const SettingsSession &session, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DeviceSettingsDialog>())
    , m_settings(session.settings)
    , m_resetToFactory(session.resetToFactory)
    , m_paper(session.paperFile)
    , m_paperLines(new device::PaperTapeModel(m_paper, this))
{
    m_ui->setupUi(this);
    const DeviceSettings &settings = session.settings;
    m_ui->lblNumberValue->setText(ui::formatInteger(settings.number));
    m_ui->edtName->setText(settings.name);
    m_ui->spnPort->setValue(settings.port);
    // The code goes into the item's data and the speed only into its text. Selection here and the
    // read in settings() both go by the data, so items can be reworded or reordered freely.
    for (const auto &[code, speed] : LogicalDevices::baudRates())
        m_ui->cbBaudRate->addItem(tr("%1 бод").arg(ui::formatInteger(speed)), code);
    m_ui->cbBaudRate->setCurrentIndex(m_ui->cbBaudRate->findData(settings.baudRate));
    m_ui->edtMachineName->setText(settings.machineName);
    // The bound is inclusive: MaxModel is itself a model, so the list has MaxModel + 1 entries.
    for (int model = 0; model <= DeviceSettings::MaxModel; ++model)
        m_ui->cbModel->addItem(
            QStringLiteral("%1 - %2").arg(ui::formatInteger(model), device::CashRegister::modelName(model)), model);
    m_ui->cbModel->setCurrentIndex(m_ui->cbModel->findData(settings.model));
    m_ui->cbRomVersion->addItems(LogicalDevices::romVersions());
    // lineEdit() exists only while the combo box is editable in the form; otherwise this
    // dereferences null. The limit is set before the text, so a longer stored version is cut to
    // it.
    m_ui->cbRomVersion->lineEdit()->setMaxLength(DeviceSettings::MaxRomVersionLength);
    m_ui->cbRomVersion->setCurrentText(settings.romVersion);
    m_ui->chkEnabled->setChecked(settings.enabled);
    const device::CashRegister::Hardware &hardware = settings.hardware;
    m_ui->chkCheckPaperOut->setChecked(hardware.checkPaperOut);
    m_ui->chkControlPaperOut->setChecked(hardware.controlPaperOut);
    m_ui->chkCoverOpen->setChecked(hardware.coverOpen);
    m_ui->chkDrawerOpen->setChecked(hardware.drawerHeldOpen);
    m_ui->chkPrinterLinkLost->setChecked(hardware.printerLinkLost);
    // The limit goes before the value, because a spin box clamps to its current range: with a
    // maximum of 99, setting 150 would leave 99, and settings() would return that.
    m_ui->spnCodePage->setMaximum(DeviceSettings::MaxCodePage);
    m_ui->spnCodePage->setValue(hardware.codePage);
    m_ui->spnDeviceType->setMaximum(DeviceSettings::MaxDeviceType);
    m_ui->spnDeviceType->setValue(hardware.deviceType);
    // NoPending is the lower bound of these three ranges, so "nothing pending" is an ordinary
    // value of the box and comes back from settings() unchanged.
    m_ui->spnPendingSubMode->setRange(DeviceSettings::NoPending, DeviceSettings::MaxSubMode);
    m_ui->spnPendingSubMode->setValue(settings.pendingSubMode);
    m_ui->spnPendingMode->setRange(DeviceSettings::NoPending, DeviceSettings::MaxMode);
    m_ui->spnPendingMode->setValue(settings.pendingMode);
    m_ui->spnPendingCheckState->setRange(DeviceSettings::NoPending, DeviceSettings::MaxCheckState);
    m_ui->spnPendingCheckState->setValue(settings.pendingCheckState);

    // The order must match that of DeviceSettings::modeAnswers: both arrays are walked with the
    // same index, here and in settings(). Swapping two boxes would silently swap their answers.
    m_modeAnswers = {m_ui->cbAnswerOffLine, m_ui->cbAnswerOnLine, m_ui->cbAnswerPassiveOnLine,
                     m_ui->cbAnswerFiscalRegistrar, m_ui->cbAnswerFiscalBoard};
    for (size_t i = 0; i < m_modeAnswers.size(); ++i) {
        QComboBox *answer = m_modeAnswers[i];
        answer->addItem(QStringLiteral("как у модели"), int(DeviceSettings::ModeAnswer::AsModel));
        answer->addItem(QStringLiteral("поддерживается"), int(DeviceSettings::ModeAnswer::Supported));
        answer->addItem(QStringLiteral("не поддерживается"), int(DeviceSettings::ModeAnswer::NotSupported));
        answer->addItem(QStringLiteral("нет ответа"), int(DeviceSettings::ModeAnswer::NoAnswer));
        answer->setCurrentIndex(answer->findData(int(settings.modeAnswers[i])));
    }

    // The empty first item stands for "no error", since an empty member means that none is raised.
    m_ui->cbFaultMember->addItem(QString());
    m_ui->cbFaultMember->addItems(session.memberNames);
    m_ui->cbFaultMember->setCurrentText(session.raisedError.member);
    m_ui->edtFaultText->setMaxLength(RaisedError::MaxTextLength);
    m_ui->edtFaultText->setText(session.raisedError.text);
    m_ui->chkFaultUntilCleared->setChecked(session.raisedError.untilCleared);
    // Only the widgets are emptied. The error itself is dropped when the dialog is accepted and
    // raisedError() returns an empty member.
    connect(m_ui->btnFaultClear, &QPushButton::clicked, this, [this] {
        m_ui->cbFaultMember->setCurrentText(QString());
        m_ui->edtFaultText->clear();
        m_ui->chkFaultUntilCleared->setChecked(false);
    });

    m_ui->lblPaperFile->setText(QDir::toNativeSeparators(session.paperFile));
    m_ui->memoPaper->setModel(m_paperLines);
    // Starts at the newest lines, which also puts the view at the end, where it follows what is
    // printed later.
    m_ui->memoPaper->scrollToBottom();
    // The tape is polled twice a second, as other programs may print on it while the dialog is
    // open.
    m_printing.setInterval(500);
    connect(&m_printing, &QTimer::timeout, this, &DeviceSettingsDialog::showPrinted);
    m_printing.start();
    // The flag is set before accept(), which ends the dialog. This button therefore also applies
    // the edits, just as an ordinary acceptance does.
    connect(m_ui->btnKeepPaperShown, &QPushButton::clicked, this, [this] {
        m_keepPaperShown = true;
        accept();
    });
    // Calling an empty std::function throws, so the button works only if the session supplied a
    // reset.
    m_ui->btnFactoryReset->setEnabled(bool(m_resetToFactory));
    connect(m_ui->btnFactoryReset, &QPushButton::clicked, this, &DeviceSettingsDialog::btnFactoryResetClick);
}

// Defined here, where the Ui class is complete; unique_ptr could not delete it from the header's
// forward declaration.
DeviceSettingsDialog::~DeviceSettingsDialog() = default;

void DeviceSettingsDialog::showPrinted()
{
    // The refresh is handed over rather than run first, because whether the view stood at the end
    // can be told only before new lines are added.
    ui::followEnd(m_ui->memoPaper, [this] { m_paperLines->refresh(); });
}

void DeviceSettingsDialog::btnFactoryResetClick()
{
    // No is the default button, so a stray Enter does not reset the register.
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Вернуть ККМ к заводскому состоянию?\n\nЗаводской номер, фискальная память, смены, "
                       "контрольная лента и бумажная лента будут начаты заново. Прежнее состояние сохранится "
                       "в отдельном файле."),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    QString keptAs;
    // The tape shown here is in the database that goes aside.
    m_paper.closeFile();
    // The reset fills keptAs with the name of the file holding the old state. If it stays empty,
    // the message below leaves the file out.
    const Result reset = m_resetToFactory(&keptAs);
    if (!reset.ok()) {
        m_ui->lblResetResult->setText(reset.text());
        return;
    }
    m_ui->lblResetResult->setText(
        keptAs.isEmpty() ? QStringLiteral("ККМ возвращена к заводскому состоянию.")
                         : QStringLiteral("ККМ возвращена к заводскому состоянию. Прежнее состояние сохранено "
                                          "в файле \"%1\".")
                               .arg(QDir::toNativeSeparators(keptAs)));
    // Shows the new tape now instead of at the next timer tick, up to half a second later.
    showPrinted();
}

// Starts from the settings the dialog was given and overwrites what has an editor, so a field
// without one, such as the number shown in a label, passes through unchanged.
DeviceSettings DeviceSettingsDialog::settings() const
{
    DeviceSettings s = m_settings;
    s.name = m_ui->edtName->text();
    s.port = m_ui->spnPort->value();
    s.baudRate = m_ui->cbBaudRate->currentData().toInt();
    s.machineName = m_ui->edtMachineName->text();
    s.model = m_ui->cbModel->currentData().toInt();
    s.romVersion = m_ui->cbRomVersion->currentText();
    s.enabled = m_ui->chkEnabled->isChecked();
    s.hardware.checkPaperOut = m_ui->chkCheckPaperOut->isChecked();
    s.hardware.controlPaperOut = m_ui->chkControlPaperOut->isChecked();
    s.hardware.coverOpen = m_ui->chkCoverOpen->isChecked();
    s.hardware.drawerHeldOpen = m_ui->chkDrawerOpen->isChecked();
    s.hardware.codePage = m_ui->spnCodePage->value();
    s.hardware.deviceType = m_ui->spnDeviceType->value();
    s.hardware.printerLinkLost = m_ui->chkPrinterLinkLost->isChecked();
    s.pendingMode = m_ui->spnPendingMode->value();
    s.pendingSubMode = m_ui->spnPendingSubMode->value();
    s.pendingCheckState = m_ui->spnPendingCheckState->value();
    for (size_t i = 0; i < m_modeAnswers.size(); ++i)
        s.modeAnswers[i] = DeviceSettings::ModeAnswer(m_modeAnswers[i]->currentData().toInt());
    return s;
}

RaisedError DeviceSettingsDialog::raisedError() const
{
    RaisedError error;
    // Trimmed so that a name of blanks only counts as empty, meaning no error. The text below is
    // kept exactly as typed.
    error.member = m_ui->cbFaultMember->currentText().trimmed();
    error.text = m_ui->edtFaultText->text();
    error.untilCleared = m_ui->chkFaultUntilCleared->isChecked();
    return error;
}

} // namespace kkm
