#pragma once

#include <QString>

struct sqlite3;

namespace device {

// One SQLite database file, opened in WAL mode with every commit synced: a
// kill or a power cut keeps every committed transaction and nothing of one
// that was not committed.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens or creates the file. On failure returns false with the reason in *error.
    bool open(const QString &path, QString *error);
    // Opens a file that cannot be written (a read-only folder or disk) for
    // reading only; every write then fails as read-only.
    bool openReadOnly(const QString &path, QString *error);
    void close();
    bool isOpen() const;
    sqlite3 *handle() const;

    // Runs statements without results; false with the reason in *error.
    bool exec(const char *sql, QString *error = nullptr);
    // True when SQLite finds the structure of the table sound.
    bool passesIntegrityCheck(const char *table);
    // What went wrong last, in Russian.
    QString lastError() const;
    // Changes whenever another connection commits to the file.
    qint64 dataVersion();

    // True for a file that starts as every SQLite database does, or is empty.
    static bool looksLikeDatabase(const QString &path);

private:
    sqlite3 *m_db = nullptr;
};

} // namespace device
