/*
 * Centres the frame rectangle rather than the client area, since move() places a window by its
 * frame's corner.
 */
#include "WindowPlacement.h"

#include <QScreen>
#include <QWidget>

namespace ui {

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace ui
