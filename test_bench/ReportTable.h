#pragma once

#include "RowBatchModel.h"

#include <deque>

// A report list of text cells. The cells of all rows lie in blocks of a
// deque, so a row costs no allocation of its own and a growing list is never
// copied. An editable table lets the user change any cell's text.
class ReportTable : public RowBatchModel
{
    Q_OBJECT

public:
    explicit ReportTable(QStringList headings, QObject *parent = nullptr);

    void setEditable(bool editable) { m_editable = editable; }

    // Adds an empty row at the end and returns its number; views see it at
    // the next publish().
    int appendRow();
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const override;
    void clear();
    // Removes the last row; none when the table is empty.
    void removeLastRow();

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    int storedRows() const override;

private:
    std::deque<QString> m_cells;
    bool m_editable = false;
};
