#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace ui {

class Dialogs;

// The text of an error as the user should read it (UTF-8 what()).
QString errorText(const std::exception &error);

// The general error report: the error's own text, the application title
// (QGuiApplication::applicationDisplayName) as caption, an error icon, OK.
void reportError(Dialogs &dialogs, QWidget *parent, const QString &text);

// Runs body; an exception it raises stops it and goes to the general error
// report. Returns whether body ran to its end. Exceptions never cross the
// event loop: every handler body runs through this.
template <typename Body>
bool guarded(Dialogs &dialogs, QWidget *parent, Body &&body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception &error) {
        reportError(dialogs, parent, errorText(error));
        return false;
    }
}

} // namespace ui
