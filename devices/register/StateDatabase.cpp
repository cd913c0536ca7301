#include "StateDatabase.h"

#include "PaperTape.h"
#include "RowCheck.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "StateLimits.h"
#include "TapeSource.h"

#include <QDate>
#include <QRegularExpression>

#include <sqlite3.h>

#include <utility>

namespace device {

namespace {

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
)";

// The tables whose rows carry checks.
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
    explicit StoredTape(std::shared_ptr<SqliteDatabase> db)
        : m_db(std::move(db))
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
        return row.isInteger(0) && takeTapeRow(row, record) && row.isInteger(14)
            && row.integer(14) == row_check::ofTapeRow(row.integer(0), record);
    }

    std::shared_ptr<SqliteDatabase> m_db;
};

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

} // namespace

StateDatabase::StateDatabase() = default;

StateDatabase::~StateDatabase() = default;

bool StateDatabase::open(const QString &path, QString *error, int busyTimeoutMs)
{
    close();
    m_openBusy = false;
    m_openDamaged = false;
    m_db = std::make_shared<SqliteDatabase>();
    if (!m_db->open(path, error, busyTimeoutMs) || !makeSchema(error)) {
        m_openBusy = m_db->lastFailureIsBusy();
        m_openDamaged = m_db->isDamaged();
        m_db.reset();
        return false;
    }
    prepareStatements();
    return true;
}

bool StateDatabase::makeSchema(QString *error)
{
    // Ours, others (not SQLite's own), and whether the state table is there.
    SqliteStatement tables(*m_db,
                           "SELECT count(*) FILTER (WHERE name IN ('state', 'control_tape', 'fiscal_memory', 'paper',"
                           " 'driver_paper')),"
                           " count(*) FILTER (WHERE name NOT IN ('state', 'control_tape', 'fiscal_memory', 'paper',"
                           " 'driver_paper', 'table_ends') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'),"
                           " count(*) FILTER (WHERE name = 'state')"
                           " FROM sqlite_master WHERE type = 'table'");
    const SqliteStatement::StepResult step = tables.step();
    if (step == SqliteStatement::Failed) {
        *error = m_db->lastError();
        return false;
    }
    const bool made = tables.integer(0) == 5;
    const bool foreignTables = tables.integer(1) > 0;
    const bool started = tables.integer(2) > 0;
    tables.reset();
    if (made)
        return tablesAreAsWritten(error);
    // A table of another name, or a register's file missing one of its
    // tables, is a damaged schema: making the missing one afresh would
    // silently lose what the damaged one held. (A paper tape alone may
    // come before the register's own tables.)
    if (foreignTables || (started && !made)) {
        m_db->noteDamage();
        *error = QStringLiteral("таблицы базы данных повреждены");
        return false;
    }
    // A schema cut short leaves the pages of the tables it lost unused; a
    // file that is new or holds a paper tape alone is small to check.
    if (!wholeFilePassesCheck(error))
        return false;
    // Made under the file's own lock: a process that opens the file while
    // another makes it waits here and finds it whole.
    if (!m_db->exec("BEGIN EXCLUSIVE", error))
        return false;
    if (m_db->exec(kSchema, error) && m_db->exec(row_check::kEndsSchema, error) && tablesAreAsWritten(error)
        && m_db->exec("COMMIT", error))
        return true;
    m_db->exec("ROLLBACK");
    return false;
}

StateDatabase::Verdict StateDatabase::verdictOf(const char *check)
{
    SqliteStatement statement(*m_db, check);
    if (statement.step() != SqliteStatement::Row)
        return m_db->isDamaged() ? Verdict::DamageMet : Verdict::Unread;
    const QString verdict = statement.text(0);
    if (verdict == QLatin1String("ok"))
        return Verdict::Sound;
    if (const int failure = readFailureIn(verdict)) {
        m_db->note(failure);
        return Verdict::Unread;
    }
    return Verdict::Damaged;
}

