/*
 * Asks for one line of text in a fixed-size dialog that empties and focuses its edit at each
 * showing, so a caller must read text() before showing it again; the length limit stays.
 */
#include "LineEdit.h"

#include "ui_LineEdit.h"

#include "DemoSupport.h"
#include "ui/DesktopKeys.h"
#include "ui/WindowPlacement.h"

TLineEditForm::TLineEditForm(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::LineEditForm>())
{
    m_ui->setupUi(this);
    // No button of the window is named for Esc.
    ui::setCancelButton(this, nullptr);
    setFixedSize(sizeHint());
    demo::refuseOutsideCp1251(m_ui->Edit, dialogs, this);
    connect(m_ui->OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because deleting m_ui needs the complete Ui::LineEditForm, which the header only
// declares.
TLineEditForm::~TLineEditForm() = default;

void TLineEditForm::setMaxLength(int length)
{
    m_ui->Edit->setMaxLength(length);
}

QString TLineEditForm::text() const
{
    return m_ui->Edit->text();
}

void TLineEditForm::showEvent(QShowEvent *event)
{
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    FormActivate();
}

void TLineEditForm::FormActivate()
{
    m_ui->Edit->clear();
    m_ui->Edit->setFocus();
}
