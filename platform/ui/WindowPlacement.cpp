#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

int overlap(const QRect &one, const QRect &other)
{
    const QRect common = one & other;
    return common.isEmpty() ? 0 : common.width() * common.height();
}

// With no room beside the program: at a side of the screen, level with the
// program or at the top or the bottom of the screen, wherever it covers the
// fewest of the program's buttons, then the least of the program.
void coverLeast(QRect &frame, const QWidget *program, const QRect &area)
{
    const QRect next = program->frameGeometry();
    QList<QRect> buttons;
    for (const QAbstractButton *button : program->findChildren<QAbstractButton *>())
        if (button->isVisible())
            buttons.append(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    const auto cost = [&](const QRect &candidate) {
        const auto covered = std::count_if(buttons.cbegin(), buttons.cend(),
                                           [&](const QRect &button) { return button.intersects(candidate); });
        return std::make_pair(covered, overlap(candidate, next));
    };
    const int bottom = area.bottom() + 1 - frame.height();
    QRect best;
    for (const bool right : {true, false}) {
        for (const int top : {qBound(area.top(), next.top(), qMax(area.top(), bottom)), area.top(), bottom}) {
            QRect candidate = frame;
            if (right)
                candidate.moveRight(area.right());
            else
                candidate.moveLeft(area.left());
            candidate.moveTop(top);
            if (best.isNull() || cost(candidate) < cost(best))
                best = candidate;
        }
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
        coverLeast(frame, beside, area);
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
