#pragma once

#include "RowBatchModel.h"

#include <deque>
#include <map>
#include <vector>

// The record data of a dump as the driver gives it, three decimal digits a
// byte, in hexadecimal with a blank before each byte: "065066255" becomes
// " 41 42 FF". A text with anything but digits gives nothing; a trailing
// group of fewer than three digits is left out.
QString hexBytes(const QString &decimalDigits);

// A control tape dump, a check number and a record's bytes per row. The
// bytes of all rows lie in blocks, one byte each, and are written out as
// text only for the rows a view asks for, so a long dump costs no
// allocation per row and a few dozen bytes a row. The rare row with a group
// above 255 keeps its values apart.
class TapeDumpTable : public RowBatchModel
{
    Q_OBJECT

public:
    explicit TapeDumpTable(QStringList headings, QObject *parent = nullptr);

    // Adds a row at the end; views see it at the next publish().
    void appendRow(qint32 checkNumber, const QString &decimalDigits);
    QString cell(int row, int column) const override;
    void clear();

protected:
    int storedRows() const override;

private:
    std::deque<qint32> m_checkNumbers;
    // Where each row's bytes end in m_bytes.
    std::deque<quint64> m_ends;
    std::deque<quint8> m_bytes;
    // The values of the rows that do not fit in bytes, by row.
    std::map<int, std::vector<quint16>> m_wideRows;
    // The groups of the row being added, kept to spare an allocation a row.
    std::vector<quint16> m_groups;
};
