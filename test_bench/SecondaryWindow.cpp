#include "SecondaryWindow.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/WindowPlacement.h"

#include <QShowEvent>

SecondaryWindow::SecondaryWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_view(this, dialogs, [this] { refreshWindow(); })
{
    m_view.setDriver(&driver);
}

void SecondaryWindow::refreshWindow()
{
    m_view.showResult();
}

void SecondaryWindow::initWindow(QLineEdit *resultCode, QLineEdit *badParam)
{
    m_view.setResultPanel(resultCode, badParam);
    const QString designCaption = windowTitle();
    m_view.guarded([&] {
        setWindowTitle(automation::toString(m_view.driver().property(QStringLiteral("DeviceDescription")))
                       + designCaption);
    });
}

void SecondaryWindow::FormShow()
{
    refreshWindow();
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ui::centreOnScreen(this);
    m_view.guarded([&] { FormShow(); });
}
