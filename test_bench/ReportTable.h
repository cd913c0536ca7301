#pragma once

#include "RowBatchModel.h"

#include <deque>

// A report list of text cells. The cells of all rows lie in blocks of a
// deque, so a row costs no allocation of its own and a growing list is never
// copied.
class ReportTable : public RowBatchModel
{
    Q_OBJECT

public:
    explicit ReportTable(QStringList headings, QObject *parent = nullptr);

    // Adds an empty row at the end and returns its number; views see it at
    // the next publish().
    int appendRow();
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const override;
    void clear();

protected:
    int storedRows() const override;

private:
    std::deque<QString> m_cells;
};
