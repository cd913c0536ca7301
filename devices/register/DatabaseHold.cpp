#include "DatabaseHold.h"

#include "SqliteDatabase.h"

namespace device {

bool DatabaseHold::enter()
{
    return m_holds++ == 0;
}

bool DatabaseHold::leave()
{
    return m_holds > 0 && --m_holds == 0;
}

bool DatabaseHold::isHeld() const
{
    return m_holds > 0;
}

bool DatabaseHold::begin(SqliteDatabase &db, QString *error)
{
    m_inTransaction = db.exec("BEGIN IMMEDIATE", error);
    return m_inTransaction;
}

bool DatabaseHold::inTransaction() const
{
    return m_inTransaction;
}

bool DatabaseHold::commit(SqliteDatabase &db, QString *error)
{
    m_inTransaction = false;
    return db.exec("COMMIT", error);
}

void DatabaseHold::rollback(SqliteDatabase &db)
{
    m_inTransaction = false;
    db.exec("ROLLBACK");
}

void DatabaseHold::dropTransaction()
{
    m_inTransaction = false;
}

QString DatabaseHold::error() const
{
    return m_error;
}

void DatabaseHold::fail(const QString &reason)
{
    m_error = reason;
}

void DatabaseHold::clearError()
{
    m_error.clear();
}

bool DatabaseHold::isFresh(qint64 dataVersion) const
{
    return dataVersion == m_dataVersion;
}

void DatabaseHold::takenIn(qint64 dataVersion)
{
    m_dataVersion = dataVersion;
}

void DatabaseHold::forget()
{
    m_dataVersion = -1;
}

} // namespace device
