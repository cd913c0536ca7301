/*
 * Shows decoded tape records as table cells, formatting their numbers only when a cell is asked
 * for. appendRow() opens a row and setLastRow() replaces its content, which may be a record read
 * only in part. The table of kinds says which columns a transaction type fills and in what order;
 * cell() walks that order to decide whether a column is filled and where its whole numbers lie,
 * then columnText() makes the text.
 */
#include "TapeRecordTable.h"

#include "ui/LocaleFormat.h"

namespace {

// In the order of the Column enum, whose values serve as column indexes; change both together.
const QStringList Headings{QStringLiteral("Чек"),   QStringLiteral("Тип"),    QStringLiteral("Сумма"),
                           QStringLiteral("Отдел"), QStringLiteral("Кол-во"), QStringLiteral("%"),
                           QStringLiteral("Код"),   QStringLiteral("Дата"),   QStringLiteral("Время"),
                           QStringLiteral("Кассир")};

struct Kind
{
    QList<qint32> transactionTypes;
    QList<TapeRecordTable::Column> columns;
};
// The order of a kind's columns is also the order of its whole numbers in Record. A kind may have
// one real column at most, as Record has one real, and six whole numbers: types 50 and 51 use all
// six, 3 for the date, 2 for the time and 1 for the cashier.
const Kind Kinds[] = {
    {{1, 2, 21, 22}, {TapeRecordTable::SummColumn, TapeRecordTable::DepartmentColumn}},
    {{3, 4, 5, 6, 23, 24, 35, 36}, {TapeRecordTable::SummColumn}},
    {{7, 8, 37, 38}, {TapeRecordTable::PercentsColumn}},
    {{11, 12, 13, 14}, {TapeRecordTable::QuantityColumn, TapeRecordTable::CodeColumn}},
    {{50, 51},
     {TapeRecordTable::SummColumn, TapeRecordTable::DateColumn, TapeRecordTable::TimeColumn,
      TapeRecordTable::CashierColumn}},
    {{55}, {TapeRecordTable::DateColumn, TapeRecordTable::TimeColumn, TapeRecordTable::CashierColumn}},
};

// The whole numbers of a column joined by its separator: "5/3/2001", "9:7".
QString joined(const qint32 *values, qsizetype count, QChar separator)
{
    QString text = ui::formatInteger(values[0]);
    for (qsizetype i = 1; i < count; ++i)
        text += separator + ui::formatInteger(values[i]);
    return text;
}

} // namespace

TapeRecordTable::TapeRecordTable(QObject *parent)
    : RowBatchModel(Headings, parent)
{
}

const QList<TapeRecordTable::Column> &TapeRecordTable::columnsOf(qint32 transactionType)
{
    // Static because the function returns a reference to it.
    static const QList<Column> None;
    for (const Kind &kind : Kinds)
        if (kind.transactionTypes.contains(transactionType))
            return kind.columns;
    return None;
}

int TapeRecordTable::wholeNumbersOf(Column column)
{
    switch (column) {
    case DateColumn: return 3;
    case TimeColumn: return 2;
    case DepartmentColumn:
    case CodeColumn:
    case CashierColumn: return 1;
    default: return 0;
    }
}

bool TapeRecordTable::isReal(Column column)
{
    return column == SummColumn || column == QuantityColumn || column == PercentsColumn;
}

void TapeRecordTable::appendRow()
{
    m_rows.emplace_back();
}

void TapeRecordTable::setLastRow(const Record &record)
{
    if (m_rows.empty())
        return;
    m_rows.back() = record;
    const int row = storedRows() - 1;
    // Views do not know a row before it is published, so a change is announced only for a
    // published one.
    if (row < publishedRows())
        emit dataChanged(index(row, 0), index(row, columns() - 1), {Qt::DisplayRole});
}

int TapeRecordTable::storedRows() const
{
    return int(m_rows.size());
}

QString TapeRecordTable::cell(int row, int column) const
{
    if (row < 0 || row >= storedRows())
        return {};
    const Record &record = m_rows[size_t(row)];
    if (column == CheckColumn)
        return record.filledColumns > CheckColumn ? ui::formatInteger(record.checkNumber) : QString();
    if (column == TypeColumn)
        return record.filledColumns > TypeColumn ? ui::formatInteger(record.transactionType) : QString();
    if (record.filledColumns <= TypeColumn)
        return {};
    const QList<Column> &kindColumns = columnsOf(record.transactionType);
    int wholeAt = 0;
    // Stops at the first column not filled yet. For type 50 with 4 filled columns only the sum and
    // the date pass; the time needs at least 5.
    for (qsizetype at = 0; at < kindColumns.size() && TypeColumn + 1 + at < record.filledColumns; ++at) {
        const Column filled = kindColumns[at];
        if (filled == column)
            return columnText(record, filled, wholeAt);
        // Skips the numbers of the column passed: for type 50 the sum adds 0, the date 3 and the
        // time 2, so the cashier is at whole[5].
        wholeAt += wholeNumbersOf(filled);
    }
    return {};
}

QString TapeRecordTable::columnText(const Record &record, Column column, int wholeAt)
{
    const qint32 *whole = record.whole.data() + wholeAt;
    switch (column) {
    case SummColumn:
    case QuantityColumn:
    case PercentsColumn: return ui::formatGeneral(record.real);
    case DateColumn: return joined(whole, 3, QLatin1Char('/'));
    case TimeColumn: return joined(whole, 2, QLatin1Char(':'));
    case DepartmentColumn:
    case CodeColumn:
    case CashierColumn: return ui::formatInteger(*whole);
    case CheckColumn:
    case TypeColumn: break;
    }
    return {};
}

void TapeRecordTable::clear()
{
    clearRows([this] { std::deque<Record>().swap(m_rows); });
}
