#pragma once

#include <functional>

class QAbstractItemView;

namespace ui {

// Runs change, which may add rows to view's model; a view that showed the
// last row goes on showing it, one scrolled back stays where it was. This
// is how a paper tape on the screen follows what prints.
void followEnd(QAbstractItemView *view, const std::function<void()> &change);

} // namespace ui
