#include "FieldHooks.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace ui {

namespace {

// Switching to another window or opening a context menu keeps the control
// current in its window; only a move to another control is an exit.
bool leavesForAnotherControl(const QFocusEvent *event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

// Owned by the widget it watches, so it needs no separate deletion. The lock is only pointed to
// and must stay alive as long as focus events can arrive.
class ExitFilter : public QObject
{
public:
    ExitFilter(QWidget *widget, const WindowLock *lock, std::function<void()> handler)
        : QObject(widget)
        , m_lock(lock)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A null lock means that no locking applies. The handler runs before the widget handles
        // the focus loss itself, and the event then goes on to it.
        if (event->type() == QEvent::FocusOut && leavesForAnotherControl(static_cast<QFocusEvent *>(event))
            && !(m_lock && m_lock->isLocked()))
            m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    const WindowLock *m_lock;
    std::function<void()> m_handler;
};

class EnterFilter : public QObject
{
public:
    EnterFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_handler();
                // Consumes the key, so neither the widget nor its parents act on it; other keys
                // pass through.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

bool switchesPages(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & Qt::ControlModifier))
        return false;
    const int key = event->key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

class PageSwitchFilter : public QObject
{
public:
    explicit PageSwitchFilter(QTabWidget *pages)
        : QObject(pages)
        , m_pages(pages)
    {
        pages->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The tab widget gets these keys when a control on a page passes them on.
        if (event->type() == QEvent::KeyPress && switchesPages(static_cast<QKeyEvent *>(event))) {
            QWidget *focused = m_pages->window()->focusWidget();
            if (focused && m_pages->isAncestorOf(focused))
                m_pages->tabBar()->setFocus(Qt::TabFocusReason);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTabWidget *m_pages;
};

const char TypingLimit[] = "ui_typingLimit";

// Changing the max length sets the text again, which moves the caret.
void setMaxLengthKeepingCaret(QLineEdit *edit, int maxLength)
{
    if (edit->maxLength() == maxLength)
        return;
    const int caret = edit->cursorPosition();
    edit->setMaxLength(maxLength);
    edit->setCursorPosition(caret);
}

// The design max length, kept apart from the edit's own, which grows with a
// longer shown text and shrinks back as the user deletes from it.
int typingLimit(QLineEdit *edit)
{
    const QVariant kept = edit->property(TypingLimit);
    if (kept.isValid())
        return kept.toInt();
    const int limit = edit->maxLength();
    edit->setProperty(TypingLimit, limit);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString &text) {
        setMaxLengthKeepingCaret(edit, qMax(limit, int(text.size())));
    });
    return limit;
}

} // namespace

void switchPagesFromTheTabs(QTabWidget *pages)
{
    // The tab widget passes its focus policy on to its tab bar.
    pages->setFocusPolicy(Qt::StrongFocus);
    new PageSwitchFilter(pages);
}

void showWhole(QLineEdit *edit, const QString &text)
{
    setMaxLengthKeepingCaret(edit, qMax(typingLimit(edit), int(text.size())));
    edit->setText(text);
    edit->setCursorPosition(0);
}

void onExit(QWidget *widget, const WindowLock *lock, std::function<void()> handler)
{
    new ExitFilter(widget, lock, std::move(handler));
}

void onEnter(QWidget *widget, std::function<void()> handler)
{
    new EnterFilter(widget, std::move(handler));
}

void WindowLock::setControls(QList<QWidget *> controls)
{
    // Copied before the next line moves the list away.
    m_unlockOrder = controls;
    m_lockOrder = std::move(controls);
}

void WindowLock::setControls(QList<QWidget *> lockOrder, QList<QWidget *> unlockOrder)
{
    m_lockOrder = std::move(lockOrder);
    m_unlockOrder = std::move(unlockOrder);
}

void WindowLock::lock()
{
    // Set first: disabling the focused control moves the focus.
    m_locked = true;
    for (QWidget *control : std::as_const(m_lockOrder))
        control->setEnabled(false);
}

void WindowLock::unlock()
{
    for (QWidget *control : std::as_const(m_unlockOrder))
        control->setEnabled(true);
    // Cleared last, so focus moves caused by enabling controls still run no exit handler. It is a
    // flag, not a count: one unlock ends several locks.
    m_locked = false;
}

} // namespace ui
