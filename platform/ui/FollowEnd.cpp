/*
 * Keeps a view at its end while rows are added, if it was there before.
 */
#include "FollowEnd.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace ui {

void followEnd(QAbstractItemView *view, const std::function<void()> &change)
{
    const QScrollBar *bar = view->verticalScrollBar();
    // Read before the change, because new rows raise the maximum; a list too short to scroll
    // counts as at its end.
    const bool atEnd = bar->value() == bar->maximum();
    change();
    if (atEnd)
        view->scrollToBottom();
}

} // namespace ui
