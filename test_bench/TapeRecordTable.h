#pragma once

#include "RowBatchModel.h"

#include <QList>

#include <array>
#include <deque>

// The decoded records of a control tape report, one row per record. A row
// keeps the numbers the driver gave, not their texts: the texts are made
// for the rows a view shows, so a million records take a few dozen bytes
// each.
class TapeRecordTable : public RowBatchModel
{
    Q_OBJECT

public:
    enum Column {
        CheckColumn,
        TypeColumn,
        SummColumn,
        DepartmentColumn,
        QuantityColumn,
        PercentsColumn,
        CodeColumn,
        DateColumn,
        TimeColumn,
        CashierColumn
    };

    // A record as far as it has been read from the driver: its check
    // number, its transaction type, then the columns of its kind, left to
    // right. A kind's columns hold at most one real (Summ, Quantity or
    // Percents) and whole numbers in the order they are read.
    struct Record
    {
        qint32 checkNumber = 0;
        qint32 transactionType = 0;
        double real = 0;
        std::array<qint32, 6> whole{};
        // How many of the row's columns are filled, counted from "Чек".
        quint8 filledColumns = 0;
        quint8 wholeCount = 0;

        // Keeps the next whole number of the columns read so far.
        void addWhole(qint32 value)
        {
            if (wholeCount < whole.size())
                whole[wholeCount++] = value;
        }
    };

    explicit TapeRecordTable(QObject *parent = nullptr);

    // The columns a kind of record fills after "Чек" and "Тип", left to
    // right; none for a kind not in the list.
    static const QList<Column> &columnsOf(qint32 transactionType);
    // A real column holds one real; the others this many whole numbers
    // ("Дата": day, month, year; "Время": hour, minute).
    static bool isReal(Column column);
    static int wholeNumbersOf(Column column);

    // Adds an empty row at the end; views see it at the next publish().
    void appendRow();
    // Puts record into the last row.
    void setLastRow(const Record &record);
    QString cell(int row, int column) const override;
    void clear();

protected:
    int storedRows() const override;

private:
    // The text of a filled column whose whole numbers start at wholeAt.
    static QString columnText(const Record &record, Column column, int wholeAt);

    std::deque<Record> m_rows;
};
