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
    , m_ui(std::make_unique<Ui::FrSettingsDialog>())
    , m_model(model)
{
    m_ui->setupUi(this);
    const DeviceSettings &settings = m_model.settings();
    m_ui->chkEnabled->setChecked(settings.enabled);
    m_ui->udPort->setValue(settings.portNumber);
    m_ui->udLogicalNumber->setValue(settings.logicalNumber);
    m_ui->chkPaperBreak->setChecked(settings.paperBreakOnNextDocument);
    m_ui->lblTapeFile->setText(QDir::toNativeSeparators(m_model.tapePath()));
    showTape();
    connect(m_ui->btnClearTape, &QPushButton::clicked, this, &FrSettingsDialog::btnClearTapeClick);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &FrSettingsDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &FrSettingsDialog::reject);
}

FrSettingsDialog::~FrSettingsDialog() = default;

void FrSettingsDialog::showTape()
{
    m_ui->memTape->setPlainText(m_model.tapeText());
    m_ui->memTape->verticalScrollBar()->setValue(m_ui->memTape->verticalScrollBar()->maximum());
}

void FrSettingsDialog::btnClearTapeClick()
{
    m_model.clearTape();
    showTape();
}

void FrSettingsDialog::accept()
{
    DeviceSettings settings = m_model.settings();
    settings.enabled = m_ui->chkEnabled->isChecked();
    settings.portNumber = m_ui->udPort->value();
    settings.logicalNumber = m_ui->udLogicalNumber->value();
    settings.paperBreakOnNextDocument = m_ui->chkPaperBreak->isChecked();
    if (m_model.applySettings(settings) != 0) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Не удалось сохранить настройки в папке \"%1\".")
                                 .arg(QDir::toNativeSeparators(m_model.folder())));
        return;
    }
    QDialog::accept();
}

} // namespace frdriver
