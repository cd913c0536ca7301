#include "LineEdit.h"

#include "ui_LineEdit.h"

#include "DemoSupport.h"

TLineEditForm::TLineEditForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::LineEditForm>())
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    connect(ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

TLineEditForm::~TLineEditForm() = default;

void TLineEditForm::setMaxLength(int length)
{
    ui->Edit->setMaxLength(length);
}

QString TLineEditForm::text() const
{
    return ui->Edit->text();
}

void TLineEditForm::showEvent(QShowEvent *event)
{
    demo::centreOnScreen(this);
    QDialog::showEvent(event);
    FormActivate();
}

void TLineEditForm::FormActivate()
{
    ui->Edit->clear();
    ui->Edit->setFocus();
}
