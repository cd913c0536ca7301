#pragma once

#include "DriverView.h"

#include "ui/DeferredDialog.h"

#include <QList>

#include <utility>

class Clock;
class QAbstractButton;
class QCloseEvent;
class QComboBox;
class QLineEdit;
class QShowEvent;

namespace automation {
class AutomationObject;
}
namespace ui {
class Dialogs;
}

struct BenchFont;

// A window that the main window shows modally, created once at start-up
// and kept for the whole run. Its caption is the driver's description
// followed by the window's design caption; showing it refreshes it. A lock
// disables the controls that lie directly on it, in creation order, unless
// the window adds its pages' controls or gives its own list. A window adds
// its form, its read order and its handlers.
//
// Creating a window reads the driver's description; its controls are built
// when it first shows. A window whose creation reaches the driver through
// its controls builds them at once.
class SecondaryWindow : public ui::DeferredDialog
{
    Q_OBJECT

public:
    SecondaryWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                    DriverView::RefreshGuard guard, QWidget *parent);
    ~SecondaryWindow() override;

    // The window refresh: the result panel, then readProperties.
    void refreshWindow();

    // The bench's font, as the main window hands it on before showing; the
    // controls are built after it, in it (a view's header made earlier keeps
    // the toolkit's header font).
    void applyBenchFont(const BenchFont &font);

    // However the window closes, the focused edit's exit handler runs first,
    // so that a typed value reaches the driver.
    void done(int result) override;

protected:
    // For the derived window's constructor: the driver's description, the
    // one driver access of a window's creation.
    void readDescription();
    // For createControls once the form exists: binds the result panel,
    // locks the window's direct controls, and puts the driver's description
    // before the design caption.
    void initWindow(QLineEdit *resultCode, QLineEdit *badParam);
    // A lock also covers the controls that lie directly on these pages.
    void lockPagesToo(const QList<QWidget *> &pages);
    // The button that Esc presses; without one Esc does nothing.
    void setCancelButton(QAbstractButton *button);
    // The window's border can be dragged to resize it; windows of a dialog
    // border keep their size.
    void setSizeable() { m_sizeable = true; }

    // The window's bound properties, in its fixed read order.
    virtual void readProperties() { }
    virtual void FormShow();
    void showEvent(QShowEvent *event) override;
    // A locked window ignores its close box.
    void closeEvent(QCloseEvent *event) override;

    // Makes the drop-down part of box pixels wide (never narrower than its
    // longest item), also after the font changes.
    void widenDropDown(QComboBox *box, int pixels);

    DriverView &view() { return m_view; }
    const Clock &clock() const { return m_clock; }

private:
    DriverView m_view;
    const Clock &m_clock;
    QList<std::pair<QComboBox *, int>> m_widened;
    QString m_description;
    bool m_sizeable = false;
};
