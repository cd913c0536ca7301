#pragma once

#include <QAbstractItemView>

#include <utility>

namespace ui {

// A list of lines of text, one a row, however long (a paper tape): every
// line is as high as the first, so rows are placed by arithmetic and a line
// added costs the same at a million lines as at none. The view lays out and
// paints only the rows it shows.
class LineListView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit LineListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    // The rows on screen, from the first to one past the last.
    std::pair<int, int> shownRows() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int rows() const;
    int lineHeight() const;
    // The rows that fit in the viewport, at least one.
    int visibleRows() const;
    // The row shown at the top: the scroll bar counts rows.
    int firstRow() const;
    QRect rowRect(int row) const;

    mutable int m_lineHeight = 0;
};

} // namespace ui
