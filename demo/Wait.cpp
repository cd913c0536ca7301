#include "Wait.h"

#include "ui_Wait.h"

#include "CheckBaseLibrary.h"
#include "ui/ErrorReport.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>

TWaitForm::TWaitForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::WaitForm>())
    , m_library(library)
    , m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // The sign's place is fixed at 32 by 32; the sign itself is drawn at the
    // first show (the style looks it up in the icon themes, a tenth of the
    // program's start).
    setFixedSize(sizeHint());
    m_ui->CancelButton->installEventFilter(this);
    ui::connectGuarded(m_ui->CancelButton, m_dialogs, this, &TWaitForm::CancelButtonClick);
}

TWaitForm::~TWaitForm() = default;

bool TWaitForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

bool TWaitForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->CancelButton && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            ui::guarded(m_dialogs, this, [&] { CancelButtonKeyPress(key); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TWaitForm::showEvent(QShowEvent *event)
{
    if (m_ui->Image1->pixmap().isNull())
        m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    // Showing makes the window the active one at once; the window system's
    // own activation may come later, after the print-check loop has already
    // looked at WaitCancelled.
    FormActivate();
}

// Every way of closing passes through the close query.
void TWaitForm::reject()
{
    close();
}

void TWaitForm::closeEvent(QCloseEvent *event)
{
    // Not QDialog's close handling: it would reject, and reject closes.
    ui::guarded(m_dialogs, this, [&] { FormCloseQuery(); });
    event->accept();
}

void TWaitForm::FormActivate()
{
    WaitCancelled = false;
    m_ui->CancelButton->setFocus();
}

void TWaitForm::CancelButtonClick()
{
    WaitCancelled = true;
    m_library.StopWaiting();
    close();
}

void TWaitForm::CancelButtonKeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        m_library.StopWaiting();
        close();
    }
}

void TWaitForm::FormCloseQuery()
{
    m_library.StopWaiting();
}
