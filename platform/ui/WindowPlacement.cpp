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

void placeBeside(QWidget *window, const QWidget *anchor)
{
    const QWidget *beside = anchor ? anchor->window() : nullptr;
    const QScreen *screen = beside ? beside->screen() : window->screen();
    if (!beside || !screen) {
        centreOnScreen(window);
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect next = beside->frameGeometry();
    QRect frame = window->frameGeometry();
    const int border = frame.width() - window->width();
    const int roomRight = area.right() - next.right();
    const int roomLeft = next.left() - area.left();
    // Narrower where neither side has room for it, while it stays usable.
    if (frame.width() > qMax(roomRight, roomLeft)
        && qMax(roomRight, roomLeft) - border >= window->minimumSizeHint().width()) {
        window->resize(qMax(roomRight, roomLeft) - border, window->height());
        frame = window->frameGeometry();
    }
    frame.moveTop(next.top());
    if (frame.width() <= roomRight)
        frame.moveLeft(next.right() + 1);
    else if (frame.width() <= roomLeft)
        frame.moveRight(next.left() - 1);
    else
        frame.moveRight(area.right());
    // Inside the screen, even where that overlaps the program a little.
    frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() + 1 - frame.height())));
    window->move(frame.topLeft());
}

} // namespace ui