bool StateDatabase::wholeFilePassesCheck(QString *error)
{
    switch (verdictOf("PRAGMA integrity_check(1)")) {
    case Verdict::Sound: return true;
    case Verdict::Damaged:
        m_db->noteDamage();
        *error = QStringLiteral("таблицы базы данных повреждены");
        return false;
    case Verdict::DamageMet:
    case Verdict::Unread: break;
    }
    *error = m_db->lastError();
    return false;
}

bool StateDatabase::tablesAreAsWritten(QString *error)
{
    // A table with other columns than these (its checks missing among them)
    // is damage: no file turns the checks off by its schema.
    for (const char *table : kCheckedTables) {
        const row_check::Table kind = row_check::tableOf(*m_db, table);
        if (kind == row_check::Table::Checked)
            continue;
        if (kind == row_check::Table::Damaged)
            m_db->noteDamage();
        *error = m_db->lastError();
        return false;
    }
    return true;
}

bool StateDatabase::openReadOnly(const QString &path)
{
    close();
    auto db = std::make_shared<SqliteDatabase>();
    QString error;
    if (!db->openReadOnly(path, &error))
        return false;
    m_db = std::move(db);
    // Found damaged here, the file is refused by the first read.
    tablesAreAsWritten(&error);
    prepareStatements();
    return true;
}

void StateDatabase::prepareStatements()
{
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

void StateDatabase::close()
{
    m_writeSection.reset();
    m_appendTape.reset();
    m_appendFiscal.reset();
    m_db.reset();
}

bool StateDatabase::isOpen() const
{
    return bool(m_db);
}

bool StateDatabase::openFoundDamage() const
{
    return m_openDamaged;
}

bool StateDatabase::openWasBusy() const
{
    return m_openBusy;
}

SqliteDatabase &StateDatabase::sqlite() const
{
    return *m_db;
}

std::shared_ptr<TapeSource> StateDatabase::tape() const
{
    return std::make_shared<StoredTape>(m_db);
}

StateDatabase::Read StateDatabase::read(RegisterState &state, Stored &stored)
{
    const auto failed = [this] { return m_db->isDamaged() ? Read::Refused : Read::Failed; };
    // The whole file would take a read of every tape; the tapes are read
    // through queries, which fail on a damaged page.
    switch (verdictOf("PRAGMA quick_check(state)")) {
    case Verdict::Sound: break;
    case Verdict::Unread: return Read::Failed;
    case Verdict::Damaged:
    case Verdict::DamageMet: return Read::Refused;
    }
    std::array<QByteArray, StateCodec::kSectionCount> sections = stored.sections;
    std::optional<RegisterState> changed;
    SqliteStatement read(*m_db, "SELECT section, data, crc FROM state ORDER BY section");
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        const qint64 section = read.integer(0);
        if (section < 0 || section >= StateCodec::kSectionCount)
            return Read::Refused;
        const QByteArray data = read.blob(1);
        if (data == sections[size_t(section)])
            continue;
        if (!read.isInteger(2) || read.integer(2) != row_check::ofSection(section, data))
            return Read::Refused;
        if (!changed)
            changed = state;
        if (!StateCodec::decode(data, int(section), *changed))
            return Read::Refused;
        changed->changedParts &= ~StateCodec::partOf(int(section));
        sections[size_t(section)] = data;
    }
    if (step != SqliteStatement::Done)
        return failed();
    size_t fiscalCount = stored.fiscalCount;
    const Read fiscal = readFiscalMemory(state, changed, fiscalCount);
    if (fiscal != Read::Taken)
        return fiscal == Read::Failed ? failed() : fiscal;
    if (changed && !isAcceptable(*changed))
        return Read::Refused;
    // Each of these is one look-up at an end of the table; counting the rows
    // would read the whole tape.
    qint64 count = 0;
    SqliteStatement first(*m_db, "SELECT min(position) FROM control_tape");
    if (!StoredTape(m_db).lastPosition(count) || first.step() != SqliteStatement::Row)
        return failed();
    // Positions start at 1; anything else is not a tape this code wrote. A
    // row takes more than 16 bytes, so a longer tape is not in the file.
    const qint64 fileBytes = m_db->fileBytes();
    if (fileBytes < 0)
        return failed();
    if ((count > 0 && first.integer(0) != 1) || count > fileBytes / 16)
        return Read::Refused;
    if (!row_check::endsAt(*m_db, "control_tape", count))
        return failed();
    if (changed)
        state = std::move(*changed);
    stored.sections = std::move(sections);
    stored.tapeCount = size_t(count);
    stored.fiscalCount = fiscalCount;
    return Read::Taken;
}

