#include "CheckParam.h"

#include "ui_CheckParam.h"

#include "CheckBaseLibrary.h"
#include "DemoSupport.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

TCheckParamForm::TCheckParamForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::CheckParamForm>())
    , m_library(library)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    demo::filterTypedCharacters(ui->CashEdit, [this](QChar key) { return CashEditKeyPress(key); });
    // The box reacts to every change, by the user or by the code.
    connect(ui->CreditCheckBox, &QCheckBox::toggled, this,
            [this] { ui::guarded(m_dialogs, this, [&] { CreditCheckBoxClick(); }); });
    for (QRadioButton *button : {ui->SaleRadioButton, ui->ReturnRadioButton}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ui::guarded(m_dialogs, this, [&] { SaleRadioButtonClick(); });
        });
    }
    connect(ui->OkButton, &QPushButton::clicked, this,
            [this] { ui::guarded(m_dialogs, this, [&] { OkButtonClick(); }); });
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TCheckParamForm::~TCheckParamForm() = default;

void TCheckParamForm::showEvent(QShowEvent *event)
{
    demo::centreOnScreen(this);
    QDialog::showEvent(event);
    ui::guarded(m_dialogs, this, [&] { FormActivate(); });
}

void TCheckParamForm::FormActivate()
{
    ui->CashEdit->setText(demo::formatFixed(m_library.cbGetCash(), 2));
    if (m_library.cbGetReturnMode() == 0) {
        ui->SaleRadioButton->setChecked(true);
    } else {
        // Shows the return check without choosing it anew: the choice
        // itself would send the mode to the library.
        const QSignalBlocker blocker(ui->ReturnRadioButton);
        ui->ReturnRadioButton->setChecked(true);
    }
    ui->CreditCheckBox->setChecked(m_library.cbGetCreditMode() == 1);
    const int lines = m_library.cbGetLinesInSale();
    if (lines >= 0 && lines < ui->LineCountCombo->count()) {
        ui->LineCountCombo->setCurrentIndex(lines);
    } else {
        ui->LineCountCombo->setCurrentIndex(-1);
        ui->LineCountCombo->clearEditText();
    }
    InitialLinesIndex = selectedLinesIndex();
    ui->LineCountCombo->setEnabled(m_library.cbGetSalesCount() == 0);
    if (m_library.GetDiscountMode() == 1) {
        ui->DiscountEdit->setValue(m_library.cbGetDiscountValue());
        ui->DiscountEdit->setEnabled(true);
    } else {
        ui->DiscountEdit->setValue(0);
        ui->DiscountEdit->setEnabled(false);
    }
}

bool TCheckParamForm::CashEditKeyPress(QChar key)
{
    return demo::isDigit(key) || key == ui::decimalSeparator();
}

void TCheckParamForm::CreditCheckBoxClick()
{
    if (ui->ReturnRadioButton->isChecked())
        ui->CreditCheckBox->setChecked(false);
    ui->CashEdit->setEnabled(!ui->CreditCheckBox->isChecked());
}

void TCheckParamForm::SaleRadioButtonClick()
{
    if (ui->SaleRadioButton->isChecked())
        return;
    ui->CreditCheckBox->setChecked(false);
    m_library.cbSetReturnMode(1);
}

int TCheckParamForm::selectedLinesIndex() const
{
    // A typed text that names no item selects nothing.
    return ui->LineCountCombo->findText(ui->LineCountCombo->currentText(), Qt::MatchExactly);
}

void TCheckParamForm::OkButtonClick()
{
    if (demo::countSeparators(ui->CashEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение оплачиваемых наличных."));
        demo::focusEdit(ui->CashEdit);
        return;
    }
    m_library.cbSetReturnMode(ui->SaleRadioButton->isChecked() ? 0 : 1);
    m_library.cbSetCreditMode(ui->CreditCheckBox->isChecked() ? 1 : 0);
    if (m_library.cbSetCash(ui::toDecimal(ui->CashEdit->text())) != 1) {
        demo::showLibraryError(m_library, m_dialogs, this);
        return;
    }
    if (m_library.cbSetDiscountValue(ui->DiscountEdit->value()) != 1) {
        demo::showLibraryError(m_library, m_dialogs, this);
        return;
    }
    const int index = selectedLinesIndex();
    if (index == InitialLinesIndex) {
        reject();
        return;
    }
    if (m_library.cbSetLinesInSale(index) == 1)
        reject();
    else
        demo::showLibraryError(m_library, m_dialogs, this);
}
