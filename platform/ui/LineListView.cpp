/*
 * Shows one column of a model as lines of equal height, with the scroll bar counting rows instead
 * of pixels. Row positions, hit tests, selection and painting are worked out from the row at the
 * top and the height of a line, so no layout is stored per row. That height is measured from the
 * first row and cached until the font or the style changes. updateGeometries() derives the scroll
 * range from the row count and the height, so it has to run again when either changes.
 */
#include "LineListView.h"

#include "LineListAccessible.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace ui {

LineListView::LineListView(QWidget *parent)
    : QAbstractItemView(parent)
{
    // The scroll bar's value is used as a row number throughout, which scrolling per pixel would
    // break.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LineListAccessible::installFactory();
}

int LineListView::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int LineListView::lineHeight() const
{
    if (m_lineHeight <= 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex first = model() && rows() > 0 ? model()->index(0, 0, rootIndex()) : QModelIndex();
        m_lineHeight = first.isValid() ? itemDelegate()->sizeHint(option, first).height() : 0;
        // Nothing to measure yet: the cache stays 0, so a call after the first line arrives
        // measures it, and callers that divide by the height get the font's meanwhile.
        if (m_lineHeight <= 0)
            return fontMetrics().height();
    }
    return m_lineHeight;
}

int LineListView::visibleRows() const
{
    // Whole rows only: a viewport of 95 pixels with lines of 20 gives 4, where shownRows() counts
    // 5.
    return std::max(1, viewport()->height() / lineHeight());
}

int LineListView::firstRow() const
{
    return verticalScrollBar()->value();
}

std::pair<int, int> LineListView::shownRows() const
{
    // The scroll value can exceed the row count until the range is set again; the cap then gives
    // an empty range such as {3, 3}, not {5, 3}.
    const int first = std::min(firstRow(), rows());
    // A row cut by the bottom edge is shown too.
    const int shown = (viewport()->height() + lineHeight() - 1) / lineHeight();
    return {first, std::min(rows(), first + shown)};
}

QRect LineListView::rowRect(int row) const
{
    return {0, (row - firstRow()) * lineHeight(), viewport()->width(), lineHeight()};
}

QRect LineListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    return rowRect(index.row());
}

void LineListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    const int shown = visibleRows();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop: bar->setValue(row); break;
    case PositionAtBottom: bar->setValue(row - shown + 1); break;
    case PositionAtCenter: bar->setValue(row - shown / 2); break;
    // Counts whole rows, so a row cut by the bottom edge is scrolled in: with row 10 at the top
    // and 4 whole rows, row 14 sets the value to 11.
    case EnsureVisible:
        if (row < firstRow())
            bar->setValue(row);
        else if (row >= firstRow() + shown)
            bar->setValue(row - shown + 1);
        break;
    }
}

QModelIndex LineListView::indexAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so without this test a point 5 pixels above the
    // viewport would hit the first row shown.
    if (!model() || point.y() < 0)
        return {};
    const qint64 row = qint64(firstRow()) + point.y() / lineHeight();
    return row < rows() ? model()->index(int(row), 0, rootIndex()) : QModelIndex();
}

QModelIndex LineListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current line the keys start from the row at the top of the screen, not from row 0.
    const int row = current.isValid() ? current.row() : firstRow();
    int target = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: target = row - 1; break;
    case MoveDown:
    case MoveNext: target = row + 1; break;
    case MovePageUp: target = row - visibleRows(); break;
    case MovePageDown: target = row + visibleRows(); break;
    case MoveHome: target = 0; break;
    case MoveEnd: target = count - 1; break;
    case MoveLeft:
    case MoveRight: break;
    }
    return model()->index(std::clamp(target, 0, count - 1), 0, rootIndex());
}

int LineListView::horizontalOffset() const
{
    return 0;
}

int LineListView::verticalOffset() const
{
    // In pixels, as the base class counts; a list taller than that counts
    // its rows only.
    return int(std::min<qint64>(qint64(firstRow()) * lineHeight(), std::numeric_limits<int>::max()));
}

bool LineListView::isIndexHidden(const QModelIndex &) const
{
    return false;
}

void LineListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model() || rows() == 0)
        return;
    const QRect area = rect.normalized();
    // The check above leaves at least one row, which clamp needs for a valid upper bound. A
    // rectangle reaching past the last line ends on that line.
    const int top = std::clamp(firstRow() + area.top() / lineHeight(), 0, rows() - 1);
    const int bottom = std::clamp(firstRow() + area.bottom() / lineHeight(), 0, rows() - 1);
    const QItemSelection selection(model()->index(top, 0, rootIndex()), model()->index(bottom, 0, rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion LineListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int first = firstRow();
    // Used as an inclusive bound, so it takes in the row cut by the bottom edge. Clipping to it
    // keeps a selection of very many lines to one screen-sized rectangle per range.
    const int last = first + visibleRows();
    for (const QItemSelectionRange &range : selection) {
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom)
            region += rowRect(top).united(rowRect(bottom));
    }
    return region;
}

void LineListView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int shown = visibleRows();
    bar->setSingleStep(1);
    bar->setPageStep(shown);
    // Scrolling ends with a full page: 100 rows with 4 shown stop at 96, which shows 96 to 99.
    bar->setRange(0, std::max(0, rows() - shown));
    QAbstractItemView::updateGeometries();
}

void LineListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    updateGeometries();
    viewport()->update();
}

void LineListView::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int height = lineHeight();
    const int first = std::max(firstRow(), firstRow() + event->rect().top() / height);
    const int last = std::min(rows() - 1, firstRow() + event->rect().bottom() / height);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = rowRect(row);
        // One option serves every row painted, so the state set for the row before has to be
        // cleared.
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (index == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

void LineListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Must come before updateGeometries(), which measures the line again through
        // visibleRows().
        m_lineHeight = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace ui
