#include "PaperTape.h"

#include "RowCheck.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include "text/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace device {

namespace {

QByteArray sql(const char *text, PaperTape::Roll roll)
{
    return QByteArray(text).replace("paper", roll == PaperTape::Roll::Register ? "paper" : "driver_paper");
}

const char *tableName(PaperTape::Roll roll)
{
    return roll == PaperTape::Roll::Register ? "paper" : "driver_paper";
}

} // namespace

PaperTape::PaperTape(const QString &databasePath, Roll roll)
    : m_filePath(databasePath)
    , m_roll(roll)
{
}

PaperTape::~PaperTape() = default;

QString PaperTape::filePath() const
{
    return m_filePath;
}

bool PaperTape::open(bool create) const
{
    if (m_db && m_db->hasMoved())
        m_db.reset();
    if (m_db)
        return true;
    if (create)
        platform::makePrivateFolder(QFileInfo(m_filePath).absolutePath());
    else if (!QFile::exists(m_filePath) || !SqliteDatabase::looksLikeDatabase(m_filePath))
        return false;
    auto db = std::make_unique<SqliteDatabase>();
    QString error;
    const bool writable = db->open(m_filePath, &error)
        && db->exec(sql("CREATE TABLE IF NOT EXISTS paper(line INTEGER PRIMARY KEY, document INTEGER NOT NULL,"
                        " text TEXT NOT NULL, crc INTEGER)",
                        m_roll)
                        .constData(),
                    &error)
        && db->exec(row_check::kEndsSchema, &error);
    // A roll in a folder that cannot be written is read as it is, as the
    // register reads its state there.
    if (!writable && (create || db->lastFailureIsBusy() || db->isDamaged() || !db->openReadOnly(m_filePath, &error)))
        return false;
    // A roll with other columns than these, its checks missing among them,
    // is damage.
    if (row_check::tableOf(*db, tableName(m_roll)) == row_check::Table::Damaged)
        db->noteDamage();
    m_db = std::move(db);
    return true;
}

bool PaperTape::print(const QStringList &lines) const
{
    QString error;
    if (!open(true) || !m_db->exec("BEGIN IMMEDIATE"))
        return false;
    if (append(*m_db, m_roll, {lines}, &error) && m_db->exec("COMMIT"))
        return true;
    m_db->exec("ROLLBACK");
    return false;
}

bool PaperTape::append(SqliteDatabase &db, Roll roll, const std::vector<QStringList> &documents, QString *error)
{
    SqliteStatement &last = db.kept(sql("SELECT line, document FROM paper ORDER BY line DESC LIMIT 1", roll));
    const SqliteStatement::StepResult step = last.step();
    qint64 line = step == SqliteStatement::Row ? last.integer(0) : 0;
    qint64 document = step == SqliteStatement::Row ? last.integer(1) : 0;
    last.reset();
    bool ok = step != SqliteStatement::Failed;
    SqliteStatement &insert = db.kept(sql("INSERT INTO paper(line, document, text, crc) VALUES(?1, ?2, ?3, ?4)", roll));
    for (auto printed = documents.begin(); ok && printed != documents.end(); ++printed) {
        ++document;
        for (auto text = printed->begin(); ok && text != printed->end(); ++text) {
            insert.bind(1, ++line);
            insert.bind(2, document);
            insert.bind(3, *text);
            insert.bind(4, row_check::ofPaperLine(line, document, *text));
            ok = insert.run();
        }
    }
    ok = ok && row_check::storeEnd(db, tableName(roll), line);
    if (!ok)
        *error = db.lastError();
    return ok;
}

bool PaperTape::isPrinted(const SqliteStatement &row) const
{
    return row.isInteger(0) && row.isInteger(1) && row.isText(2) && row.isInteger(3)
        && row.integer(3) == row_check::ofPaperLine(row.integer(0), row.integer(1), row.text(2));
}

QString PaperTape::contents() const
{
    const QStringList all = lines(0, lineCount());
    return all.isEmpty() ? QString() : all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

qint64 PaperTape::lineCount() const
{
    if (!open(false))
        return 0;
    // The last line read whole, its check included: a damaged key there
    // would cut the roll or lengthen it.
    SqliteStatement last(
        *m_db, sql("SELECT line, document, text, crc FROM paper ORDER BY line DESC LIMIT 1", m_roll).constData());
    const SqliteStatement::StepResult step = last.step();
    if (step == SqliteStatement::Failed)
        return 0;
    // No line at all is right only where none was ever printed: a roll whose
    // table was lost or emptied by damage reads as no lines too.
    if (step == SqliteStatement::Done) {
        row_check::endsAt(*m_db, tableName(m_roll), 0);
        return 0;
    }
    const qint64 fileBytes = m_db->fileBytes();
    if (fileBytes < 0)
        return 0;
    if (!isPrinted(last) || last.integer(0) > fileBytes / 8) {
        m_db->noteDamage();
        return 0;
    }
    if (!row_check::endsAt(*m_db, tableName(m_roll), last.integer(0)))
        return 0;
    return last.integer(0);
}

QStringList PaperTape::lines(qint64 first, qint64 count) const
{
    if (first < 0 || count <= 0 || !open(false))
        return {};
    SqliteStatement read(
        *m_db,
        sql("SELECT line, document, text, crc FROM paper WHERE line > ?1 AND line <= ?2 ORDER BY line", m_roll)
            .constData());
    const qint64 last = std::min(first + count, lineCount());
    read.bind(1, first);
    read.bind(2, last);
    QStringList lines;
    qint64 previous = first;
    SqliteStatement::StepResult step = SqliteStatement::Failed;
    while ((step = read.step()) == SqliteStatement::Row) {
        // Every line of the roll is there, in its place, as printed: else
        // the file is damaged, and what was read stops before the damage.
        if (read.integer(0) != previous + 1 || !isPrinted(read)) {
            m_db->noteDamage();
            break;
        }
        lines << read.text(2);
        ++previous;
    }
    if (step == SqliteStatement::Done && previous < last)
        m_db->noteDamage();
    return lines;
}

bool PaperTape::clear() const
{
    if (!open(true) || !m_db->exec("BEGIN IMMEDIATE"))
        return false;
    if (m_db->exec(sql("DELETE FROM paper", m_roll).constData()) && row_check::storeEnd(*m_db, tableName(m_roll), 0)
        && m_db->exec("COMMIT"))
        return true;
    m_db->exec("ROLLBACK");
    return false;
}

void PaperTape::closeFile()
{
    m_db.reset();
}

bool PaperTape::damaged() const
{
    return m_db && m_db->isDamaged();
}

} // namespace device
