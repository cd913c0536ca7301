#include "NumEdit.h"

#include "ui_NumEdit.h"

#include "DemoSupport.h"

TNumEditForm::TNumEditForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::NumEditForm>())
{
    ui->setupUi(this);
    setFixedSize(sizeHint());
    connect(ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

TNumEditForm::~TNumEditForm() = default;

void TNumEditForm::setQuestion(const QString &question)
{
    ui->InfoLabel->setText(question);
}

int TNumEditForm::value() const
{
    return ui->SpinEdit->value();
}

void TNumEditForm::showEvent(QShowEvent *event)
{
    demo::centreOnScreen(this);
    QDialog::showEvent(event);
    ui->SpinEdit->setFocus();
    ui->SpinEdit->selectAll();
}
