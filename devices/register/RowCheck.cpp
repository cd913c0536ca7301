#include "RowCheck.h"

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace device::row_check {

namespace {

constexpr std::array<quint32, 256> makeTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

// The bytes of a row's values, each of a fixed width, run through the CRC.
class Crc
{
public:
    Crc &add(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i)
            m_crc = kTable[(m_crc ^ quint8(data[i])) & 0xFF] ^ (m_crc >> 8);
        return *this;
    }
    Crc &add(qint64 value)
    {
        const qint64 little = qToLittleEndian(value);
        return add(reinterpret_cast<const char *>(&little), sizeof little);
    }
    Crc &add(double value)
    {
        qint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return add(bits);
    }
    Crc &add(const QByteArray &bytes) { return add(qint64(bytes.size())).add(bytes.constData(), bytes.size()); }
    qint64 value() const { return qint64(m_crc ^ 0xFFFFFFFFu); }

private:
    quint32 m_crc = 0xFFFFFFFFu;
};

} // namespace

Table tableOf(SqliteDatabase &db, const char *table)
{
    const QByteArray name(table);
    const QByteArray written = name == "state" ? "section data crc"
        : name == "control_tape"
        ? "position type check_number summ quantity percents plu department operator year month day hour minute crc"
        : name == "fiscal_memory" ? "position kind session day total machine_number inn crc"
                                  : "line document text crc";
    SqliteStatement columns(
        db, "SELECT group_concat(name, ' ') FROM (SELECT name FROM pragma_table_info(?1) ORDER BY cid)");
    columns.bind(1, QString::fromLatin1(table));
    if (columns.step() != SqliteStatement::Row)
        return db.isDamaged() ? Table::Damaged : Table::Unread;
    return columns.blob(0) == written ? Table::Checked : Table::Damaged;
}

bool storeEnd(SqliteDatabase &db, const char *table, qint64 last)
{
    SqliteStatement &store = db.kept("INSERT INTO table_ends(name, last, crc) VALUES(?1, ?2, ?3)"
                                     " ON CONFLICT(name) DO UPDATE SET last = excluded.last, crc = excluded.crc");
    store.bind(1, QString::fromLatin1(table));
    store.bind(2, last);
    store.bind(3, Crc().add(QByteArray(table)).add(last).value());
    return store.run();
}

bool endsAt(SqliteDatabase &db, const char *table, qint64 last)
{
    SqliteStatement &stored = db.kept("SELECT last, crc FROM table_ends WHERE name = ?1");
    stored.bind(1, QString::fromLatin1(table));
    const SqliteStatement::StepResult step = stored.step();
    const bool ends = step == SqliteStatement::Row ? stored.isInteger(0) && stored.isInteger(1)
            && stored.integer(0) == last && stored.integer(1) == Crc().add(QByteArray(table)).add(last).value()
                                                   : step == SqliteStatement::Done && last == 0;
    stored.reset();
    if (step == SqliteStatement::Failed)
        return false;
    if (!ends)
        db.noteDamage();
    return ends;
}

qint64 ofSection(qint64 section, const QByteArray &data)
{
    return Crc().add(section).add(data).value();
}

qint64 ofTapeRow(qint64 position, const TapeRecord &r)
{
    return Crc()
        .add(position)
        .add(qint64(r.type))
        .add(qint64(r.checkNumber))
        .add(r.summ)
        .add(r.quantity)
        .add(r.percents)
        .add(qint64(r.pluNumber))
        .add(qint64(r.department))
        .add(qint64(r.operatorNumber))
        .add(qint64(r.year))
        .add(qint64(r.month))
        .add(qint64(r.day))
        .add(qint64(r.hour))
        .add(qint64(r.minute))
        .value();
}

qint64 ofFiscalRow(qint64 position, const FiscalRecord &r)
{
    return Crc()
        .add(position)
        .add(qint64(r.kind))
        .add(qint64(r.session))
        .add(r.date.toJulianDay())
        .add(r.total)
        .add(r.machineNumber.toUtf8())
        .add(r.inn.toUtf8())
        .value();
}

qint64 ofPaperLine(qint64 line, qint64 document, const QString &text)
{
    return Crc().add(line).add(document).add(text.toUtf8()).value();
}

} // namespace device::row_check
