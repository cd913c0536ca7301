#include "WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

int overlap(const QRect &one, const QRect &other)
{
    const QRect common = one & other;
    return common.isEmpty() ? 0 : common.width() * common.height();
}

// With no room beside next: at the screen's right edge, level with next or
// at the top or the bottom of the screen, wherever it covers least of next
// (a window's buttons are at its bottom).
void coverLeast(QRect &frame, const QRect &next, const QRect &area)
{
    frame.moveRight(area.right());
    QRect best = frame;
    best.moveTop(next.top());
    for (const int top : {area.top(), area.bottom() + 1 - frame.height()}) {
        QRect candidate = frame;
        candidate.moveTop(top);
        if (overlap(candidate, next) < overlap(best, next))
            best = candidate;
    }
    frame = best;
}

} // namespace

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QWidget *topWindow(QWidget *fallback)
{
    const auto shownWindow = [](const QWidget *window) {
        return window && window->isVisible()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    };
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (shownWindow(window) && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    for (QWidget *window : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (shownWindow(window))
            return window;
    return fallback ? fallback->window() : nullptr;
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
        coverLeast(frame, next, area);
    // Inside the screen, even where that overlaps the program a little.
    frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() + 1 - frame.width())));
    frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() + 1 - frame.height())));
    // The frame's corner also while an X window manager has not yet told the
    // frame's size: a move of the widget would put the client area there and
    // the title bar above it, off the screen.
    QWindow *handle = window->windowHandle();
    if (handle && handle->frameMargins().isNull() && QGuiApplication::platformName() == QLatin1String("xcb"))
        handle->setFramePosition(frame.topLeft());
    else
        window->move(frame.topLeft());
}

} // namespace ui
