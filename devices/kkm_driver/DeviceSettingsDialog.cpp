#include "DeviceSettingsDialog.h"
#include "ui_DeviceSettingsDialog.h"

#include "PaperTapeModel.h"

#include "ui/LocaleFormat.h"

#include <QScrollBar>

namespace kkm {

DeviceSettingsDialog::DeviceSettingsDialog(const DeviceSettings &settings, const QString &paperFile, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::DeviceSettingsDialog>())
    , m_settings(settings)
    , m_paper(paperFile)
    , m_paperLines(new device::PaperTapeModel(m_paper, this))
{
    m_ui->setupUi(this);
    m_ui->lblNumberValue->setText(ui::formatInteger(settings.number));
    m_ui->edtName->setText(settings.name);
    m_ui->spnPort->setValue(settings.port);
    for (const auto &[code, speed] : LogicalDevices::baudRates())
        m_ui->cbBaudRate->addItem(tr("%1 бод").arg(ui::formatInteger(speed)), code);
    m_ui->cbBaudRate->setCurrentIndex(m_ui->cbBaudRate->findData(settings.baudRate));
    m_ui->edtMachineName->setText(settings.machineName);
    for (int model = 0; model <= 14; ++model)
        m_ui->cbModel->addItem(
            QStringLiteral("%1 - %2").arg(ui::formatInteger(model), device::CashRegister::modelName(model)), model);
    m_ui->cbModel->setCurrentIndex(m_ui->cbModel->findData(settings.model));
    m_ui->cbRomVersion->addItems(LogicalDevices::romVersions());
    m_ui->cbRomVersion->setCurrentText(settings.romVersion);
    m_ui->chkEnabled->setChecked(settings.enabled);
    const device::CashRegister::Hardware &hardware = settings.hardware;
    m_ui->chkCheckPaperOut->setChecked(hardware.checkPaperOut);
    m_ui->chkControlPaperOut->setChecked(hardware.controlPaperOut);
    m_ui->chkCoverOpen->setChecked(hardware.coverOpen);
    m_ui->chkDrawerOpen->setChecked(hardware.drawerHeldOpen);
    m_ui->chkPrinterLinkLost->setChecked(settings.printerLinkLost);
    m_ui->spnCodePage->setMaximum(DeviceSettings::MaxCodePage);
    m_ui->spnCodePage->setValue(hardware.codePage);
    m_ui->spnDeviceType->setMaximum(DeviceSettings::MaxDeviceType);
    m_ui->spnDeviceType->setValue(hardware.deviceType);
    m_ui->spnPendingSubMode->setRange(DeviceSettings::NoPendingSubMode, DeviceSettings::MaxSubMode);
    m_ui->spnPendingSubMode->setValue(settings.pendingSubMode);
    m_ui->lblPaperFile->setText(paperFile);
    m_ui->memoPaper->setModel(m_paperLines);
    m_ui->memoPaper->scrollToBottom();
    m_printing.setInterval(500);
    connect(&m_printing, &QTimer::timeout, this, &DeviceSettingsDialog::showPrinted);
    m_printing.start();
}

DeviceSettingsDialog::~DeviceSettingsDialog() = default;

void DeviceSettingsDialog::showPrinted()
{
    const QScrollBar *bar = m_ui->memoPaper->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    m_paperLines->refresh();
    if (atEnd)
        m_ui->memoPaper->scrollToBottom();
}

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
    s.printerLinkLost = m_ui->chkPrinterLinkLost->isChecked();
    s.pendingSubMode = m_ui->spnPendingSubMode->value();
    return s;
}

} // namespace kkm
