#pragma once

#include "automation/TraceOrigin.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QAbstractButton;
class QWidget;

namespace ui {

class Dialogs;

// The text of an error as the user should read it (UTF-8 what()).
QString errorText(const std::exception &error);

// The general error report: the error's own text, the application title
// (QGuiApplication::applicationDisplayName) as caption, an error icon, OK.
void reportError(Dialogs &dialogs, QWidget *parent, const QString &text);

// The window a call trace names for a handler of parent's window: its
// class, and the page it shows when it has a tracePage property; with no
// parent, the window whose handler is running.
QString traceWindowOf(const QWidget *parent);

// Runs body; an exception it raises stops it and goes to the general error
// report. Returns whether body ran to its end. Exceptions never cross the
// event loop: every handler body runs through this, and the call trace
// names its window for what it asks of the driver.
template <typename Body>
bool guarded(Dialogs &dialogs, QWidget *parent, Body &&body)
{
    const automation::TraceOrigin origin(traceWindowOf(parent));
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception &error) {
        reportError(dialogs, parent, errorText(error));
        return false;
    }
}

// Runs handler through guarded, with dialogs and parent, each time the user
// clicks button. The connection ends with parent.
void connectGuarded(QAbstractButton *button, Dialogs &dialogs, QWidget *parent, std::function<void()> handler);

// The same for a handler that is a member of the window: window is the parent
// of the error report.
template <typename Window>
void connectGuarded(QAbstractButton *button, Dialogs &dialogs, Window *window, void (Window::*handler)())
{
    connectGuarded(button, dialogs, window, [window, handler] { (window->*handler)(); });
}

} // namespace ui
