#include "List.h"

#include "ui_List.h"

#include "DemoSupport.h"

TListForm::TListForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::ListForm>())
{
    ui->setupUi(this);
    QHeaderView *header = ui->ListView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    setFixedSize(sizeHint());
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

TListForm::~TListForm() = default;

void TListForm::clearList()
{
    ui->ListView->clear();
}

void TListForm::addRow(const QStringList &columns)
{
    auto *item = new QTreeWidgetItem(ui->ListView, columns);
    for (int column : {0, 2, 3})
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

void TListForm::setCredit(const QString &text)
{
    ui->CreditLabel->setText(text);
}

void TListForm::setDiscount(const QString &text)
{
    ui->DiscountLabel->setText(text);
}

void TListForm::setType(const QString &text)
{
    ui->TypePanel->setText(text);
}

void TListForm::showEvent(QShowEvent *event)
{
    demo::centreOnScreen(this);
    QDialog::showEvent(event);
}
