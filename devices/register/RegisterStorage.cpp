#include "RegisterStorage.h"

#include "DeviceFiles.h"
#include "PaperTape.h"
#include "RowCheck.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "StateLimits.h"

#include "text/PrivateFiles.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtEndian>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace device {

namespace {

constexpr quint32 kMagic = 0x5A4B4B4D; // "ZKKM"
constexpr quint32 kFormat = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

QDataStream &operator<<(QDataStream &s, const TapeRecord &r)
{
    return s << r.summ << r.quantity << r.percents << r.checkNumber << r.pluNumber << r.year << r.type << r.department
             << r.operatorNumber << r.day << r.month << r.hour << r.minute;
}

QDataStream &operator>>(QDataStream &s, TapeRecord &r)
{
    return s >> r.summ >> r.quantity >> r.percents >> r.checkNumber >> r.pluNumber >> r.year >> r.type >> r.department
        >> r.operatorNumber >> r.day >> r.month >> r.hour >> r.minute;
}

QDataStream &operator<<(QDataStream &s, const FiscalRecord &r)
{
    return s << qint32(r.kind) << qint32(r.session) << r.date << r.total << r.machineNumber << r.inn;
}

QDataStream &operator>>(QDataStream &s, FiscalRecord &r)
{
    qint32 kind = 0, session = 0;
    s >> kind >> session >> r.date >> r.total >> r.machineNumber >> r.inn;
    r.kind = kind;
    r.session = session;
    return s;
}

QDataStream &operator<<(QDataStream &s, const PluRecord &r)
{
    return s << qint32(r.number) << r.name << r.price << qint32(r.department) << qint32(r.tax) << r.barcode
             << r.quantity;
}

QDataStream &operator>>(QDataStream &s, PluRecord &r)
{
    qint32 number = 0, department = 0, tax = 0;
    s >> number >> r.name >> r.price >> department >> tax >> r.barcode >> r.quantity;
    r.number = number;
    r.department = department;
    r.tax = tax;
    return s;
}

QDataStream &operator<<(QDataStream &s, const OrderRecord &r)
{
    return s << qint32(r.number) << r.code << r.price << qint32(r.checkNumber) << qint32(r.day) << qint32(r.month)
             << qint32(r.year) << qint32(r.hour) << qint32(r.minute) << qint32(r.typeClose);
}

QDataStream &operator>>(QDataStream &s, OrderRecord &r)
{
    qint32 v[8] = {};
    s >> v[0] >> r.code >> r.price >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
    r.number = v[0];
    r.checkNumber = v[1];
    r.day = v[2];
    r.month = v[3];
    r.year = v[4];
    r.hour = v[5];
    r.minute = v[6];
    r.typeClose = v[7];
    return s;
}

QDataStream &operator<<(QDataStream &s, const CheckLine &l)
{
    return s << qint32(l.department) << qint32(l.pluNumber) << l.price << l.quantity << l.base << l.adjustment;
}

QDataStream &operator>>(QDataStream &s, CheckLine &l)
{
    qint32 department = 0, plu = 0;
    s >> department >> plu >> l.price >> l.quantity >> l.base >> l.adjustment;
    l.department = department;
    l.pluNumber = plu;
    return s;
}

template <typename T>
void writeVector(QDataStream &s, const std::vector<T> &items)
{
    s << quint32(items.size());
    for (const T &item : items)
        s << item;
}

// The fewest bytes an item takes in the stream, so that a count is checked
// against the bytes left before anything is reserved for it.
template <typename T>
constexpr qint64 kMinItemBytes = 1;
template <>
constexpr qint64 kMinItemBytes<TapeRecord> = 3 * 8 + 2 * 4 + 2 + 7;
template <>
constexpr qint64 kMinItemBytes<FiscalRecord> = 4 + 4 + 8 + 8 + 4 + 4;
template <>
constexpr qint64 kMinItemBytes<PluRecord> = 4 + 4 + 8 + 4 + 4 + 4 + 8;
template <>
constexpr qint64 kMinItemBytes<OrderRecord> = 4 + 4 + 8 + 7 * 4;
template <>
constexpr qint64 kMinItemBytes<CheckLine> = 2 * 4 + 4 * 8;

template <typename T>
bool readVector(QDataStream &s, std::vector<T> &items, quint32 limit)
{
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > limit
        || qint64(count) > s.device()->bytesAvailable() / kMinItemBytes<T>)
        return false;
    items.clear();
    items.reserve(count);
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        T item;
        s >> item;
        items.push_back(item);
    }
    return s.status() == QDataStream::Ok;
}

template <typename T>
void writeMap(QDataStream &s, const std::map<int, T> &items)
{
    s << quint32(items.size());
    for (const auto &[key, item] : items)
        s << item;
}

template <typename T>
bool readMap(QDataStream &s, std::map<int, T> &items, quint32 limit)
{
    std::vector<T> list;
    if (!readVector(s, list, limit))
        return false;
    items.clear();
    for (const T &item : list)
        items[item.number] = item;
    return true;
}

template <typename T, size_t N>
void writeArray(QDataStream &s, const std::array<T, N> &items)
{
    for (const T &item : items)
        s << item;
}

// The same bytes as a double at a time, written at once: the shift's
// counters are written at every operation.
template <size_t N>
void writeArray(QDataStream &s, const std::array<double, N> &items)
{
    std::array<quint64, N> bytes;
    for (size_t i = 0; i < N; ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &items[i], sizeof bits);
        bytes[i] = s.byteOrder() == QDataStream::BigEndian ? qToBigEndian(bits) : qToLittleEndian(bits);
    }
    s.writeRawData(reinterpret_cast<const char *>(bytes.data()), int(sizeof(bytes)));
}

template <typename T, size_t N>
void readArray(QDataStream &s, std::array<T, N> &items)
{
    for (T &item : items)
        s >> item;
}

void writeShift(QDataStream &s, const ShiftTotals &t)
{
    s << t.sales << t.returns << t.annulments << t.discounts << t.charges << t.cashIncome << t.cashOutcome
      << qint32(t.checks);
    writeArray(s, t.sections);
    writeArray(s, t.payments);
    writeArray(s, t.cashiers);
    writeArray(s, t.hours);
    s << quint32(t.pluQuantities.size());
    for (const auto &[plu, quantity] : t.pluQuantities)
        s << qint32(plu) << quantity;
}

bool readShift(QDataStream &s, ShiftTotals &t)
{
    qint32 checks = 0;
    s >> t.sales >> t.returns >> t.annulments >> t.discounts >> t.charges >> t.cashIncome >> t.cashOutcome >> checks;
    t.checks = checks;
    readArray(s, t.sections);
    readArray(s, t.payments);
    readArray(s, t.cashiers);
    readArray(s, t.hours);
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > quint32(kMaxPluNumber))
        return false;
    t.pluQuantities.clear();
    // Each entry is a number and a quantity: 12 bytes.
    if (qint64(count) > s.device()->bytesAvailable() / 12)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 plu = 0;
        double quantity = 0;
        s >> plu >> quantity;
        t.pluQuantities[plu] = quantity;
    }
    return s.status() == QDataStream::Ok;
}

