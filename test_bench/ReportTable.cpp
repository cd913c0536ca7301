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

void ReportTable::removeLastRow()
{
    if (m_rows.empty())
        return;
    const int last = int(m_rows.size()) - 1;
    if (last >= m_published) {
        m_rows.pop_back();
        return;
    }
    beginRemoveRows({}, last, last);
    m_rows.pop_back();
    m_published = last;
    endRemoveRows();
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
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant ReportTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return m_headings.value(section);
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
