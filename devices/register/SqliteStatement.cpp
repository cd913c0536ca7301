#include "SqliteStatement.h"

#include "SqliteDatabase.h"

#include <sqlite3.h>

namespace device {

SqliteStatement::SqliteStatement(const SqliteDatabase &database, const char *sql)
    : m_database(database)
{
    const int prepared = sqlite3_prepare_v2(database.handle(), sql, -1, &m_statement, nullptr);
    if (prepared != SQLITE_OK) {
        m_database.note(prepared);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::isValid() const
{
    return m_statement != nullptr;
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QByteArray &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's array may be gone before the
    // step.
    sqlite3_bind_blob(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const QString &value)
{
    const QByteArray text = value.toUtf8();
    sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

SqliteStatement::StepResult SqliteStatement::step()
{
    if (!m_statement)
        return Failed;
    const int result = sqlite3_step(m_statement);
    switch (result) {
    case SQLITE_ROW: return Row;
    case SQLITE_DONE: return Done;
    default: m_database.note(result); return Failed;
    }
}

bool SqliteStatement::run()
{
    // The outcome is kept before the reset, which also clears the bindings: a parameter not bound
    // again is NULL next time.
    const bool done = step() == Done;
    reset();
    return done;
}

void SqliteStatement::reset()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QByteArray SqliteStatement::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_statement, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column));
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, since the fetch may convert the value and so change
    // the byte count.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

bool SqliteStatement::isInteger(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

bool SqliteStatement::isNumber(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

bool SqliteStatement::isText(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_TEXT;
}

} // namespace device