QByteArray digest(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}

// The rows of the state table. The core is compared with what is stored,
// being small; every other row is rewritten only when an operation marked
// its part of the state changed.
enum Section { Core, Settings, Goods, Orders, Fares, Driver };

unsigned partOf(int section)
{
    switch (section) {
    case Settings: return RegisterState::SettingsPart;
    case Goods: return RegisterState::GoodsPart;
    case Orders: return RegisterState::OrdersPart;
    case Fares: return RegisterState::FaresPart;
    case Driver: return RegisterState::DriverPart;
    default: return 0;
    }
}

// What a driver keeps of its own is a few settings and one document.
constexpr qsizetype kMaxDriverData = 1 << 20;

void writeSection(QDataStream &s, int section, const RegisterState &st)
{
    switch (section) {
    case Core:
        s << qint32(st.model) << st.romVersion << st.serialNumber << st.machineNumber << st.inn << st.fiscal
          << qint32(st.reRegistrations) << st.inspectorPassword << st.accessPassword << qint32(st.pointPosition)
          << st.clockOffsetSeconds << qint32(st.mode) << qint32(st.operatorNumber) << st.keyboardLocked
          << st.drawerOpened << qint32(st.documentNumber) << qint32(st.session) << st.sessionOpen << st.sessionOpenedAt
          << qint32(st.check.kind) << st.check.adjustment << qint32(st.check.routeCode);
        writeVector(s, st.check.lines);
        s << st.cash << st.grandTotal << st.lastShiftTotal;
        writeShift(s, st.shift);
        s << qint32(st.lastError);
        break;
    case Settings:
        writeArray(s, st.captions);
        for (int v : st.values)
            s << qint32(v);
        s << st.tableFields;
        break;
    case Goods: writeMap(s, st.plu); break;
    case Orders: writeMap(s, st.orders); break;
    case Fares:
        for (double fare : st.fares)
            s << fare;
        break;
    case Driver: s << st.driverData; break;
    }
}

QByteArray sectionData(int section, const RegisterState &st)
{
    QByteArray data;
    // The core takes about 2 KiB; grown once, not at every few values.
    data.reserve(4096);
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    writeSection(s, section, st);
    return data;
}

// The core's numbers as both formats store them: 32-bit integers, taken
// into the state only when the enumerations among them are in range.
struct CoreNumbers
{
    qint32 model = 0, reRegistrations = 0, pointPosition = 0, mode = 0, operatorNumber = 0, documentNumber = 0,
           session = 0, checkKind = 0, routeCode = 0, lastError = 0;

    bool applyTo(RegisterState &st) const
    {
        if (checkKind < 0 || checkKind > 3 || pointPosition < 0 || pointPosition > 3 || !modeOfNumber(mode))
            return false;
        st.model = model;
        st.reRegistrations = reRegistrations;
        st.pointPosition = pointPosition;
        st.mode = *modeOfNumber(mode);
        st.operatorNumber = operatorNumber;
        st.documentNumber = documentNumber;
        st.session = session;
        st.check.kind = CheckKind(checkKind);
        st.check.routeCode = routeCode;
        st.lastError = lastError;
        return true;
    }
};

bool readSection(const QByteArray &data, int section, RegisterState &st)
{
    QDataStream s(data);
    s.setVersion(kStreamVersion);
    switch (section) {
    case Core: {
        CoreNumbers n;
        s >> n.model >> st.romVersion >> st.serialNumber >> st.machineNumber >> st.inn >> st.fiscal >> n.reRegistrations
            >> st.inspectorPassword >> st.accessPassword >> n.pointPosition >> st.clockOffsetSeconds >> n.mode
            >> n.operatorNumber >> st.keyboardLocked >> st.drawerOpened >> n.documentNumber >> n.session
            >> st.sessionOpen >> st.sessionOpenedAt >> n.checkKind >> st.check.adjustment >> n.routeCode;
        if (!readVector(s, st.check.lines, std::numeric_limits<quint32>::max()))
            return false;
        s >> st.cash >> st.grandTotal >> st.lastShiftTotal;
        if (!readShift(s, st.shift))
            return false;
        s >> n.lastError;
        if (!n.applyTo(st))
            return false;
        break;
    }
    case Settings:
        readArray(s, st.captions);
        for (int &v : st.values) {
            qint32 x = 0;
            s >> x;
            v = x;
        }
        s >> st.tableFields;
        break;
    case Goods:
        if (!readMap(s, st.plu, kMaxPluNumber))
            return false;
        break;
    case Orders:
        if (!readMap(s, st.orders, kMaxOrderNumber))
            return false;
        break;
    case Fares:
        for (double &fare : st.fares)
            s >> fare;
        break;
    case Driver:
        s >> st.driverData;
        if (st.driverData.size() > kMaxDriverData)
            return false;
        break;
    }
    return s.status() == QDataStream::Ok && s.atEnd();
}

constexpr const char *kSchema = R"(
CREATE TABLE IF NOT EXISTS state(section INTEGER PRIMARY KEY, data BLOB NOT NULL, crc INTEGER);
CREATE TABLE IF NOT EXISTS control_tape(
    position INTEGER PRIMARY KEY, type INTEGER NOT NULL, check_number INTEGER NOT NULL, summ REAL NOT NULL,
    quantity REAL NOT NULL, percents REAL NOT NULL, plu INTEGER NOT NULL, department INTEGER NOT NULL,
    operator INTEGER NOT NULL, year INTEGER NOT NULL, month INTEGER NOT NULL, day INTEGER NOT NULL,
    hour INTEGER NOT NULL, minute INTEGER NOT NULL, crc INTEGER);
CREATE INDEX IF NOT EXISTS control_tape_check ON control_tape(check_number);
CREATE TABLE IF NOT EXISTS fiscal_memory(
    position INTEGER PRIMARY KEY, kind INTEGER NOT NULL, session INTEGER NOT NULL, day INTEGER NOT NULL,
    total REAL NOT NULL, machine_number TEXT NOT NULL, inn TEXT NOT NULL, crc INTEGER);
CREATE TABLE IF NOT EXISTS paper(line INTEGER PRIMARY KEY, document INTEGER NOT NULL, text TEXT NOT NULL,
    crc INTEGER);
CREATE TABLE IF NOT EXISTS driver_paper(line INTEGER PRIMARY KEY, document INTEGER NOT NULL, text TEXT NOT NULL,
    crc INTEGER);
CREATE TABLE IF NOT EXISTS imported_files(name TEXT PRIMARY KEY);
)";

// The tables whose rows carry checks, in the order addRowChecks() takes them.
constexpr const char *kCheckedTables[] = {"state", "control_tape", "fiscal_memory", "paper", "driver_paper"};

bool inRange(qint64 value, qint64 lowest, qint64 highest)
{
    return value >= lowest && value <= highest;
}

