#include "NumEdit.h"

#include "ui_NumEdit.h"

#include "ui/DesktopKeys.h"
#include "ui/WindowPlacement.h"

TNumEditForm::TNumEditForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::NumEditForm>())
{
    m_ui->setupUi(this);
    // The window has no caption. An empty title would show the application
    // name instead, so the caption is a lone blank.
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(sizeHint());
    connect(m_ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing cancels the question: Esc does not close the dialog.
    ui::setCancelButton(this, nullptr);
}

TNumEditForm::~TNumEditForm() = default;

void TNumEditForm::setQuestion(const QString &question)
{
    m_ui->InfoLabel->setText(question);
}

int TNumEditForm::value() const
{
    return m_ui->SpinEdit->value();
}

void TNumEditForm::showEvent(QShowEvent *event)
{
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    m_ui->SpinEdit->setFocus();
    m_ui->SpinEdit->selectAll();
}
