#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// Rows of text under fixed column headings for a report list that may grow
// to a hundred thousand rows: the report appends rows at its own pace and
// the views see them in batches (publish()), not one by one.
class RowBatchModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Shows the views every row added since the last publish.
    void publish();
    virtual QString cell(int row, int column) const = 0;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    RowBatchModel(QStringList headings, QObject *parent);

    virtual int storedRows() const = 0;
    int publishedRows() const { return m_published; }
    int columns() const { return int(m_headings.size()); }
    // Empties the storage through dropRows while the views are told so.
    void clearRows(const std::function<void()> &dropRows);
    // Drops the last stored row through dropRow while the views are told so.
    void removeLastRow(const std::function<void()> &dropRow);

private:
    QStringList m_headings;
    int m_published = 0;
};
