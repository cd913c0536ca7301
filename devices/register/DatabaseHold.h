#pragma once

#include <QString>

namespace device {

class SqliteDatabase;

// One process's hold on a database it shares with other processes: holds
// nest into one write transaction, taken with the first hold and committed
// with the last release, and the data version last taken in says whether
// another process has committed since, at the cost of one pragma.
class DatabaseHold
{
public:
    // Counts a hold in; true for the first, which the caller then takes.
    bool enter();
    // Counts a hold out; true for the last.
    bool leave();
    bool isHeld() const;

    // The write transaction, waiting for another program's as long as the
    // database's busy timeout says.
    bool begin(SqliteDatabase &db, QString *error = nullptr);
    bool inTransaction() const;
    bool commit(SqliteDatabase &db, QString *error = nullptr);
    void rollback(SqliteDatabase &db);
    // The database was closed under the hold: no transaction is left.
    void dropTransaction();

    // Why the held database cannot be written; empty while it can.
    QString error() const;
    void fail(const QString &reason);
    void clearError();

    // True when no other connection has committed since takenIn(): the
    // database's data version is still the one taken in.
    bool isFresh(qint64 dataVersion) const;
    void takenIn(qint64 dataVersion);
    // Makes the next freshness check take everything in.
    void forget();

private:
    int m_holds = 0;
    bool m_inTransaction = false;
    qint64 m_dataVersion = -1;
    QString m_error;
};

} // namespace device