// A row of the control tape as this code writes it: every column of its
// type and within what the register records, else the row is damaged.
bool takeTapeRow(const SqliteStatement &row, TapeRecord &r)
{
    for (int column : {1, 2, 6, 7, 8, 9, 10, 11, 12, 13})
        if (!row.isInteger(column))
            return false;
    for (int column : {3, 4, 5})
        if (!row.isNumber(column))
            return false;
    const qint64 type = row.integer(1), checkNumber = row.integer(2), plu = row.integer(6), department = row.integer(7),
                 operatorNumber = row.integer(8), year = row.integer(9), month = row.integer(10), day = row.integer(11),
                 hour = row.integer(12), minute = row.integer(13);
    if (!inRange(type, 0, 255) || !inRange(checkNumber, 0, limit::kDocumentNumber) || !inRange(plu, 0, kMaxPluNumber)
        || !inRange(department, 0, kDepartmentCount) || !inRange(operatorNumber, 0, kSystemAdministrator)
        || !inRange(year, 0, 9999) || !inRange(month, 0, 12) || !inRange(day, 0, 31) || !inRange(hour, 0, 23)
        || !inRange(minute, 0, 59))
        return false;
    r.type = quint8(type);
    r.checkNumber = qint32(checkNumber);
    r.summ = row.real(3);
    r.quantity = row.real(4);
    r.percents = row.real(5);
    r.pluNumber = qint32(plu);
    r.department = quint8(department);
    r.operatorNumber = quint8(operatorNumber);
    r.year = quint16(year);
    r.month = quint8(month);
    r.day = quint8(day);
    r.hour = quint8(hour);
    r.minute = quint8(minute);
    return isAcceptable(r);
}

// A row of fiscal memory as this code writes it, else the row is damaged.
bool takeFiscalRow(const SqliteStatement &row, FiscalRecord &r)
{
    for (int column : {0, 1, 2, 3})
        if (!row.isInteger(column))
            return false;
    if (!row.isNumber(4) || !row.isText(5) || !row.isText(6)
        || !inRange(row.integer(1), 0, FiscalRecord::ReRegistration) || !inRange(row.integer(2), 0, limit::kSession))
        return false;
    r.kind = int(row.integer(1));
    r.session = int(row.integer(2));
    r.date = QDate::fromJulianDay(row.integer(3));
    r.total = row.real(4);
    r.machineNumber = row.text(5);
    r.inn = row.text(6);
    return isAcceptable(r);
}

// Reads the stored tape straight from the database, a block per query.
// Rows come back by position within the range asked for, each once: a
// damaged b-tree that answers otherwise, or a row this code could not have
// written, is damage of the file, never a record.
class StoredTape : public TapeSource
{
public:
    // checked: the rows carry their checks (a database of earlier builds
    // read where it cannot be given them has none).
    StoredTape(std::shared_ptr<SqliteDatabase> db, bool checked)
        : m_db(std::move(db))
        , m_checked(checked)
    {
    }

    bool readTape(size_t first, size_t count, std::vector<TapeRecord> &records) const override
    {
        SqliteStatement read(*m_db,
                             "SELECT position, type, check_number, summ, quantity, percents, plu, department,"
                             " operator, year, month, day, hour, minute, crc FROM control_tape"
                             " WHERE position > ?1 AND position <= ?2 ORDER BY position");
        read.bind(1, qint64(first));
        read.bind(2, qint64(first + count));
        // Every position of the tape holds its row: one missing is damage, as
        // a damaged page is, and no other record moves into its place.
        records.assign(count, TapeRecord());
        qint64 previous = qint64(first);
        SqliteStatement::StepResult step = SqliteStatement::Failed;
        while ((step = read.step()) == SqliteStatement::Row) {
            const qint64 position = read.integer(0);
            if (!read.isInteger(0) || position != previous + 1
                || !isStored(read, records[size_t(position - qint64(first) - 1)])) {
                m_db->noteDamage();
                break;
            }
            previous = position;
        }
        if (step == SqliteStatement::Done && previous == qint64(first + count))
            return true;
        if (step == SqliteStatement::Done)
            m_db->noteDamage();
        records.clear();
        return false;
    }

    // The position of the tape's last row, its row checked: the tape's
    // length, 0 for none. A damaged key there would cut the tape or lengthen it.
    bool lastPosition(qint64 &position) const
    {
        SqliteStatement read(*m_db,
                             "SELECT position, type, check_number, summ, quantity, percents, plu, department,"
                             " operator, year, month, day, hour, minute, crc FROM control_tape"
                             " ORDER BY position DESC LIMIT 1");
        position = 0;
        const SqliteStatement::StepResult step = read.step();
        if (step == SqliteStatement::Done)
            return true;
        if (step == SqliteStatement::Failed)
            return false;
        TapeRecord record;
        if (!isStored(read, record)) {
            m_db->noteDamage();
            return false;
        }
        position = read.integer(0);
        return true;
    }

    bool positionsOfCheck(int checkNumber, std::vector<size_t> &positions) const override
    {
        SqliteStatement read(*m_db, "SELECT position FROM control_tape WHERE check_number = ?1 ORDER BY position");
        read.bind(1, qint64(checkNumber));
        positions.clear();
        qint64 previous = 0;
        SqliteStatement::StepResult step = SqliteStatement::Failed;
        while ((step = read.step()) == SqliteStatement::Row) {
            const qint64 position = read.integer(0);
            if (!read.isInteger(0) || position <= previous) {
                m_db->noteDamage();
                break;
            }
            positions.push_back(size_t(position - 1));
            previous = position;
        }
        if (step == SqliteStatement::Done)
            return true;
        positions.clear();
        return false;
    }

private:
    // The row as this code wrote it, its check included (column 14).
    bool isStored(const SqliteStatement &row, TapeRecord &record) const
    {
        return row.isInteger(0) && takeTapeRow(row, record)
            && (!m_checked || (row.isInteger(14) && row.integer(14) == row_check::ofTapeRow(row.integer(0), record)));
    }

    std::shared_ptr<SqliteDatabase> m_db;
    bool m_checked;
};

const QLatin1String kJournalSuffixes[] = {QLatin1String("-wal"), QLatin1String("-shm")};

bool hasJournal(const QString &path)
{
    for (const QLatin1String &suffix : kJournalSuffixes)
        if (QFile::exists(path + suffix))
            return true;
    return false;
}

// The check of a file tells a page it could not read in a row of its
// answer: "unable to get the page. error code=N" with SQLite's code, or
// "failed to get page N" with none (a page past the file's end it calls an
// invalid page number instead). A disk error is no proof of damage: a
// damaged page that really is one is met again by the reads. Returns the
// code of the failure, or 0 for an answer that tells damage.
int readFailureIn(const QString &verdict)
{
    static const QRegularExpression unreadPage(QStringLiteral("unable to get the page\\. error code=(\\d+)"));
    if (verdict.contains(QLatin1String("failed to get page")))
        return SQLITE_IOERR;
    const QRegularExpressionMatch match = unreadPage.match(verdict);
    if (!match.hasMatch())
        return 0;
    const int failure = match.captured(1).toInt();
    switch (failure & 0xff) {
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL: return failure;
    default: return 0;
    }
}

QString damagedText()
{
    return QStringLiteral("файл повреждён");
}

