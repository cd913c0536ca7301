#include "WindowPlacement.h"

#include <QApplication>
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

} // namespace ui
