/*
 * Lets the user enter one sale and hands the fields back to the caller, price and quantity still
 * as text. Each time it is shown, the fields are filled with defaults first; typing is then
 * filtered, and OK accepts only after the separators have been counted. The caller reads the
 * fields after exec() has returned Accepted and converts the numbers itself.
 */
#include "SaleEdit.h"

#include "ui_SaleEdit.h"

#include "DemoSupport.h"
#include "text/Digits.h"
#include "ui/DesktopKeys.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

TSaleForm::TSaleForm(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::SaleForm>())
    , m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // No button of the window is named for Esc.
    ui::setCancelButton(this, nullptr);
    setFixedSize(sizeHint());
    // Price and quantity share one filter, as both are decimal numbers without a sign.
    demo::filterTypedCharacters(m_ui->PriceEdit, [this](QChar key) { return PriceEditKeyPress(key); });
    demo::filterTypedCharacters(m_ui->QtyEdit, [this](QChar key) { return PriceEditKeyPress(key); });
    demo::refuseOutsideCp1251(m_ui->NameEdit, m_dialogs, this);
    ui::connectGuarded(m_ui->OkButton, m_dialogs, this, &TSaleForm::OkButtonClick);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ui_SaleEdit.h makes Ui::SaleForm complete; the header only declares it, and
// the unique_ptr could not delete it there.
TSaleForm::~TSaleForm() = default;

QString TSaleForm::name() const
{
    return m_ui->NameEdit->text();
}

QString TSaleForm::priceText() const
{
    return m_ui->PriceEdit->text();
}

QString TSaleForm::quantityText() const
{
    return m_ui->QtyEdit->text();
}

int TSaleForm::section() const
{
    return m_ui->SectionEdit->value();
}

void TSaleForm::showEvent(QShowEvent *event)
{
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    // Runs on showing rather than in the constructor, because one dialog object serves all sales
    // and must not keep the previous entry.
    FormActivate();
}

void TSaleForm::FormActivate()
{
    // The defaults are put together with the user's own separator, so they pass the key filter and
    // convert correctly. With a comma they read 25,50 and 1,000, the latter being one unit with
    // three decimals.
    const QString separator = ui::decimalSeparator();
    m_ui->NameEdit->setText(QStringLiteral("Новый товар"));
    m_ui->PriceEdit->setText(QStringLiteral("25") + separator + QStringLiteral("50"));
    m_ui->QtyEdit->setText(QStringLiteral("1") + separator + QStringLiteral("000"));
    m_ui->SectionEdit->setValue(1);
    demo::focusEdit(m_ui->NameEdit);
}

bool TSaleForm::PriceEditKeyPress(QChar key)
{
    return platform::isDigit(key) || key == ui::decimalSeparator();
}

// The key filter looks at single characters and cannot see how often the separator occurs, so that
// is checked here. 1,5 passes, while 1,5,0 has two separators and is refused. After a refusal the
// dialog stays open with the focus in the field concerned; the price is checked first.
void TSaleForm::OkButtonClick()
{
    if (demo::countSeparators(m_ui->PriceEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение стоимости."));
        demo::focusEdit(m_ui->PriceEdit);
        return;
    }
    if (demo::countSeparators(m_ui->QtyEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение количества."));
        demo::focusEdit(m_ui->QtyEdit);
        return;
    }
    accept();
}
