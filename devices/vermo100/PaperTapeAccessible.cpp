#include "PaperTapeAccessible.h"

#include "PaperTapeView.h"

#include <QPointer>

namespace vermo100 {

namespace {

constexpr int KeptLines = 512;

// One line of the paper, read as its text.
class PaperLineAccessible : public QAccessibleInterface
{
public:
    PaperLineAccessible(PaperTapeView *view, int row)
        : m_view(view)
        , m_row(row)
    {
    }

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
        return spoken.isEmpty() ? line.data().toString() : spoken;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = m_view->visualRect(index());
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
        state.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
        return state;
    }

    int row() const { return m_row; }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, 0, m_view->rootIndex()); }

    QPointer<PaperTapeView> m_view;
    int m_row;
};

QAccessibleInterface *paperTapeFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(PaperTapeView::staticMetaObject.className()))
        return nullptr;
    auto *view = qobject_cast<PaperTapeView *>(object);
    return view ? new PaperTapeAccessible(view) : nullptr;
}

} // namespace

PaperTapeAccessible::PaperTapeAccessible(PaperTapeView *view)
    : QAccessibleWidget(view, QAccessible::List)
{
}

PaperTapeAccessible::~PaperTapeAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_lines))
        QAccessible::deleteAccessibleInterface(id);
}

void PaperTapeAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(paperTapeFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

PaperTapeView *PaperTapeAccessible::view() const
{
    return static_cast<PaperTapeView *>(widget());
}

int PaperTapeAccessible::childCount() const
{
    const std::pair<int, int> shown = view()->shownRows();
    return shown.second - shown.first;
}

QAccessibleInterface *PaperTapeAccessible::child(int index) const
{
    const std::pair<int, int> shown = view()->shownRows();
    if (index < 0 || index >= shown.second - shown.first)
        return nullptr;
    return line(shown.first + index);
}

int PaperTapeAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *paperLine = dynamic_cast<const PaperLineAccessible *>(child);
    if (!paperLine)
        return -1;
    const std::pair<int, int> shown = view()->shownRows();
    return paperLine->row() >= shown.first && paperLine->row() < shown.second ? paperLine->row() - shown.first : -1;
}

QAccessibleInterface *PaperTapeAccessible::childAt(int x, int y) const
{
    const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? line(at.row()) : nullptr;
}

QAccessibleInterface *PaperTapeAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? line(current.row()) : nullptr;
}

QAccessibleInterface *PaperTapeAccessible::line(int row) const
{
    if (const auto found = m_lines.constFind(row); found != m_lines.constEnd())
        return QAccessible::accessibleInterface(*found);
    if (m_lines.size() >= KeptLines)
        dropHiddenLines();
    auto *made = new PaperLineAccessible(view(), row);
    m_lines.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

void PaperTapeAccessible::dropHiddenLines() const
{
    const std::pair<int, int> shown = view()->shownRows();
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        if (line.key() >= shown.first && line.key() < shown.second) {
            ++line;
            continue;
        }
        QAccessible::deleteAccessibleInterface(line.value());
        line = m_lines.erase(line);
    }
}

} // namespace vermo100
