/*
 * Stores tape dump rows compactly and turns them into hexadecimal text on demand. appendRow()
 * parses the decimal text into three-digit groups and puts them in the shared byte store or, when
 * one exceeds 255, in the map of wide rows. cell() finds a row's values again through the end
 * offsets and formats them with the helper that hexBytes() uses too. The row index ties the
 * containers together, so a row must go into all of them in one call.
 */
#include "TapeDumpTable.h"

#include "text/Digits.h"
#include "ui/LocaleFormat.h"

#include <algorithm>

namespace {

// Appends the value of each group of three digits; appends nothing when the
// text is not all digits.
void appendGroups(const QString &decimalDigits, std::vector<quint16> &values)
{
    if (!platform::isDigits(decimalDigits, 0))
        return;
    const QChar *at = decimalDigits.constData();
    for (qsizetype group = decimalDigits.size() / 3; group > 0; --group, at += 3)
        values.push_back(
            quint16((at[0].unicode() - '0') * 100 + (at[1].unicode() - '0') * 10 + (at[2].unicode() - '0')));
}

QString hexText(const quint16 *begin, const quint16 *end)
{
    // Built by hand: a formatted number per byte costs more than reading the
    // record.
    static const char HexDigits[] = "0123456789ABCDEF";
    // Room for the longest form, a blank and three digits; a group is at most 999, 3E7 in
    // hexadecimal. Shorter values leave a tail that truncate() cuts off.
    QString hex((end - begin) * 4, Qt::Uninitialized);
    QChar *out = hex.data();
    for (const quint16 *value = begin; value != end; ++value) {
        *out++ = QLatin1Char(' ');
        if (*value > 0xFF)
            *out++ = QLatin1Char(HexDigits[*value >> 8]);
        *out++ = QLatin1Char(HexDigits[(*value >> 4) & 0xF]);
        *out++ = QLatin1Char(HexDigits[*value & 0xF]);
    }
    hex.truncate(out - hex.constData());
    return hex;
}

} // namespace

QString hexBytes(const QString &decimalDigits)
{
    std::vector<quint16> values;
    appendGroups(decimalDigits, values);
    return hexText(values.data(), values.data() + values.size());
}

TapeDumpTable::TapeDumpTable(QStringList headings, QObject *parent)
    : RowBatchModel(std::move(headings), parent)
{
}

void TapeDumpTable::appendRow(qint32 checkNumber, const QString &decimalDigits)
{
    m_groups.clear();
    appendGroups(decimalDigits, m_groups);
    // Taken before the check number is added, so this is the index of the new row.
    const int row = storedRows();
    if (std::any_of(m_groups.begin(), m_groups.end(), [](quint16 value) { return value > 0xFF; }))
        m_wideRows.emplace(row, m_groups);
    else
        m_bytes.insert(m_bytes.end(), m_groups.begin(), m_groups.end());
    m_checkNumbers.push_back(checkNumber);
    // A wide row adds no bytes and repeats the previous end, which keeps one end per row. Rows of
    // 2 bytes, wide and 3 bytes give the ends 2, 2, 5.
    m_ends.push_back(m_bytes.size());
}

int TapeDumpTable::storedRows() const
{
    return int(m_checkNumbers.size());
}

QString TapeDumpTable::cell(int row, int column) const
{
    if (row < 0 || row >= storedRows())
        return {};
    if (column == 0)
        return ui::formatInteger(m_checkNumbers[size_t(row)]);
    if (column != 1)
        return {};
    if (const auto wide = m_wideRows.find(row); wide != m_wideRows.end())
        return hexText(wide->second.data(), wide->second.data() + wide->second.size());
    // A row starts where the one before it ends: with ends 2, 2, 5, row 2 takes bytes 2 to 4.
    const auto begin = m_bytes.begin() + qint64(row == 0 ? 0 : m_ends[size_t(row) - 1]);
    const std::vector<quint16> values(begin, m_bytes.begin() + qint64(m_ends[size_t(row)]));
    return hexText(values.data(), values.data() + values.size());
}

void TapeDumpTable::clear()
{
    clearRows([this] {
        // Swapped out rather than cleared, so a long dump's memory goes back.
        std::deque<qint32>().swap(m_checkNumbers);
        std::deque<quint64>().swap(m_ends);
        std::deque<quint8>().swap(m_bytes);
        m_wideRows.clear();
    });
}