bool StateDatabase::holds(const Stored &stored)
{
    SqliteStatement read(*m_db, "SELECT section, data FROM state");
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        const qint64 section = read.integer(0);
        if (section < 0 || section >= StateCodec::kSectionCount || read.blob(1) != stored.sections[size_t(section)])
            return false;
    }
    SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM control_tape");
    SqliteStatement lastFiscal(*m_db, "SELECT coalesce(max(position), 0) FROM fiscal_memory");
    return step == SqliteStatement::Done && last.step() == SqliteStatement::Row
        && size_t(last.integer(0)) == stored.tapeCount && lastFiscal.step() == SqliteStatement::Row
        && size_t(lastFiscal.integer(0)) == stored.fiscalCount;
}

bool StateDatabase::write(const RegisterState &state, const Stored &stored,
                          const std::array<bool, StateCodec::kSectionCount> &changed, const Printed &paper,
                          Stored &written, QString *error)
{
    bool ok = true;
    for (int section = 0; section < StateCodec::kSectionCount && ok; ++section) {
        if (!changed[size_t(section)])
            continue;
        m_writeSection->bind(1, qint64(section));
        m_writeSection->bind(2, written.sections[size_t(section)]);
        m_writeSection->bind(3, row_check::ofSection(section, written.sections[size_t(section)]));
        ok = m_writeSection->run();
    }
    const TapeLog &tape = state.tape;
    // A tape that no longer holds everything stored was cleared.
    if (ok && tape.storedCount() == 0 && stored.tapeCount > 0)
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
    if (ok && position != qint64(stored.tapeCount))
        ok = row_check::storeEnd(*m_db, "control_tape", position);
    written.tapeCount = size_t(position);
    written.fiscalCount = stored.fiscalCount;
    if (ok)
        ok = appendFiscalMemory(state.fiscalMemory, written.fiscalCount);
    if (!ok) {
        *error = m_db->lastError();
        return false;
    }
    return writePaper(paper, error);
}

bool StateDatabase::appendFiscalMemory(const std::vector<FiscalRecord> &memory, size_t &storedCount)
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

StateDatabase::Read StateDatabase::readFiscalMemory(const RegisterState &state, std::optional<RegisterState> &changed,
                                                    size_t &count)
{
    SqliteStatement last(*m_db, "SELECT coalesce(max(position), 0) FROM fiscal_memory");
    if (last.step() != SqliteStatement::Row)
        return Read::Failed;
    const qint64 stored = last.integer(0);
    if (stored < 0 || stored > limit::kFiscalRecords)
        return Read::Refused;
    if (!row_check::endsAt(*m_db, "fiscal_memory", stored))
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
        if (read.integer(0) != position || !takeFiscalRow(read, r) || !read.isInteger(7)
            || read.integer(7) != row_check::ofFiscalRow(position, r))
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

bool StateDatabase::writePaper(const Printed &paper, QString *error)
{
    return (paper.registerRoll.empty()
            || PaperTape::append(*m_db, PaperTape::Roll::Register, paper.registerRoll, error))
        && (paper.driverRoll.empty() || PaperTape::append(*m_db, PaperTape::Roll::Driver, paper.driverRoll, error));
}

} // namespace device
