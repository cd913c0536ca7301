#include "TapeDumpTable.h"

#include "text/Digits.h"
#include "ui/LocaleFormat.h"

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
    m_checkNumbers.push_back(checkNumber);
    appendGroups(decimalDigits, m_bytes);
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
    const quint16 *bytes = m_bytes.data();
    return hexText(bytes + (row == 0 ? 0 : m_ends[size_t(row) - 1]), bytes + m_ends[size_t(row)]);
}

void TapeDumpTable::clear()
{
    clearRows([this] {
        // Swapped out rather than cleared, so a long dump's memory goes back.
        std::vector<qint32>().swap(m_checkNumbers);
        std::vector<size_t>().swap(m_ends);
        std::vector<quint16>().swap(m_bytes);
    });
}
