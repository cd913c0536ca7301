#pragma once

#include "ui/FieldHooks.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace automation {
class AutomationObject;
}
namespace ui {
class Dialogs;
}

// What every window of the bench does with the driver: a live view of its
// properties. Shows properties in controls, writes what the user leaves or
// chooses, runs commands with the window locked, and fills the result
// panel. The window supplies its own refresh (its read order).
class DriverView
{
public:
    DriverView(QWidget *window, ui::Dialogs &dialogs, std::function<void()> refresh);

    void setDriver(automation::AutomationObject *driver);
    automation::AutomationObject &driver() const;

    // The two read-only edits of the result panel.
    void setResultPanel(QLineEdit *resultCode, QLineEdit *badParam);
    // The controls a lock disables, in order.
    void setLockedControls(QList<QWidget *> controls);

    // Runs the window's own refresh.
    void refresh();

    // Showing.
    void showResult();
    void showWholeNumber(QLineEdit *edit, const QString &property);
    void showDecimal(QLineEdit *edit, const QString &property);
    void showText(QLineEdit *edit, const QString &property);
    // Selects the item at the property's value; a value outside the list
    // leaves the box without a selection.
    void showIndex(QComboBox *box, const QString &property);
    void showFlag(QCheckBox *box, const QString &property);

    // Runs handler each time edit loses the focus, unless the window is
    // locked. Handlers run through the general error report.
    void onExit(QLineEdit *edit, std::function<void()> handler);

    // Field handlers. Numbers that do not parse, and a refused write, are
    // dropped silently; the refresh then shows the driver's value again.
    void exitWholeNumber(QLineEdit *edit, const QString &property);
    void exitDecimal(QLineEdit *edit, const QString &property);
    // An error of the write goes to the general error report and skips the
    // refresh.
    void exitText(QLineEdit *edit, const QString &property);
    // A chosen list item or a clicked check box: write, then refresh.
    void write(const QString &property, const QVariant &value);

    // A command: lock, body (writes, then the call), refresh and unlock
    // however the body ends, then the body's error goes to the report.
    void command(const std::function<void()> &body);
    void command(const QString &method);

    // Runs body through the general error report.
    bool guarded(const std::function<void()> &body);

private:
    void lockWindow();
    void unlockWindow();

    QWidget *m_window;
    ui::Dialogs &m_dialogs;
    std::function<void()> m_refresh;
    automation::AutomationObject *m_driver = nullptr;
    QLineEdit *m_resultCode = nullptr;
    QLineEdit *m_badParam = nullptr;
    ui::WindowLock m_lock;
};
