/*
 * Loads the library's payment settings into a dialog and writes them back on OK. Each showing runs
 * FormActivate, which fills the controls from the library; the credit and check-kind handlers then
 * keep them consistent while the user edits. OkButtonClick sends the values in turn and stops at
 * the first refusal, leaving the dialog open. The controls exist only after createControls, so
 * nothing may touch them earlier.
 */
#include "CheckParam.h"

#include "ui_CheckParam.h"

#include "CheckBaseLibrary.h"
#include "DemoSupport.h"
#include "text/Digits.h"
#include "ui/DesktopKeys.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

TCheckParamForm::TCheckParamForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent)
    : DeferredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::CheckParamForm>())
    , m_library(library)
    , m_dialogs(dialogs)
{
    // Named from its creation; its form comes with its first showing.
    setObjectName(QStringLiteral("CheckParamForm"));
}

void TCheckParamForm::createControls()
{
    m_ui->setupUi(this);
    // No button of the window is named for Esc.
    ui::setCancelButton(this, nullptr);
    setFixedSize(sizeHint());
    demo::filterTypedCharacters(m_ui->CashEdit, [this](QChar key) { return CashEditKeyPress(key); });
    // The box reacts to every change, by the user or by the code.
    connect(m_ui->CreditCheckBox, &QCheckBox::toggled, this,
            [this] { ui::guarded(m_dialogs, this, [&] { CreditCheckBoxClick(); }); });
    for (QRadioButton *button : {m_ui->SaleRadioButton, m_ui->ReturnRadioButton}) {
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                ui::guarded(m_dialogs, this, [&] { SaleRadioButtonClick(); });
        });
    }
    ui::connectGuarded(m_ui->OkButton, m_dialogs, this, &TCheckParamForm::OkButtonClick);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where Ui::CheckParamForm is complete, because unique_ptr needs the full type to
// delete it.
TCheckParamForm::~TCheckParamForm() = default;

void TCheckParamForm::showEvent(QShowEvent *event)
{
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    ui::guarded(m_dialogs, this, [&] { FormActivate(); });
}

void TCheckParamForm::FormActivate()
{
    m_ui->CashEdit->setText(demo::formatFixed(m_library.cbGetCash(), 2));
    if (m_library.cbGetReturnMode() == 0) {
        m_ui->SaleRadioButton->setChecked(true);
    } else {
        // Shows the return check without choosing it anew: the choice
        // itself would send the mode to the library.
        const QSignalBlocker blocker(m_ui->ReturnRadioButton);
        m_ui->ReturnRadioButton->setChecked(true);
    }
    // Set after the radio buttons: the box's handler reads ReturnRadioButton and unticks credit
    // again on a return.
    m_ui->CreditCheckBox->setChecked(m_library.cbGetCreditMode() == 1);
    const int lines = m_library.cbGetLinesInSale();
    // The item index doubles as the number of lines, so 2 lines select item 2; a count without an
    // item leaves the box blank.
    if (lines >= 0 && lines < m_ui->LineCountCombo->count()) {
        m_ui->LineCountCombo->setCurrentIndex(lines);
    } else {
        m_ui->LineCountCombo->setCurrentIndex(-1);
        m_ui->LineCountCombo->clearEditText();
    }
    InitialLinesIndex = selectedLinesIndex();
    m_ui->LineCountCombo->setEnabled(m_library.cbGetSalesCount() == 0);
    if (m_library.GetDiscountMode() == 1) {
        m_ui->DiscountEdit->setValue(m_library.cbGetDiscountValue());
        m_ui->DiscountEdit->setEnabled(true);
    } else {
        m_ui->DiscountEdit->setValue(0);
        m_ui->DiscountEdit->setEnabled(false);
    }
}

bool TCheckParamForm::CashEditKeyPress(QChar key)
{
    return platform::isDigit(key) || key == ui::decimalSeparator();
}

void TCheckParamForm::CreditCheckBoxClick()
{
    // A return cannot be on credit. Unticking re-enters this handler through toggled; the inner
    // call finds the box already clear, so it goes no deeper.
    if (m_ui->ReturnRadioButton->isChecked())
        m_ui->CreditCheckBox->setChecked(false);
    m_ui->CashEdit->setEnabled(!m_ui->CreditCheckBox->isChecked());
}

// Serves both radio buttons: choosing the sale sends nothing until OK, while choosing the return
// drops credit and sends mode 1 at once.
void TCheckParamForm::SaleRadioButtonClick()
{
    if (m_ui->SaleRadioButton->isChecked())
        return;
    m_ui->CreditCheckBox->setChecked(false);
    m_library.cbSetReturnMode(1);
}

int TCheckParamForm::selectedLinesIndex() const
{
    // A typed text that names no item selects nothing.
    return m_ui->LineCountCombo->findText(m_ui->LineCountCombo->currentText(), Qt::MatchExactly);
}

void TCheckParamForm::OkButtonClick()
{
    // The key filter judges one character at a time and pasted text bypasses it, so with a comma
    // as separator "1,2,3" counts 2 and is refused before anything is sent.
    if (demo::countSeparators(m_ui->CashEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение оплачиваемых наличных."));
        demo::focusEdit(m_ui->CashEdit);
        return;
    }
    m_library.cbSetReturnMode(m_ui->SaleRadioButton->isChecked() ? 0 : 1);
    m_library.cbSetCreditMode(m_ui->CreditCheckBox->isChecked() ? 1 : 0);
    if (m_library.cbSetCash(ui::toDecimal(m_ui->CashEdit->text())) != 1) {
        demo::showLibraryError(m_library, m_dialogs, this);
        return;
    }
    if (m_library.cbSetDiscountValue(m_ui->DiscountEdit->value()) != 1) {
        demo::showLibraryError(m_library, m_dialogs, this);
        return;
    }
    const int index = selectedLinesIndex();
    // An unchanged choice skips cbSetLinesInSale. Success closes with reject(), as Cancel does, so
    // the dialog's result does not tell the two apart.
    if (index == InitialLinesIndex) {
        reject();
        return;
    }
    if (m_library.cbSetLinesInSale(index) == 1)
        reject();
    else
        demo::showLibraryError(m_library, m_dialogs, this);
}
