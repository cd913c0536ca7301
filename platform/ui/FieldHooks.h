#pragma once

#include <QObject>

#include <functional>

class QLineEdit;
class QTabWidget;
class QWidget;

namespace ui {

class WindowLock;

// Calls handler every time the focus moves from widget to another control,
// changed or not (not when the window itself loses activation or a popup
// opens), except while lock (when given) is locking or holds the window locked:
// disabling the focused control moves the focus, and that must not run an
// exit handler.
void onExit(QWidget *widget, const WindowLock *lock, std::function<void()> handler);

// Calls handler when Enter or Return is pressed in widget; the focus stays.
void onEnter(QWidget *widget, std::function<void()> handler);

// Shows text in edit whole and from its start, as a Windows edit shows a
// program's text: the edit's max length limits only what is typed, so a
// longer value is neither cut when shown nor when written back.
void showWhole(QLineEdit *edit, const QString &text);

// Pages switched as on Windows: a click on a tab, and Ctrl+Tab or
// Ctrl+Shift+Tab from a control on a page, first give the focus to the tabs (leaving an edit there is a real exit). Qt would carry the focus
// from an edit of the old page into the first edit of the new one, whose
// exit handler the next switch would then run, writing what the user never
// touched.
void switchPagesFromTheTabs(QTabWidget *pages);

// Lock and unlock of a window: disables the given controls (and through
// them their children) in order, enables them again in the unlock order,
// which is the lock order unless a window gives its own.
class WindowLock
{
public:
    void setControls(QList<QWidget *> controls);
    void setControls(QList<QWidget *> lockOrder, QList<QWidget *> unlockOrder);
    const QList<QWidget *> &controls() const { return m_lockOrder; }
    void lock();
    void unlock();
    bool isLocked() const { return m_locked; }

private:
    QList<QWidget *> m_lockOrder;
    QList<QWidget *> m_unlockOrder;
    bool m_locked = false;
};

// The refresh-suspended flag: while set, a window refresh does nothing.
class RefreshFlag
{
public:
    bool isSet() const { return m_set; }
    void set() { m_set = true; }
    void clear() { m_set = false; }

    // Runs refresh unless the flag is set; the flag stays set while it runs
    // and is cleared however it ends.
    template <typename Refresh>
    void runRefresh(Refresh &&refresh)
    {
        if (m_set)
            return;
        m_set = true;
        struct Clear
        {
            RefreshFlag *flag;
            ~Clear() { flag->clear(); }
        } clearOnExit{this};
        refresh();
    }

private:
    bool m_set = false;
};

} // namespace ui