// A built import is whole when its one transaction committed: every section
// is there. Opening it also takes in a journal a kill left beside it.
bool isWholeImport(const QString &path, int sections)
{
    SqliteDatabase db;
    QString error;
    if (!db.open(path, &error))
        return false;
    SqliteStatement count(db, "SELECT count(*) FROM state");
    const bool whole = count.step() == SqliteStatement::Row && count.integer(0) == sections;
    count.reset();
    return whole && db.passesIntegrityCheck("state");
}

} // namespace

RegisterStorage::RegisterStorage(const QString &filePath, const QString &paperFile)
    : m_filePath(filePath)
    , m_paperFile(paperFile)
    , m_busyTimeoutMs(SqliteDatabase::kBusyTimeoutMs)
{
}

RegisterStorage::~RegisterStorage()
{
    if (m_inTransaction)
        m_db->exec("ROLLBACK");
}

QString RegisterStorage::filePath() const
{
    return m_filePath;
}

void RegisterStorage::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_db && m_db->isOpen())
        sqlite3_busy_timeout(m_db->handle(), milliseconds);
}

bool RegisterStorage::open(const QString &path, QString *error)
{
    closeDatabase();
    m_openBusy = false;
    m_openDamaged = false;
    m_db = std::make_shared<SqliteDatabase>();
    if (!m_db->open(path, error, m_busyTimeoutMs) || !makeSchema(error)) {
        m_openBusy = m_db->lastFailureIsBusy();
        m_openDamaged = m_db->isDamaged();
        m_db.reset();
        return false;
    }
    prepareStatements();
    m_dataVersion = m_db->dataVersion();
    return true;
}

bool RegisterStorage::makeSchema(QString *error)
{
    // Ours, others (not SQLite's own), and whether the state table is there.
    SqliteStatement tables(
        *m_db,
        "SELECT count(*) FILTER (WHERE name IN ('state', 'control_tape', 'fiscal_memory', 'paper',"
        " 'driver_paper', 'imported_files')),"
        " count(*) FILTER (WHERE name NOT IN ('state', 'control_tape', 'fiscal_memory', 'paper',"
        " 'driver_paper', 'imported_files', 'table_ends') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'),"
        " count(*) FILTER (WHERE name = 'state')"
        " FROM sqlite_master WHERE type = 'table'");
    const SqliteStatement::StepResult step = tables.step();
    if (step == SqliteStatement::Failed) {
        *error = m_db->lastError();
        return false;
    }
    const bool made = tables.integer(0) == 6;
    const bool foreignTables = tables.integer(1) > 0;
    const bool started = tables.integer(2) > 0;
    tables.reset();
    if (made && allTablesChecked())
        return true;
    // A table of another name, or a register's file missing one of its
    // tables, is a damaged schema: making the missing one afresh would
    // silently lose what the damaged one held. (A paper tape alone may
    // come before the register's own tables.)
    if (foreignTables || (started && !made)) {
        m_db->noteDamage();
        *error = QStringLiteral("таблицы базы данных повреждены");
        return false;
    }
    // Made under the file's own lock: a process that opens the file while
    // another makes it waits here and finds it whole.
    if (!m_db->exec("BEGIN EXCLUSIVE", error))
        return false;
    if (m_db->exec(kSchema, error) && m_db->exec(row_check::kEndsSchema, error) && addRowChecks(error)
        && m_db->exec("COMMIT", error))
        return true;
    m_db->exec("ROLLBACK");
    return false;
}

bool RegisterStorage::allTablesChecked()
{
    for (const char *table : kCheckedTables)
        if (row_check::tableOf(*m_db, table) != row_check::Table::Checked)
            return false;
    return true;
}

bool RegisterStorage::addRowChecks(QString *error)
{
    // The tables of earlier builds: every row is given its check once. A
    // table that is neither of now nor of then is damage.
    std::array<bool, std::size(kCheckedTables)> earlier{};
    for (size_t i = 0; i < std::size(kCheckedTables); ++i) {
        const row_check::Table kind = row_check::tableOf(*m_db, kCheckedTables[i]);
        if (kind == row_check::Table::Damaged)
            m_db->noteDamage();
        if (kind == row_check::Table::Damaged || kind == row_check::Table::Unread) {
            *error = m_db->lastError();
            return false;
        }
        earlier[i] = kind == row_check::Table::Unchecked;
        if (earlier[i]
            && !m_db->exec((QByteArray("ALTER TABLE ") + kCheckedTables[i] + " ADD COLUMN crc INTEGER").constData(),
                           error))
            return false;
    }
    bool ok = true;
    if (earlier[0]) {
        SqliteStatement rows(*m_db, "SELECT section, data FROM state");
        SqliteStatement update(*m_db, "UPDATE state SET crc = ?2 WHERE section = ?1");
        while (ok && rows.step() == SqliteStatement::Row) {
            update.bind(1, rows.integer(0));
            update.bind(2, row_check::ofSection(rows.integer(0), rows.blob(1)));
            ok = update.run();
        }
    }
    if (earlier[1]) {
        SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM control_tape");
        ok = last.step() == SqliteStatement::Row && row_check::storeEnd(*m_db, "control_tape", last.integer(0));
        SqliteStatement rows(*m_db,
                             "SELECT position, type, check_number, summ, quantity, percents, plu, department,"
                             " operator, year, month, day, hour, minute FROM control_tape");
        SqliteStatement update(*m_db, "UPDATE control_tape SET crc = ?2 WHERE position = ?1");
        while (ok && rows.step() == SqliteStatement::Row) {
            TapeRecord record;
            if (!takeTapeRow(rows, record)) {
                m_db->noteDamage();
                ok = false;
                break;
            }
            update.bind(1, rows.integer(0));
            update.bind(2, row_check::ofTapeRow(rows.integer(0), record));
            ok = update.run();
        }
    }
    if (ok && earlier[2]) {
        SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM fiscal_memory");
        ok = last.step() == SqliteStatement::Row && row_check::storeEnd(*m_db, "fiscal_memory", last.integer(0));
        SqliteStatement rows(*m_db,
                             "SELECT position, kind, session, day, total, machine_number, inn FROM fiscal_memory");
        SqliteStatement update(*m_db, "UPDATE fiscal_memory SET crc = ?2 WHERE position = ?1");
        while (ok && rows.step() == SqliteStatement::Row) {
            FiscalRecord record;
            if (!takeFiscalRow(rows, record)) {
                m_db->noteDamage();
                ok = false;
                break;
            }
            update.bind(1, rows.integer(0));
            update.bind(2, row_check::ofFiscalRow(rows.integer(0), record));
            ok = update.run();
        }
    }
    ok = ok && (!earlier[3] || PaperTape::addRowChecks(*m_db, PaperTape::Roll::Register))
        && (!earlier[4] || PaperTape::addRowChecks(*m_db, PaperTape::Roll::Driver));
    if (!ok || m_db->isDamaged()) {
        *error = m_db->lastError();
        return false;
    }
    return true;
}

bool RegisterStorage::openReadOnly()
{
    // A database that cannot be written is read as it is; every save then
    // fails and says why.
    closeDatabase();
    auto db = std::make_shared<SqliteDatabase>();
    QString error;
    if (!db->openReadOnly(m_filePath, &error))
        return false;
    m_db = std::move(db);
    prepareStatements();
    m_dataVersion = m_db->dataVersion();
    return true;
}

