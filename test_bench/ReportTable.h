#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// Rows of text under fixed column headings, for a report list that may grow
// to a hundred thousand rows: each row keeps only its texts, and rows added
// during a long report reach the views in batches (publish()), not one by
// one. An editable table lets the user change any cell's text.
class ReportTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ReportTable(QStringList headings, QObject *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }

    // Adds an empty row at the end and returns its number; views see it at
    // the next publish().
    int appendRow();
    // Shows the views every row added since the last publish.
    void publish();
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    void clear();
    // Removes the last row; none when the table is empty.
    void removeLastRow();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QStringList m_headings;
    std::vector<QStringList> m_rows;
    int m_published = 0;
    bool m_editable = false;
};
