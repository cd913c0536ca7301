/*
 * Carries the common life of a modal driver window: description read, controls built, refresh on
 * show, exit handlers on close. m_view does the driver access, the error guarding and the locking,
 * and calls back into readProperties when it refreshes. A derived constructor calls
 * readDescription first, because initWindow later joins that text to the caption.
 */
#include "SecondaryWindow.h"

#include "untUtil.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/DesktopKeys.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QShowEvent>

SecondaryWindow::SecondaryWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                                 DriverView::RefreshGuard guard, QWidget *parent)
    : DeferredDialog(parent)
    , m_view(
          this, dialogs, [this] { readProperties(); }, guard)
    , m_clock(clock)
{
    m_view.setDriver(&driver);
    setCancelButton(nullptr);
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
    buildControls();
    for (const auto &[box, pixels] : std::as_const(m_widened))
        ::widenDropDown(box, pixels);
}

void SecondaryWindow::readDescription()
{
    // If the read fails, the description stays empty and the caption is the design caption alone.
    m_view.guarded(
        [&] { m_description = automation::toString(m_view.driver().property(QStringLiteral("DeviceDescription"))); });
}

void SecondaryWindow::initWindow(QLineEdit *resultCode, QLineEdit *badParam)
{
    m_view.setResultPanel(resultCode, badParam);
    m_view.setLockedControls(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // Call once, as a second call would prepend the description again.
    setWindowTitle(m_description + windowTitle());
}

void SecondaryWindow::lockPagesToo(const QList<QWidget *> &pages)
{
    // Extends the present list, so it must follow initWindow, which replaces it.
    QList<QWidget *> controls = m_view.lockedControls();
    for (QWidget *page : pages)
        controls += page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    m_view.setLockedControls(controls);
}

void SecondaryWindow::setCancelButton(QAbstractButton *button)
{
    ui::setCancelButton(this, button);
}

void SecondaryWindow::done(int result)
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QDialog::done(result);
}

void SecondaryWindow::closeEvent(QCloseEvent *event)
{
    if (m_view.isLocked()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SecondaryWindow::widenDropDown(QComboBox *box, int pixels)
{
    m_widened.append({box, pixels});
    ::widenDropDown(box, pixels);
}

// An override has to call refreshWindow itself.
void SecondaryWindow::FormShow()
{
    refreshWindow();
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window system sent this one, for example on restoring a minimised window; it must not
    // move or refresh the window.
    if (event->spontaneous())
        return;
    if (!m_sizeable) {
        // As large as the layout needs in the bench's font, and no other size.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Grows but never shrinks: 300 by 200 with a hint of 320 by 180 gives 320 by 200.
        setFixedSize(size().expandedTo(minimumSizeHint()));
    }
    ui::centreOnScreen(this);
    m_view.guarded([&] { FormShow(); });
}
