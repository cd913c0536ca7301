/*
 * Ties a dialog to the driver through a DriverView, which gets readProperties as its refresh
 * callback. A derived window creates its controls first and then calls initWindow; after that,
 * each showing by the program centres the window and runs FormShow under the view's guard, which
 * by default refreshes it.
 */
#include "SecondaryWindow.h"

#include "untUtil.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QShowEvent>

SecondaryWindow::SecondaryWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                                 DriverView::RefreshGuard guard, QWidget *parent)
    : QDialog(parent)
    , m_view(
          this, dialogs, [this] { readProperties(); }, guard)
    , m_clock(clock)
{
    m_view.setDriver(&driver);
}

SecondaryWindow::~SecondaryWindow()
{
    m_view.closeDown();
}

void SecondaryWindow::refreshWindow()
{
    m_view.refresh();
}

void SecondaryWindow::applyBenchFont(const BenchFont &font)
{
    applyFont(this, font);
    // The font decides how wide the longest item is, so the widths are worked out again.
    for (const auto &[box, pixels] : std::as_const(m_widened))
        ::widenDropDown(box, pixels);
}

void SecondaryWindow::initWindow(QLineEdit *resultCode, QLineEdit *badParam)
{
    m_view.setResultPanel(resultCode, badParam);
    m_view.setLockedControls(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // A second call would take the full caption for the design caption and put the description in
    // front twice.
    const QString designCaption = windowTitle();
    m_view.guarded([&] {
        setWindowTitle(automation::toString(m_view.driver().property(QStringLiteral("DeviceDescription")))
                       + designCaption);
    });
}

void SecondaryWindow::lockPagesToo(const QList<QWidget *> &pages)
{
    // Extends the current list, so this must come after initWindow, which replaces it.
    QList<QWidget *> controls = m_view.lockedControls();
    for (QWidget *page : pages)
        controls += page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    m_view.setLockedControls(controls);
}

void SecondaryWindow::widenDropDown(QComboBox *box, int pixels)
{
    m_widened.append({box, pixels});
    ::widenDropDown(box, pixels);
}

void SecondaryWindow::FormShow()
{
    refreshWindow();
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising; they
    // must neither move the window nor read the driver again.
    if (event->spontaneous())
        return;
    ui::centreOnScreen(this);
    m_view.guarded([&] { FormShow(); });
}
