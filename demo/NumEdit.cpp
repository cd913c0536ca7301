#include "NumEdit.h"

#include "ui_NumEdit.h"

#include "DemoSupport.h"

#include <QKeyEvent>

TNumEditForm::TNumEditForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::NumEditForm>())
{
    ui->setupUi(this);
    // The window has no caption. An empty title would show the application
    // name instead, so the caption is a lone blank.
    setWindowTitle(QStringLiteral(" "));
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

void TNumEditForm::keyPressEvent(QKeyEvent *event)
{
    // Nothing cancels the question: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
