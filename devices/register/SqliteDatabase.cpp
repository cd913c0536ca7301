#include "SqliteDatabase.h"

#include "SqliteStatement.h"

#include "text/FileSizeLimit.h"
#include "text/PrivateFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>

namespace device {

SqliteDatabase::SqliteDatabase() = default;

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, QString *error, int busyTimeoutMs)
{
    platform::failWritesPastFileSizeLimit();
    close();
    // The register's passwords are in it: its owner's only, as are the
    // journal files SQLite makes beside it with its rights.
    platform::createPrivateFile(path);
    m_lastFailure = SQLITE_OK;
    m_damaged = false;
    const int opened
        = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        note(opened);
        *error = lastError();
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // Turning a new file to WAL takes the file's lock; SQLite does not wait
    // for it there, so a file another process is making is waited for here.
    // A mode that did not change is a failure, not a file to use as it is.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        SqliteStatement mode(*this, "PRAGMA journal_mode=WAL");
        const SqliteStatement::StepResult step = mode.step();
        if (step == SqliteStatement::Row && mode.text(0) == QLatin1String("wal"))
            break;
        // A mode left as it was is another connection's lock too.
        const bool busy = step == SqliteStatement::Row || lastFailureIsBusy();
        if (!busy || waited.elapsed() >= busyTimeoutMs) {
            if (step != SqliteStatement::Failed)
                note(SQLITE_BUSY);
            mode.reset();
            *error = lastError();
            close();
            return false;
        }
        QThread::msleep(5);
    }
    if (!exec("PRAGMA synchronous=FULL", error)) {
        close();
        return false;
    }
    return true;
}

bool SqliteDatabase::openReadOnly(const QString &path, QString *error)
{
    close();
    m_lastFailure = SQLITE_OK;
    m_damaged = false;
    // Immutable: no lock or journal files are made beside it, which a
    // read-only folder would refuse.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    const int opened = sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (opened != SQLITE_OK) {
        note(opened);
        *error = lastError();
        close();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
    m_kept.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool SqliteDatabase::isOpen() const
{
    return m_db != nullptr;
}

sqlite3 *SqliteDatabase::handle() const
{
    return m_db;
}

bool SqliteDatabase::exec(const char *sql, QString *error)
{
    bool done = false;
    if (std::strchr(sql, ';')) {
        const int result = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        done = result == SQLITE_OK;
        if (!done)
            note(result);
    } else {
        SqliteStatement &statement = kept(sql);
        SqliteStatement::StepResult step = SqliteStatement::Failed;
        while ((step = statement.step()) == SqliteStatement::Row) { }
        statement.reset();
        done = step == SqliteStatement::Done;
    }
    if (!done && error)
        *error = lastError();
    return done;
}

SqliteStatement &SqliteDatabase::kept(const QByteArray &sql)
{
    std::shared_ptr<SqliteStatement> &statement = m_kept[sql];
    // One that failed to prepare (a busy or damaged file) is tried again.
    if (!statement || !statement->isValid())
        statement = std::make_shared<SqliteStatement>(*this, sql.constData());
    return *statement;
}

bool SqliteDatabase::passesIntegrityCheck(const char *table)
{
    SqliteStatement check(*this, (QByteArray("PRAGMA quick_check(") + table + ')').constData());
    return check.step() == SqliteStatement::Row && check.text(0) == QLatin1String("ok");
}

void SqliteDatabase::note(int resultCode) const
{
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_ROW || primary == SQLITE_DONE)
        return;
    m_lastFailure = primary;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        m_damaged = true;
}

void SqliteDatabase::noteDamage() const
{
    note(SQLITE_CORRUPT);
}

int SqliteDatabase::lastFailure() const
{
    return m_lastFailure;
}

bool SqliteDatabase::lastFailureIsBusy() const
{
    return m_lastFailure == SQLITE_BUSY || m_lastFailure == SQLITE_LOCKED;
}

bool SqliteDatabase::isDamaged() const
{
    return m_damaged;
}

QString SqliteDatabase::lastError() const
{
    if (!m_db && m_lastFailure == SQLITE_OK)
        return QStringLiteral("нет памяти для базы данных");
    // SQLite's own texts are English; the user reads what went wrong in Russian.
    const int code = m_lastFailure != SQLITE_OK ? m_lastFailure : sqlite3_errcode(m_db) & 0xff;
    switch (code) {
    case SQLITE_FULL: return QStringLiteral("на диске нет места");
    case SQLITE_READONLY: return QStringLiteral("файл или папка доступны только для чтения");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("нет прав на запись");
    case SQLITE_CANTOPEN: return QStringLiteral("файл не удаётся открыть или создать");
    case SQLITE_IOERR: return QStringLiteral("ошибка чтения или записи диска");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("устройство занято другой программой");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("файл повреждён");
    case SQLITE_NOMEM: return QStringLiteral("не хватает памяти");
    case SQLITE_CONSTRAINT: return QStringLiteral("записи в файле не согласуются с состоянием устройства");
    default: return QStringLiteral("ошибка базы данных (код %1)").arg(code);
    }
}

qint64 SqliteDatabase::fileBytes()
{
    SqliteStatement pages(*this, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    return pages.step() == SqliteStatement::Row ? pages.integer(0) : -1;
}

qint64 SqliteDatabase::dataVersion()
{
    SqliteStatement &version = kept("PRAGMA data_version");
    const qint64 number = version.step() == SqliteStatement::Row ? version.integer(0) : -1;
    version.reset();
    return number;
}

bool SqliteDatabase::hasMoved() const
{
    int moved = 0;
    return m_db && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool SqliteDatabase::looksLikeDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // SQLite takes an empty file for an empty database, as a first start killed early leaves it.
    return file.size() == 0 || file.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace device
