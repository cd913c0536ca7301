#pragma once

class QWidget;

namespace ui {

// Puts window, frame included, in the middle of its screen's available area.
void centreOnScreen(QWidget *window);

} // namespace ui
