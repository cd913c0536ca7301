#pragma once

#include "RowBatchModel.h"

#include <vector>

// The record data of a dump as the driver gives it, three decimal digits a
// byte, in hexadecimal with a blank before each byte: "065066255" becomes
// " 41 42 FF". A text with anything but digits gives nothing; a trailing
// group of fewer than three digits is left out.
QString hexBytes(const QString &decimalDigits);

// A control tape dump, a check number and a record's bytes per row. The
// bytes of all rows lie in one array and are written out as text only for
// the rows a view asks for, so a long dump costs no allocation per row.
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
    std::vector<qint32> m_checkNumbers;
    // Where each row's bytes end in m_bytes.
    std::vector<size_t> m_ends;
    std::vector<quint16> m_bytes;
};
