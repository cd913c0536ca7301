#include "PaperTape.h"

#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace device {

namespace {

QByteArray sql(const char *text, PaperTape::Roll roll)
{
    return QByteArray(text).replace("paper", roll == PaperTape::Roll::Register ? "paper" : "driver_paper");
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
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    else if (!QFile::exists(m_filePath) || !SqliteDatabase::looksLikeDatabase(m_filePath))
        return false;
    auto db = std::make_unique<SqliteDatabase>();
    QString error;
    const bool writable = db->open(m_filePath, &error)
        && db->exec(sql("CREATE TABLE IF NOT EXISTS paper(line INTEGER PRIMARY KEY, document INTEGER NOT NULL,"
                        " text TEXT NOT NULL)",
                        m_roll)
                        .constData(),
                    &error)
        && db->exec("CREATE TABLE IF NOT EXISTS imported_files(name TEXT PRIMARY KEY)", &error);
    // A roll in a folder that cannot be written is read as it is, as the
    // register reads its state there.
    if (!writable && (create || db->lastFailureIsBusy() || db->isDamaged() || !db->openReadOnly(m_filePath, &error)))
        return false;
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
    SqliteStatement &insert = db.kept(sql("INSERT INTO paper(line, document, text) VALUES(?1, ?2, ?3)", roll));
    for (auto printed = documents.begin(); ok && printed != documents.end(); ++printed) {
        ++document;
        for (auto text = printed->begin(); ok && text != printed->end(); ++text) {
            insert.bind(1, ++line);
            insert.bind(2, document);
            insert.bind(3, *text);
            ok = insert.run();
        }
    }
    if (!ok)
        *error = db.lastError();
    return ok;
}

bool PaperTape::importText(SqliteDatabase &db, Roll roll, const QString &textFile, QString *error)
{
    if (!QFile::exists(textFile))
        return true;
    const QString name = QFileInfo(textFile).fileName();
    SqliteStatement done(db, "SELECT 1 FROM imported_files WHERE name = ?1");
    done.bind(1, name);
    if (done.step() != SqliteStatement::Row) {
        QFile file(textFile);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("не удаётся прочитать %1").arg(QDir::toNativeSeparators(textFile));
            return false;
        }
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (lines.last().isEmpty())
            lines.removeLast();
        SqliteStatement mark(db, "INSERT INTO imported_files(name) VALUES(?1)");
        mark.bind(1, name);
        const bool imported = db.exec("BEGIN IMMEDIATE", error) && append(db, roll, {lines}, error) && mark.run()
            && db.exec("COMMIT", error);
        if (!imported) {
            db.exec("ROLLBACK");
            return false;
        }
    }
    QFile::rename(textFile,
                  textFile + QStringLiteral(".imported-")
                      + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
    return true;
}

bool PaperTape::importText(const QString &textFile, QString *error) const
{
    return !QFile::exists(textFile) || (open(true) && importText(*m_db, m_roll, textFile, error));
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
    SqliteStatement last(*m_db, sql("SELECT max(line) FROM paper", m_roll).constData());
    return last.step() == SqliteStatement::Row ? last.integer(0) : 0;
}

QStringList PaperTape::lines(qint64 first, qint64 count) const
{
    if (first < 0 || count <= 0 || !open(false))
        return {};
    SqliteStatement read(
        *m_db, sql("SELECT text FROM paper WHERE line > ?1 AND line <= ?2 ORDER BY line", m_roll).constData());
    read.bind(1, first);
    read.bind(2, first + count);
    QStringList lines;
    while (read.step() == SqliteStatement::Row)
        lines << read.text(0);
    return lines;
}

bool PaperTape::clear() const
{
    return open(true) && m_db->exec(sql("DELETE FROM paper", m_roll).constData());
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
