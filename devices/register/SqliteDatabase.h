#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

namespace device {

class SqliteStatement;

// One SQLite database file, opened in WAL mode with every commit synced: a
// kill or a power cut keeps every committed transaction and nothing of one
// that was not committed.
class SqliteDatabase
{
public:
    // How long a write waits for another connection's transaction by default:
    // long enough for another program's operation on the same device.
    static constexpr int kBusyTimeoutMs = 15000;

    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens or creates the file. On failure returns false with the reason in *error.
    bool open(const QString &path, QString *error, int busyTimeoutMs = kBusyTimeoutMs);
    // Opens a file that cannot be written (a read-only folder or disk) for
    // reading only; every write then fails as read-only.
    bool openReadOnly(const QString &path, QString *error);
    void close();
    bool isOpen() const;
    sqlite3 *handle() const;

    // Runs statements without results; false with the reason in *error.
    // One statement is prepared once and kept (see kept()); a script of
    // several runs as it is.
    bool exec(const char *sql, QString *error = nullptr);
    // A statement run at every operation, prepared at its first use and
    // kept until the file is closed. The caller resets it before it returns
    // and keeps no reference to it.
    SqliteStatement &kept(const QByteArray &sql);
    // True when SQLite finds the structure of the table sound.
    bool passesIntegrityCheck(const char *table);
    // What went wrong last, in Russian.
    QString lastError() const;
    // The primary SQLite result code of the last failure.
    int lastFailure() const;
    // True for a failure that another connection's transaction caused.
    bool lastFailureIsBusy() const;
    // True once any statement met a damaged file (SQLITE_CORRUPT or
    // SQLITE_NOTADB), whatever it did next: a damaged page is never read as
    // if it were empty.
    bool isDamaged() const;
    // For damage found in what a statement read: a row this code could not have written.
    void noteDamage() const;
    // Takes in the result of a call on this database; statements report theirs here.
    void note(int resultCode) const;
    // The size of the database in its pages, as SQLite counts them; -1 when
    // it cannot be read.
    qint64 fileBytes();
    // Changes whenever another connection commits to the file.
    qint64 dataVersion();
    // True when the file at the path opened is no longer this one: renamed
    // aside or removed by another program.
    bool hasMoved() const;

    // True for a file that starts as every SQLite database does, or is empty.
    static bool looksLikeDatabase(const QString &path);

private:
    sqlite3 *m_db = nullptr;
    QHash<QByteArray, std::shared_ptr<SqliteStatement>> m_kept;
    mutable int m_lastFailure = 0;
    mutable bool m_damaged = false;
};

} // namespace device
