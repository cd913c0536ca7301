#include "SaleEdit.h"

#include "ui_SaleEdit.h"

#include "DemoSupport.h"
#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

TSaleForm::TSaleForm(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::SaleForm>())
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    demo::filterTypedCharacters(ui->PriceEdit, [this](QChar key) { return PriceEditKeyPress(key); });
    demo::filterTypedCharacters(ui->QtyEdit, [this](QChar key) { return PriceEditKeyPress(key); });
    connect(ui->OkButton, &QPushButton::clicked, this,
            [this] { ui::guarded(m_dialogs, this, [&] { OkButtonClick(); }); });
    connect(ui->CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSaleForm::~TSaleForm() = default;

QString TSaleForm::name() const
{
    return ui->NameEdit->text();
}

QString TSaleForm::priceText() const
{
    return ui->PriceEdit->text();
}

QString TSaleForm::quantityText() const
{
    return ui->QtyEdit->text();
}

int TSaleForm::section() const
{
    return ui->SectionEdit->value();
}

void TSaleForm::showEvent(QShowEvent *event)
{
    demo::centreOnScreen(this);
    QDialog::showEvent(event);
    FormActivate();
}

void TSaleForm::FormActivate()
{
    const QString separator = ui::decimalSeparator();
    ui->NameEdit->setText(QStringLiteral("Новый товар"));
    ui->PriceEdit->setText(QStringLiteral("25") + separator + QStringLiteral("50"));
    ui->QtyEdit->setText(QStringLiteral("1") + separator + QStringLiteral("000"));
    ui->SectionEdit->setValue(1);
    demo::focusEdit(ui->NameEdit);
}

bool TSaleForm::PriceEditKeyPress(QChar key)
{
    return demo::isDigit(key) || key == ui::decimalSeparator();
}

void TSaleForm::OkButtonClick()
{
    if (demo::countSeparators(ui->PriceEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение стоимости."));
        demo::focusEdit(ui->PriceEdit);
        return;
    }
    if (demo::countSeparators(ui->QtyEdit->text()) > 1) {
        demo::showInputError(m_dialogs, this, QStringLiteral("Некорректное значение количества."));
        demo::focusEdit(ui->QtyEdit);
        return;
    }
    accept();
}
