/*
 * Two event filters change what Enter and Esc do. One sits on the application and sees the keys of
 * every widget, clicking a push button that has the focus. The other is a child of a single
 * dialog, where an Esc arrives once the focused control has passed it on. Both swallow the key
 * they act on, so Qt's own handling of it does not follow.
 */
#include "DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

bool isEnter(const QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier and would otherwise fail the comparison with
    // NoModifier; Ctrl+Enter and the like still do not count.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

bool isEscape(const QKeyEvent *event)
{
    return event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_Escape;
}

// A push button takes Enter only as a dialog's default button; on the
// users' desktop the focused button takes it in any window.
class EnterPressesFocusedButton : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            auto *button = qobject_cast<QPushButton *>(watched);
            if (button && button->hasFocus() && button->isEnabled()) {
                button->click();
                // Stops the key here, or a dialog could press its default button as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class EscapePressesCancel : public QObject
{
public:
    explicit EscapePressesCancel(QDialog *dialog)
        : QObject(dialog)
    {
        setObjectName(Name);
        dialog->installEventFilter(this);
    }

    static inline const QString Name = QStringLiteral("ui_escapePressesCancel");

    void setCancel(QAbstractButton *cancel) { m_cancel = cancel; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isEscape(static_cast<QKeyEvent *>(event))) {
            if (m_cancel && m_cancel->isEnabled() && m_cancel->isVisible())
                m_cancel->click();
            // Swallowed even when nothing was clicked: passed on, the key would reach QDialog,
            // which rejects the dialog on Esc.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Becomes null when the button is destroyed, and Esc then presses nothing.
    QPointer<QAbstractButton> m_cancel;
};

} // namespace

void installDesktopKeys(QApplication &application)
{
    // Cleared when the application deletes its child filter, so a later application object gets a
    // filter of its own.
    static QPointer<QObject> installed;
    if (installed && installed->parent() == &application)
        return;
    installed = new EnterPressesFocusedButton(&application);
    application.installEventFilter(installed);
}

void setCancelButton(QDialog *dialog, QAbstractButton *cancel)
{
    // The cast rests on the name alone: no other direct child of the dialog may bear it.
    auto *escape = static_cast<EscapePressesCancel *>(
        dialog->findChild<QObject *>(EscapePressesCancel::Name, Qt::FindDirectChildrenOnly));
    if (!escape)
        escape = new EscapePressesCancel(dialog);
    escape->setCancel(cancel);
}

} // namespace ui
