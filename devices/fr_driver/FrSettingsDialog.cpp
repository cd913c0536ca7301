#include "FrSettingsDialog.h"

#include "ui_FrSettingsDialog.h"

#include "FrModel.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

namespace frdriver {

FrSettingsDialog::FrSettingsDialog(FrModel &model, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FrSettingsDialog>())
    , m_model(model)
{
    ui->setupUi(this);
    const DeviceSettings &settings = m_model.settings();
    ui->chkEnabled->setChecked(settings.enabled);
    ui->udPort->setValue(settings.portNumber);
    ui->udLogicalNumber->setValue(settings.logicalNumber);
    ui->chkPaperBreak->setChecked(settings.paperBreakOnNextDocument);
    ui->lblTapeFile->setText(QDir::toNativeSeparators(m_model.tapePath()));
    showTape();
    connect(ui->btnClearTape, &QPushButton::clicked, this, &FrSettingsDialog::btnClearTapeClick);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &FrSettingsDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &FrSettingsDialog::reject);
}

FrSettingsDialog::~FrSettingsDialog() = default;

void FrSettingsDialog::showTape()
{
    ui->memTape->setPlainText(m_model.tapeText());
    ui->memTape->verticalScrollBar()->setValue(ui->memTape->verticalScrollBar()->maximum());
}

void FrSettingsDialog::btnClearTapeClick()
{
    m_model.clearTape();
    showTape();
}

void FrSettingsDialog::accept()
{
    DeviceSettings settings = m_model.settings();
    settings.enabled = ui->chkEnabled->isChecked();
    settings.portNumber = ui->udPort->value();
    settings.logicalNumber = ui->udLogicalNumber->value();
    settings.paperBreakOnNextDocument = ui->chkPaperBreak->isChecked();
    if (m_model.applySettings(settings) != 0) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Не удалось сохранить настройки в папке \"%1\".")
                                 .arg(QDir::toNativeSeparators(m_model.folder())));
        return;
    }
    QDialog::accept();
}

} // namespace frdriver
