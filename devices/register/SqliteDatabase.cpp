/*
 * Holds one SQLite connection, where a null pointer means closed. Opening drops a connection that
 * is already held, then sets the journal mode and syncing; a failure at either step closes again,
 * so a failed open leaves nothing half configured.
 */
#include "SqliteDatabase.h"

#include "SqliteStatement.h"

#include <QFile>

#include <sqlite3.h>

namespace device {

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, QString *error)
{
    close();
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        *error = lastError();
        // SQLite can hand back a handle even when opening fails, so it is closed too, but only
        // after its message has been read.
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    if (!exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) {
        close();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
    // The v2 close accepts statements not yet finalized: the connection lingers until the last one
    // goes.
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
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
    sqlite3_free(message);
    return false;
}

bool SqliteDatabase::passesIntegrityCheck()
{
    // If the statement cannot be prepared, the step below reports Failed and the check returns
    // false.
    SqliteStatement check(*this, "PRAGMA quick_check(1)");
    return check.step() == SqliteStatement::Row && check.text(0) == QLatin1String("ok");
}

QString SqliteDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("нет памяти для базы данных");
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
