/*
 * Presents a line list to assistive technology as a list whose children are only the rows now
 * shown, so that a long list costs no more than its visible part. Qt asks the factory for the
 * list's interface, and that one makes line objects on demand in line(). They are kept by row
 * under the ids of Qt's accessibility registry, so a repeated question about a row gets the same
 * object until it is dropped. Child indexes count from the first shown row and shift as the list
 * scrolls, while a line object keeps its model row.
 */
#include "LineListAccessible.h"

#include "LineListView.h"

#include <QPointer>

namespace ui {

namespace {

// The count at which hidden lines are dropped, not a hard limit: shown lines stay even beyond it.
constexpr int KeptLines = 512;

// One line of the list, read as its text.
class LineAccessible : public QAccessibleInterface
{
public:
    LineAccessible(LineListView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

    // A client may hold a line after the view is gone or the model has shrunk, so the other
    // queries test this before they touch the model.
    bool isValid() const override { return m_view && m_view->model() && m_row < m_view->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString &) override { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        const QModelIndex line = index();
        const QString spoken = line.data(Qt::AccessibleTextRole).toString();
        // The model's accessible text comes first; without one the displayed text is read.
        return spoken.isEmpty() ? line.data().toString() : spoken;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(index());
        // visualRect is in viewport coordinates, while accessibility expects screen coordinates.
        return QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.readOnly = true;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index();
        // A line scrolled out of the viewport still exists for its holder, but reports itself
        // invisible.
        state.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
        return state;
    }

    int row() const { return m_row; }

private:
    // Needs a live view with a model: callers check isValid first.
    QModelIndex index() const { return m_view->model()->index(m_row, 0, m_view->rootIndex()); }

    QPointer<LineListView> m_view;
    int m_row;
};

QAccessibleInterface *lineListFactory(const QString &className, QObject *object)
{
    // Qt tries the class names up the inheritance chain; null for a name that is not the list's
    // own lets it go on to other factories.
    if (className != QLatin1String(LineListView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<LineListView *>(object);
    return view ? new LineListAccessible(view) : nullptr;
}

} // namespace

LineListAccessible::LineListAccessible(LineListView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

LineListAccessible::~LineListAccessible()
{
    // The registry owns the line objects, so they are deleted through their ids.
    for (const QAccessible::Id id : std::as_const(m_lines))
        QAccessible::deleteAccessibleInterface(id);
}

void LineListAccessible::installFactory()
{
    // The static's initializer runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(lineListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

LineListView *LineListAccessible::view() const
{
    return static_cast<LineListView *>(widget());
}

int LineListAccessible::childCount() const
{
    const std::pair<int, int> shown = view()->shownRows();
    // The range is half open: rows 10 to 15 mean five children, rows 10 through 14.
    return shown.second - shown.first;
}

QAccessibleInterface *LineListAccessible::child(int index) const
{
    const std::pair<int, int> shown = view()->shownRows();
    if (index < 0 || index >= shown.second - shown.first)
        return nullptr;
    // With rows 10 to 15 shown, child 2 is row 12.
    return line(shown.first + index);
}

int LineListAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *listLine = dynamic_cast<const LineAccessible *>(child);
    if (!listLine)
        return -1;
    const std::pair<int, int> shown = view()->shownRows();
    // The inverse of child: row 12 gives 2 again, and row 15, just past the range, gives -1.
    return listLine->row() >= shown.first && listLine->row() < shown.second ? listLine->row() - shown.first : -1;
}

QAccessibleInterface *LineListAccessible::childAt(int x, int y) const
{
    const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? line(at.row()) : nullptr;
}

QAccessibleInterface *LineListAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // The current row may be scrolled out of sight; it still gets a line object, though
    // indexOfChild then answers -1 for it.
    return view()->hasFocus() && current.isValid() ? line(current.row()) : nullptr;
}

QAccessibleInterface *LineListAccessible::line(int row) const
{
    if (const auto found = m_lines.constFind(row); found != m_lines.constEnd())
        return QAccessible::accessibleInterface(*found);
    // Dropped before the new line is added, which may itself be hidden and would be deleted at
    // once.
    if (m_lines.size() >= KeptLines)
        dropHiddenLines();
    auto *made = new LineAccessible(view(), row);
    // Registering hands the object to Qt and yields the id by which it is found and deleted later.
    m_lines.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

void LineListAccessible::dropHiddenLines() const
{
    const std::pair<int, int> shown = view()->shownRows();
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (line.key() >= shown.first && line.key() < shown.second) {
            ++line;
            continue;
        }
        QAccessible::deleteAccessibleInterface(line.value());
        // erase returns the next entry, so the loop goes on without using the removed one.
        line = m_lines.erase(line);
    }
}

} // namespace ui