void RegisterStorage::prepareStatements()
{
    m_rowsChecked = row_check::tableOf(*m_db, "state") != row_check::Table::Unchecked
        || row_check::tableOf(*m_db, "control_tape") != row_check::Table::Unchecked;
    m_fiscalChecked = row_check::tableOf(*m_db, "fiscal_memory") != row_check::Table::Unchecked;
    m_writeSection = std::make_unique<SqliteStatement>(
        *m_db,
        "INSERT INTO state(section, data, crc) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(section) DO UPDATE SET data = excluded.data, crc = excluded.crc");
    m_appendTape = std::make_unique<SqliteStatement>(
        *m_db,
        "INSERT INTO control_tape(position, type, check_number, summ, quantity, percents, plu, department,"
        " operator, year, month, day, hour, minute, crc) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11,"
        " ?12, ?13, ?14, ?15)");
    m_appendFiscal = std::make_unique<SqliteStatement>(
        *m_db,
        "INSERT INTO fiscal_memory(position, kind, session, day, total, machine_number, inn, crc)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
}

void RegisterStorage::closeDatabase()
{
    if (m_inTransaction)
        m_db->exec("ROLLBACK");
    m_inTransaction = false;
    m_writeSection.reset();
    m_appendTape.reset();
    m_appendFiscal.reset();
    m_db.reset();
}

QString RegisterStorage::saveError(const QString &reason) const
{
    return QStringLiteral("%1 (файл %2)").arg(reason, QDir::toNativeSeparators(m_filePath));
}

bool RegisterStorage::openFile(QString *error)
{
    if (!platform::makePrivateFolder(QFileInfo(m_filePath).absolutePath())) {
        *error = QStringLiteral("не удаётся создать папку");
        return false;
    }
    if (!open(m_filePath, error)) {
        if (m_openDamaged) {
            *error = damagedText();
            LoadResult result;
            result.status = LoadStatus::SetAside;
            result.setAsidePath = setAside();
            m_damage = result;
        }
        return false;
    }
    // Another process may have stored a state since this one read it.
    m_dataVersion = -1;
    return true;
}

bool RegisterStorage::save(RegisterState &state, const Printed &paper, QString *error, bool durable)
{
    if (m_holds > 0 && !m_holdError.isEmpty()) {
        *error = saveError(m_holdError);
        return false;
    }
    if ((!m_db && !openFile(error)) || !write(state, paper, error, durable)) {
        *error = saveError(*error);
        return false;
    }
    return true;
}

QString RegisterStorage::lastError() const
{
    return saveError(m_db ? m_db->lastError() : QStringLiteral("файл не открыт"));
}

bool RegisterStorage::noteDamage()
{
    if (!m_db || !m_db->isDamaged())
        return false;
    setAsideAsDamaged();
    return true;
}

void RegisterStorage::setAsideAsDamaged()
{
    LoadResult result;
    result.status = LoadStatus::SetAside;
    result.setAsidePath = setAside();
    m_damage = result;
    m_saved = {};
    m_storedTapeCount = 0;
    m_storedFiscalCount = 0;
    if (m_holds > 0)
        m_holdError = damagedText();
}

std::optional<RegisterStorage::LoadResult> RegisterStorage::takeDamage()
{
    return std::exchange(m_damage, std::nullopt);
}

bool RegisterStorage::hold(RegisterState &state)
{
    if (m_holds++ > 0)
        return m_holdError.isEmpty();
    m_holdError.clear();
    if (dropMovedFile())
        return false;
    QString error;
    if (!m_db && !openFile(&error)) {
        m_holdError = m_damage ? damagedText() : error;
        return false;
    }
    if (noteDamage())
        return false;
    if (!m_db->exec("BEGIN IMMEDIATE")) {
        if (!noteDamage())
            m_holdError = m_db->lastError();
        return false;
    }
    m_inTransaction = true;
    return takeIn(state);
}

bool RegisterStorage::takeIn(RegisterState &state)
{
    if (m_db->dataVersion() == m_dataVersion)
        return true;
    const Read read = refresh(state);
    if (read == Read::Taken)
        return true;
    if (read == Read::Refused || m_db->isDamaged())
        setAsideAsDamaged();
    else
        m_holdError = m_db->lastError();
    return false;
}

bool RegisterStorage::dropMovedFile()
{
    if (!m_db || !m_db->hasMoved())
        return false;
    closeDatabase();
    LoadResult result;
    result.status = LoadStatus::SetAside;
    result.error = saveError(QStringLiteral("другая программа отложила или удалила файл состояния"));
    m_damage = result;
    m_saved = {};
    m_storedTapeCount = 0;
    m_storedFiscalCount = 0;
    if (m_holds > 0)
        m_holdError = result.error;
    return true;
}

void RegisterStorage::release()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (m_inTransaction)
        m_db->exec("COMMIT");
    m_inTransaction = false;
    m_holdError.clear();
}

QString RegisterStorage::holdError() const
{
    return m_holdError.isEmpty() ? QString() : saveError(m_holdError);
}

bool RegisterStorage::sync(RegisterState &state)
{
    if (m_inTransaction)
        return true;
    if (dropMovedFile())
        return false;
    QString error;
    if (!m_db) {
        if (!QFile::exists(m_filePath) || !SqliteDatabase::looksLikeDatabase(m_filePath) || !openFile(&error))
            return !m_damage;
    }
    if (noteDamage())
        return false;
    if (m_db->dataVersion() != m_dataVersion && refresh(state) == Read::Refused) {
        setAsideAsDamaged();
        return false;
    }
    return !noteDamage();
}

