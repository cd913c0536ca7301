#include "DeviceSettingsDialog.h"
#include "ui_DeviceSettingsDialog.h"

#include "PaperTape.h"

#include "ui/LocaleFormat.h"

#include <QScrollBar>

namespace kkm {

DeviceSettingsDialog::DeviceSettingsDialog(const DeviceSettings &settings, const QString &paperFile, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DeviceSettingsDialog>())
    , m_settings(settings)
{
    ui->setupUi(this);
    ui->lblNumberValue->setText(ui::formatInteger(settings.number));
    ui->edtName->setText(settings.name);
    ui->spnPort->setValue(settings.port);
    for (const auto &[code, speed] : LogicalDevices::baudRates())
        ui->cbBaudRate->addItem(tr("%1 бод").arg(ui::formatInteger(speed)), code);
    ui->cbBaudRate->setCurrentIndex(ui->cbBaudRate->findData(settings.baudRate));
    ui->edtMachineName->setText(settings.machineName);
    for (int model = 0; model <= 14; ++model)
        ui->cbModel->addItem(QStringLiteral("%1 - %2").arg(ui::formatInteger(model), device::CashRegister::modelName(model)),
                             model);
    ui->cbModel->setCurrentIndex(ui->cbModel->findData(settings.model));
    ui->cbRomVersion->addItems(LogicalDevices::romVersions());
    ui->cbRomVersion->setCurrentText(settings.romVersion);
    ui->chkEnabled->setChecked(settings.enabled);
    ui->lblPaperFile->setText(paperFile);
    ui->memoPaper->setPlainText(device::PaperTape(paperFile).contents());
    ui->memoPaper->verticalScrollBar()->setValue(ui->memoPaper->verticalScrollBar()->maximum());
}

DeviceSettingsDialog::~DeviceSettingsDialog() = default;

DeviceSettings DeviceSettingsDialog::settings() const
{
    DeviceSettings s = m_settings;
    s.name = ui->edtName->text();
    s.port = ui->spnPort->value();
    s.baudRate = ui->cbBaudRate->currentData().toInt();
    s.machineName = ui->edtMachineName->text();
    s.model = ui->cbModel->currentData().toInt();
    s.romVersion = ui->cbRomVersion->currentText();
    s.enabled = ui->chkEnabled->isChecked();
    return s;
}

} // namespace kkm
