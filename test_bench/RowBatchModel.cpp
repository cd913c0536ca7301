/*
 * Keeps two row counts apart: what the derived class has stored and what the views have been told
 * of. Rows may be stored freely between calls to publish(), which announces the difference as one
 * insertion. Clearing and removing take the storage change as a callback, so that it runs between
 * the begin and end signals Qt requires.
 */
#include "RowBatchModel.h"

RowBatchModel::RowBatchModel(QStringList headings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headings(std::move(headings))
{
}

void RowBatchModel::publish()
{
    const int stored = storedRows();
    if (stored == m_published)
        return;
    // With 5 rows published and 8 stored, this announces rows 5 to 7.
    beginInsertRows({}, m_published, stored - 1);
    m_published = stored;
    endInsertRows();
}

void RowBatchModel::clearRows(const std::function<void()> &dropRows)
{
    if (storedRows() == 0)
        return;
    beginResetModel();
    dropRows();
    m_published = 0;
    endResetModel();
}

void RowBatchModel::removeLastRow(const std::function<void()> &dropRow)
{
    const int last = storedRows() - 1;
    if (last < 0)
        return;
    // The views have not seen this row yet, so it goes without a signal and m_published stays
    // right.
    if (last >= m_published) {
        dropRow();
        return;
    }
    beginRemoveRows({}, last, last);
    dropRow();
    m_published = last;
    endRemoveRows();
}

int RowBatchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_published;
}

int RowBatchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant RowBatchModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid())
        return {};
    return cell(index.row(), index.column());
}

QVariant RowBatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return m_headings.value(section);
}
