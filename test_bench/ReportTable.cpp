#include "ReportTable.h"

ReportTable::ReportTable(QStringList headings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headings(std::move(headings))
{
}

int ReportTable::appendRow()
{
    m_rows.emplace_back(m_headings.size());
    return int(m_rows.size()) - 1;
}

void ReportTable::publish()
{
    const int rows = int(m_rows.size());
    if (rows == m_published)
        return;
    beginInsertRows({}, m_published, rows - 1);
    m_published = rows;
    endInsertRows();
}

void ReportTable::setCell(int row, int column, const QString &text)
{
    m_rows.at(size_t(row))[column] = text;
    if (row < m_published) {
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

QString ReportTable::cell(int row, int column) const
{
    return m_rows.at(size_t(row)).value(column);
}

void ReportTable::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_published = 0;
    endResetModel();
}

int ReportTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_published;
}

int ReportTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ReportTable::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant ReportTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return m_headings.value(section);
}