RegisterStorage::Read RegisterStorage::refresh(RegisterState &state)
{
    // One snapshot for the sections and the tape, whoever commits meanwhile.
    const bool own = !m_inTransaction && m_db->exec("BEGIN");
    const auto ended = qScopeGuard([this, own] {
        if (own)
            m_db->exec("COMMIT");
    });
    const qint64 version = m_db->dataVersion();
    const auto failed = [this] { return m_db->isDamaged() ? Read::Refused : Read::Failed; };
    // The whole file would take a read of every tape; the tapes are read
    // through queries, which fail on a damaged page.
    {
        SqliteStatement check(*m_db, "PRAGMA quick_check(state)");
        if (check.step() != SqliteStatement::Row)
            return failed();
        const QString verdict = check.text(0);
        if (verdict != QLatin1String("ok")) {
            if (const int failure = readFailureIn(verdict)) {
                m_db->note(failure);
                return Read::Failed;
            }
            return Read::Refused;
        }
    }
    std::array<QByteArray, kSectionCount> saved = m_saved;
    std::optional<RegisterState> changed;
    SqliteStatement read(*m_db, "SELECT section, data, crc FROM state ORDER BY section");
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        const qint64 section = read.integer(0);
        if (section < 0 || section >= kSectionCount)
            return Read::Refused;
        const QByteArray data = read.blob(1);
        if (data == saved[size_t(section)])
            continue;
        if (m_rowsChecked && (!read.isInteger(2) || read.integer(2) != row_check::ofSection(section, data)))
            return Read::Refused;
        if (!changed)
            changed = state;
        if (!readSection(data, int(section), *changed))
            return Read::Refused;
        changed->changedParts &= ~partOf(int(section));
        saved[size_t(section)] = data;
    }
    if (step != SqliteStatement::Done)
        return failed();
    size_t fiscalCount = m_storedFiscalCount;
    const Read fiscal = readFiscalMemory(state, changed, fiscalCount);
    if (fiscal != Read::Taken)
        return fiscal == Read::Failed ? failed() : fiscal;
    if (changed && !isAcceptable(*changed))
        return Read::Refused;
    // Each of these is one look-up at an end of the table; counting the rows
    // would read the whole tape.
    qint64 count = 0;
    SqliteStatement first(*m_db, "SELECT min(position) FROM control_tape");
    if (!StoredTape(m_db, m_rowsChecked).lastPosition(count) || first.step() != SqliteStatement::Row)
        return failed();
    // Positions start at 1; anything else is not a tape this code wrote. A
    // row takes more than 16 bytes, so a longer tape is not in the file.
    const qint64 fileBytes = m_db->fileBytes();
    if (fileBytes < 0)
        return failed();
    if ((count > 0 && first.integer(0) != 1) || count > fileBytes / 16)
        return Read::Refused;
    if (m_rowsChecked && !row_check::endsAt(*m_db, "control_tape", count))
        return failed();
    if (changed)
        state = std::move(*changed);
    m_saved = std::move(saved);
    m_storedTapeCount = size_t(count);
    m_storedFiscalCount = fiscalCount;
    state.tape.setStored(std::make_shared<StoredTape>(m_db, m_rowsChecked), m_storedTapeCount);
    m_dataVersion = version;
    return Read::Taken;
}

bool RegisterStorage::storedAsRead()
{
    SqliteStatement read(*m_db, "SELECT section, data FROM state");
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        const qint64 section = read.integer(0);
        if (section < 0 || section >= kSectionCount || read.blob(1) != m_saved[size_t(section)])
            return false;
    }
    SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM control_tape");
    SqliteStatement lastFiscal(*m_db, "SELECT coalesce(max(position), 0) FROM fiscal_memory");
    return step == SqliteStatement::Done && last.step() == SqliteStatement::Row
        && size_t(last.integer(0)) == m_storedTapeCount && lastFiscal.step() == SqliteStatement::Row
        && size_t(lastFiscal.integer(0)) == m_storedFiscalCount;
}

void RegisterStorage::restore(RegisterState &state) const
{
    for (int section = 0; section < kSectionCount; ++section)
        if (!m_saved[size_t(section)].isEmpty())
            if (readSection(m_saved[size_t(section)], section, state))
                state.changedParts &= ~partOf(section);
    if (state.fiscalMemory.size() > m_storedFiscalCount)
        state.fiscalMemory.resize(m_storedFiscalCount);
    if (m_db)
        state.tape.setStored(std::make_shared<StoredTape>(m_db, m_rowsChecked), m_storedTapeCount);
    else
        state.tape.clear();
}

void RegisterStorage::setBaseline(const RegisterState &state)
{
    for (int section = 0; section < kSectionCount; ++section)
        m_saved[size_t(section)] = sectionData(section, state);
}

