/*
 * Holds the cells of all rows in one flat sequence, row after row, and derives the row count from
 * its length. A new row stays unknown to the views until the base class publishes it, while a
 * change to a published cell is signalled at once.
 */
#include "ReportTable.h"

ReportTable::ReportTable(QStringList headings, QObject *parent)
    : RowBatchModel(std::move(headings), parent)
{
}

int ReportTable::appendRow()
{
    m_cells.resize(m_cells.size() + size_t(columns()));
    return storedRows() - 1;
}

int ReportTable::storedRows() const
{
    // Without headings there is nothing to divide by, so the table counts as empty.
    return columns() == 0 ? 0 : int(m_cells.size() / size_t(columns()));
}

void ReportTable::setCell(int row, int column, const QString &text)
{
    if (column < 0 || column >= columns())
        return;
    // With 3 columns, row 2 column 1 is cell 7. A wrong column was ignored above; a row past the
    // end makes at() throw.
    m_cells.at(size_t(row) * size_t(columns()) + size_t(column)) = text;
    if (row < publishedRows()) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

QString ReportTable::cell(int row, int column) const
{
    if (row < 0 || row >= storedRows() || column < 0 || column >= columns())
        return {};
    return m_cells[size_t(row) * size_t(columns()) + size_t(column)];
}

void ReportTable::clear()
{
    clearRows([this] { m_cells.clear(); });
}

void ReportTable::removeLastRow()
{
    // The base runs this only when a row is stored, so the size cannot drop below zero.
    RowBatchModel::removeLastRow([this] { m_cells.resize(m_cells.size() - size_t(columns())); });
}

Qt::ItemFlags ReportTable::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return m_editable && index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

bool ReportTable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || role != Qt::EditRole || !index.isValid())
        return false;
    setCell(index.row(), index.column(), value.toString());
    return true;
}
