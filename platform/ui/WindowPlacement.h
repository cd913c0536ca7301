#pragma once

class QWidget;

namespace ui {

// Puts window, frame included, in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

// The program's window that is on top: a shown window that stays on top,
// else the modal window, else the active one, else fallback's window. A box
// made transient for it is stacked above it by a window manager too, which
// would put a box of another window under one that stays on top.
QWidget *topWindow(QWidget *fallback);

// Puts window beside anchor's window, right of it where it fits, else left
// of it, and inside the screen's available area; over nothing it is centred.
void placeBeside(QWidget *window, const QWidget *anchor);

} // namespace ui