bool RegisterStorage::write(RegisterState &state, const Printed &paper, QString *error, bool durable)
{
    if (m_holds > 0 && !m_holdError.isEmpty()) {
        *error = m_holdError;
        return false;
    }
    if (noteDamage()) {
        *error = damagedText();
        return false;
    }
    // What was not marked changed is as stored: only the marked parts and
    // the small core are serialised.
    std::array<QByteArray, kSectionCount> data = m_saved;
    std::array<bool, kSectionCount> changed{};
    for (int section = 0; section < kSectionCount; ++section) {
        if (section != Core && !(state.changedParts & partOf(section)))
            continue;
        data[size_t(section)] = sectionData(section, state);
        changed[size_t(section)] = section != Core || data[size_t(section)] != m_saved[size_t(section)];
    }
    const TapeLog &tape = state.tape;
    const bool unsynced = !durable && !m_inTransaction && m_db->exec("PRAGMA synchronous=NORMAL");
    const auto synced = qScopeGuard([this, unsynced] {
        if (unsynced && m_db)
            m_db->exec("PRAGMA synchronous=FULL");
    });
    if (!m_inTransaction) {
        if (!m_db->exec("BEGIN IMMEDIATE", error)) {
            if (noteDamage())
                *error = damagedText();
            return false;
        }
        // Unheld: what another program stored since the state was read is
        // never written over.
        if (m_db->dataVersion() != m_dataVersion && !storedAsRead()) {
            m_db->exec("ROLLBACK");
            if (noteDamage() || refresh(state) == Read::Refused) {
                if (m_db)
                    setAsideAsDamaged();
                *error = damagedText();
                return false;
            }
            *error = QStringLiteral("другая программа изменила состояние устройства, операция не выполнена; "
                                    "повторите её");
            return false;
        }
    }
    bool ok = true;
    for (int section = 0; section < kSectionCount && ok; ++section) {
        if (!changed[size_t(section)])
            continue;
        m_writeSection->bind(1, qint64(section));
        m_writeSection->bind(2, data[size_t(section)]);
        m_writeSection->bind(3, row_check::ofSection(section, data[size_t(section)]));
        ok = m_writeSection->run();
    }
    // A tape that no longer holds everything stored was cleared.
    if (ok && tape.storedCount() == 0 && m_storedTapeCount > 0)
        ok = m_db->exec("DELETE FROM control_tape");
    qint64 position = qint64(tape.storedCount());
    for (auto it = tape.unstored().begin(); ok && it != tape.unstored().end(); ++it) {
        const TapeRecord &r = *it;
        m_appendTape->bind(1, ++position);
        m_appendTape->bind(2, qint64(r.type));
        m_appendTape->bind(3, qint64(r.checkNumber));
        m_appendTape->bind(4, r.summ);
        m_appendTape->bind(5, r.quantity);
        m_appendTape->bind(6, r.percents);
        m_appendTape->bind(7, qint64(r.pluNumber));
        m_appendTape->bind(8, qint64(r.department));
        m_appendTape->bind(9, qint64(r.operatorNumber));
        m_appendTape->bind(10, qint64(r.year));
        m_appendTape->bind(11, qint64(r.month));
        m_appendTape->bind(12, qint64(r.day));
        m_appendTape->bind(13, qint64(r.hour));
        m_appendTape->bind(14, qint64(r.minute));
        m_appendTape->bind(15, row_check::ofTapeRow(position, r));
        ok = m_appendTape->run();
    }
    if (ok && position != qint64(m_storedTapeCount))
        ok = row_check::storeEnd(*m_db, "control_tape", position);
    size_t fiscalCount = m_storedFiscalCount;
    if (ok)
        ok = appendFiscalMemory(state.fiscalMemory, fiscalCount);
    if (!ok)
        *error = m_db->lastError();
    else
        ok = writePaper(paper, error);
    const bool committed = ok && m_db->exec("COMMIT", error);
    if (!committed)
        m_db->exec("ROLLBACK");
    m_inTransaction = false;
    if (noteDamage()) {
        *error = damagedText();
        return false;
    }
    if (committed) {
        m_saved = std::move(data);
        state.changedParts = 0;
        m_storedTapeCount = size_t(position);
        m_storedFiscalCount = fiscalCount;
        state.tape.setStored(std::make_shared<StoredTape>(m_db, m_rowsChecked), m_storedTapeCount);
        // Into the file itself at once: a confirmed operation never lives in
        // the log alone, where damage to the log would take it back unseen.
        if (durable)
            m_db->exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
    if (m_holds > 0) {
        // Held on for the rest of the call; what came in between is taken in,
        // as nothing here is left unsaved.
        m_inTransaction = m_db->exec("BEGIN IMMEDIATE");
        if (m_inTransaction)
            takeIn(state);
        else if (!noteDamage())
            m_holdError = m_db->lastError();
    }
    return committed;
}

bool RegisterStorage::appendFiscalMemory(const std::vector<FiscalRecord> &memory, size_t &storedCount)
{
    // Fiscal memory only grows; one that holds less than is stored is a
    // register started afresh, and its memory replaces the stored one.
    const size_t stored = storedCount;
    if (memory.size() < storedCount) {
        if (!m_db->exec("DELETE FROM fiscal_memory"))
            return false;
        storedCount = 0;
    }
    for (; storedCount < memory.size(); ++storedCount) {
        const FiscalRecord &r = memory[storedCount];
        m_appendFiscal->bind(1, qint64(storedCount + 1));
        m_appendFiscal->bind(2, qint64(r.kind));
        m_appendFiscal->bind(3, qint64(r.session));
        m_appendFiscal->bind(4, r.date.toJulianDay());
        m_appendFiscal->bind(5, r.total);
        m_appendFiscal->bind(6, r.machineNumber);
        m_appendFiscal->bind(7, r.inn);
        m_appendFiscal->bind(8, row_check::ofFiscalRow(qint64(storedCount + 1), r));
        if (!m_appendFiscal->run())
            return false;
    }
    return storedCount == stored || row_check::storeEnd(*m_db, "fiscal_memory", qint64(storedCount));
}

RegisterStorage::Read RegisterStorage::readFiscalMemory(const RegisterState &state,
                                                        std::optional<RegisterState> &changed, size_t &count)
{
    SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM fiscal_memory");
    if (last.step() != SqliteStatement::Row)
        return Read::Failed;
    const qint64 stored = last.integer(0);
    if (stored < 0 || stored > limit::kFiscalRecords)
        return Read::Refused;
    if (m_fiscalChecked && !row_check::endsAt(*m_db, "fiscal_memory", stored))
        return Read::Failed;
    if (size_t(stored) == count)
        return Read::Taken;
    // Only what was appended since the last read is read, unless the stored
    // memory is shorter than that: then it is read again whole.
    const size_t from = size_t(stored) > count ? count : 0;
    if (!changed)
        changed = state;
    std::vector<FiscalRecord> &memory = changed->fiscalMemory;
    memory.resize(std::min(memory.size(), from));
    SqliteStatement read(*m_db,
                         "SELECT position, kind, session, day, total, machine_number, inn, crc FROM fiscal_memory"
                         " WHERE position > ?1 ORDER BY position");
    read.bind(1, qint64(memory.size()));
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        FiscalRecord r;
        // The rows are numbered from 1 without a gap, each as the register
        // makes it and with its check.
        const qint64 position = qint64(memory.size()) + 1;
        if (read.integer(0) != position || !takeFiscalRow(read, r)
            || (m_fiscalChecked && (!read.isInteger(7) || read.integer(7) != row_check::ofFiscalRow(position, r))))
            return Read::Refused;
        memory.push_back(r);
    }
    if (step != SqliteStatement::Done)
        return Read::Failed;
    if (memory.size() != size_t(stored))
        return Read::Refused;
    count = memory.size();
    return Read::Taken;
}

bool RegisterStorage::writePaper(const Printed &paper, QString *error)
{
    return (paper.registerRoll.empty()
            || PaperTape::append(*m_db, PaperTape::Roll::Register, paper.registerRoll, error))
        && (paper.driverRoll.empty() || PaperTape::append(*m_db, PaperTape::Roll::Driver, paper.driverRoll, error));
}

bool RegisterStorage::importPaper(QString *error)
{
    return m_paperFile.isEmpty() || PaperTape::importText(*m_db, PaperTape::Roll::Register, m_paperFile, error);
}

RegisterStorage::LoadResult RegisterStorage::load(RegisterState &state)
{
    setBaseline(state);
    m_damage.reset();
    LoadResult result;
    QString error;
    setAsideOrphanedJournal();
    finishImport();
    if (!QFile::exists(m_filePath)) {
        // Only the paper of an earlier build: it moves into a new database.
        if (!m_paperFile.isEmpty() && QFile::exists(m_paperFile) && openFile(&error))
            importPaper(&error);
        return result;
    }
    if (!SqliteDatabase::looksLikeDatabase(m_filePath) && hasJournal(m_filePath)) {
        // A database whose header is damaged: aside with its journal
        // before SQLite, failing on it, drops the journal.
        result.status = LoadStatus::SetAside;
        result.setAsidePath = setAside();
        return result;
    }
    if (!SqliteDatabase::looksLikeDatabase(m_filePath)) {
        result = import(state);
    } else {
        RegisterState loaded = state;
        const bool opened = open(m_filePath, &error);
        if (!opened && !m_openDamaged && (m_openBusy || !openReadOnly())) {
            result.status = LoadStatus::Unreadable;
            result.error = saveError(error);
            return result;
        }
        const Read read = opened || m_db ? refresh(loaded) : Read::Refused;
        if (read == Read::Taken) {
            state = std::move(loaded);
            result.status = LoadStatus::Loaded;
        } else if (read == Read::Failed) {
            // Not read is not damaged: the file stays for the next try.
            result.status = LoadStatus::Unreadable;
            result.error = saveError(m_db->lastError());
            closeDatabase();
            return result;
        } else {
            result.status = LoadStatus::SetAside;
            result.setAsidePath = setAside();
            setBaseline(state);
            m_storedTapeCount = 0;
            m_storedFiscalCount = 0;
        }
    }
    if (m_db)
        importPaper(&error);
    return result;
}

