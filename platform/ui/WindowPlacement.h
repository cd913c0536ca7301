#pragma once

class QWidget;

namespace ui {

// Puts window, frame included, in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

// Puts window beside anchor's window, right of it where it fits, else left
// of it, and inside the screen's available area; over nothing it is centred.
void placeBeside(QWidget *window, const QWidget *anchor);

} // namespace ui
