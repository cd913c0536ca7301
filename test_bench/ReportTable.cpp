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
    return columns() == 0 ? 0 : int(m_cells.size() / size_t(columns()));
}

void ReportTable::setCell(int row, int column, const QString &text)
{
    if (column < 0 || column >= columns())
        return;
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
