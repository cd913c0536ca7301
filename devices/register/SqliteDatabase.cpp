#include "SqliteDatabase.h"

#include "SqliteStatement.h"

#include <QFile>
#include <QUrl>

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

bool SqliteDatabase::openReadOnly(const QString &path, QString *error)
{
    close();
    // Immutable: no lock or journal files are made beside it, which a
    // read-only folder would refuse.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        *error = lastError();
        close();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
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
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = lastError();
    return false;
}

bool SqliteDatabase::passesIntegrityCheck(const char *table)
{
    SqliteStatement check(*this, (QByteArray("PRAGMA quick_check(") + table + ')').constData());
    return check.step() == SqliteStatement::Row && check.text(0) == QLatin1String("ok");
}

QString SqliteDatabase::lastError() const
{
    if (!m_db)
        return QStringLiteral("нет памяти для базы данных");
    // SQLite's own texts are English; the user reads what went wrong in Russian.
    const int code = sqlite3_errcode(m_db);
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
    default: return QStringLiteral("ошибка базы данных (код %1)").arg(code);
    }
}

qint64 SqliteDatabase::dataVersion()
{
    SqliteStatement version(*this, "PRAGMA data_version");
    return version.step() == SqliteStatement::Row ? version.integer(0) : -1;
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
