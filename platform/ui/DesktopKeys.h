#pragma once

class QAbstractButton;
class QApplication;
class QDialog;

namespace ui {

// Keys as on the users' desktop: Enter (Return, or Enter on the keypad)
// presses the focused push button, as Space does, in every window of the
// application. Installed once; later calls do nothing.
void installDesktopKeys(QApplication &application);

// Esc in dialog presses cancel when that button is enabled, and does
// nothing else; with no cancel button (nullptr) Esc does nothing at all. A
// dialog's own Esc would close it even while its cancel button is disabled.
// A later call replaces the button.
void setCancelButton(QDialog *dialog, QAbstractButton *cancel);

} // namespace ui