void RegisterStorage::setAsideOrphanedJournal()
{
    if (QFile::exists(m_filePath) || !hasJournal(m_filePath))
        return;
    // The newest file set aside without its journal is the one it belongs to.
    const QFileInfo target(m_filePath);
    QDir folder = target.absoluteDir();
    QStringList aside = folder.entryList({target.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                         QDir::Name | QDir::Reversed);
    aside.removeIf([](const QString &name) {
        return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
    });
    QString owner = aside.isEmpty() ? QString() : folder.filePath(aside.first());
    if (owner.isEmpty() || hasJournal(owner))
        owner = m_filePath + QStringLiteral(".damaged-") + fileTimeStamp();
    for (const QLatin1String &suffix : kJournalSuffixes)
        if (QFile::exists(m_filePath + suffix))
            QFile::rename(m_filePath + suffix, owner + suffix);
}

void RegisterStorage::finishImport()
{
    const QString building = m_filePath + QStringLiteral(".importing");
    if (!QFile::exists(building))
        return;
    // With the earlier format's file still in place, the import starts again.
    if (QFile::exists(m_filePath) && !SqliteDatabase::looksLikeDatabase(m_filePath))
        return;
    if (QFile::exists(m_filePath) || !isWholeImport(building, kSectionCount) || hasJournal(building)
        || !QFile::rename(building, m_filePath))
        removeDatabaseFiles(building);
}

RegisterStorage::LoadResult RegisterStorage::import(RegisterState &state)
{
    LoadResult result;
    // Built beside the old file and put in its place only when complete and
    // closed: a kill before the old file is renamed leaves it to import
    // again, and one after it leaves the whole import for the next start to
    // put in place.
    const QString building = m_filePath + QStringLiteral(".importing");
    QString error;
    bool built = false;
    {
        // Its tape reads from the database being built: gone with it before the renames.
        RegisterState imported = state;
        QFile file(m_filePath);
        if (!file.open(QIODevice::ReadOnly) || !deserialize(file.readAll(), imported)) {
            file.close();
            result.status = LoadStatus::SetAside;
            result.setAsidePath = setAside();
            return result;
        }
        removeDatabaseFiles(building);
        m_saved = {};
        m_storedTapeCount = 0;
        m_storedFiscalCount = 0;
        built = open(building, &error) && write(imported, {}, &error);
        closeDatabase();
    }
    const QString importedPath = m_filePath + QStringLiteral(".imported-") + fileTimeStamp();
    const auto unavailable = [&](const QString &reason) {
        setBaseline(state);
        result.status = LoadStatus::Unavailable;
        result.error = saveError(QStringLiteral("состояние прежнего формата не перенесено: %1").arg(reason));
        return result;
    };
    if (!built || hasJournal(building)) {
        removeDatabaseFiles(building);
        return unavailable(built ? QStringLiteral("ошибка записи базы данных") : error);
    }
    if (!QFile::rename(m_filePath, importedPath)) {
        removeDatabaseFiles(building);
        return unavailable(QStringLiteral("файл не удаётся переименовать"));
    }
    if (!QFile::rename(building, m_filePath)) {
        // The old file goes back; failing that, the next start puts the import in place.
        if (QFile::rename(importedPath, m_filePath))
            removeDatabaseFiles(building);
        return unavailable(QStringLiteral("новый файл не удаётся поставить на место"));
    }
    result.importedPath = importedPath;
    setBaseline(state);
    if (!open(m_filePath, &error) || refresh(state) != Read::Taken) {
        result.status = LoadStatus::SetAside;
        result.setAsidePath = setAside();
        setBaseline(state);
        m_storedTapeCount = 0;
        m_storedFiscalCount = 0;
        return result;
    }
    result.status = LoadStatus::Imported;
    return result;
}

QString RegisterStorage::setAside()
{
    closeDatabase();
    // The database first: journal files left behind by a kill here find it
    // at the next start, while a database left without its journal would be
    // read without what the journal holds.
    const QString aside = setDamagedFileAside(m_filePath);
    if (!aside.isEmpty()) {
        for (const QLatin1String &suffix : kJournalSuffixes)
            if (QFile::exists(m_filePath + suffix))
                QFile::rename(m_filePath + suffix, aside + suffix);
    }
    return aside;
}

QByteArray RegisterStorage::serialize(const RegisterState &st)
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(kStreamVersion);
        s << qint32(st.model) << st.romVersion << st.serialNumber << st.machineNumber << st.inn << st.fiscal
          << qint32(st.reRegistrations) << st.inspectorPassword << st.accessPassword;
        writeArray(s, st.captions);
        for (int v : st.values)
            s << qint32(v);
        s << st.tableFields << qint32(st.pointPosition) << st.clockOffsetSeconds << qint32(st.mode)
          << qint32(st.operatorNumber) << st.keyboardLocked << st.drawerOpened << qint32(st.documentNumber)
          << qint32(st.session) << st.sessionOpen << st.sessionOpenedAt;
        s << qint32(st.check.kind) << st.check.adjustment << qint32(st.check.routeCode);
        writeVector(s, st.check.lines);
        s << st.cash << st.grandTotal << st.lastShiftTotal;
        writeShift(s, st.shift);
        s << qint32(st.lastError);
        s << quint32(st.tape.size());
        for (const TapeRecord &record : st.tape)
            s << record;
        writeVector(s, st.fiscalMemory);
        writeMap(s, st.plu);
        writeMap(s, st.orders);
        s << quint32(st.fares.size());
        for (double fare : st.fares)
            s << fare;
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormat << payload << digest(payload);
    return data;
}

bool RegisterStorage::deserialize(const QByteArray &data, RegisterState &result)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0, format = 0;
    QByteArray payload, check;
    in >> magic >> format >> payload >> check;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat || !in.atEnd()
        || digest(payload) != check)
        return false;

    RegisterState st;
    QDataStream s(payload);
    s.setVersion(kStreamVersion);
    CoreNumbers n;
    s >> n.model >> st.romVersion >> st.serialNumber >> st.machineNumber >> st.inn >> st.fiscal >> n.reRegistrations
        >> st.inspectorPassword >> st.accessPassword;
    readArray(s, st.captions);
    for (int &v : st.values) {
        qint32 x = 0;
        s >> x;
        v = x;
    }
    s >> st.tableFields >> n.pointPosition >> st.clockOffsetSeconds >> n.mode >> n.operatorNumber >> st.keyboardLocked
        >> st.drawerOpened >> n.documentNumber >> n.session >> st.sessionOpen >> st.sessionOpenedAt;
    s >> n.checkKind >> st.check.adjustment >> n.routeCode;
    if (!readVector(s, st.check.lines, std::numeric_limits<quint32>::max()))
        return false;
    s >> st.cash >> st.grandTotal >> st.lastShiftTotal;
    if (!readShift(s, st.shift))
        return false;
    s >> n.lastError;
    std::vector<TapeRecord> tape;
    if (!readVector(s, tape, std::numeric_limits<quint32>::max())
        || !readVector(s, st.fiscalMemory, std::numeric_limits<quint32>::max()) || !readMap(s, st.plu, kMaxPluNumber)
        || !readMap(s, st.orders, kMaxOrderNumber))
        return false;
    quint32 fareCount = 0;
    s >> fareCount;
    if (fareCount != st.fares.size())
        return false;
    for (double &fare : st.fares)
        s >> fare;
    if (s.status() != QDataStream::Ok || !s.atEnd() || !n.applyTo(st) || !isAcceptable(st))
        return false;
    for (const FiscalRecord &record : st.fiscalMemory)
        if (!isAcceptable(record))
            return false;
    for (const TapeRecord &record : tape) {
        if (!isAcceptable(record))
            return false;
        st.tape.push_back(record);
    }
    result = std::move(st);
    return true;
}

} // namespace device
