#pragma once

#include "RegisterState.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>

namespace device {

class SqliteDatabase;
class SqliteStatement;

// Keeps a register's state in an SQLite database at the state file's path:
// the settings and counters as a few rows, the control tape as an
// append-only table. One save is one transaction, so a crash leaves the state
// before the operation or after it. A database that fails its checks is
// renamed aside, never overwritten; a state file of the earlier format found
// there is imported once and kept beside it under another name.
class RegisterStorage
{
public:
    enum class LoadStatus { Loaded, Missing, Imported, SetAside };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Missing;
        QString setAsidePath; // where a damaged file went
        QString importedPath; // where an imported state file of the earlier format went
    };

    explicit RegisterStorage(const QString &filePath);
    ~RegisterStorage();
    RegisterStorage(const RegisterStorage &) = delete;
    RegisterStorage &operator=(const RegisterStorage &) = delete;

    QString filePath() const;
    // Stores what changed since the last save and marks the tape stored.
    bool save(RegisterState &state, QString *error);
    // Reads everything but the tape, which stays in the database.
    LoadResult load(RegisterState &state);

    // The single-file format of earlier builds, read for the import.
    static QByteArray serialize(const RegisterState &state);
    // False when the data is not a complete state of a known format.
    static bool deserialize(const QByteArray &data, RegisterState &state);

private:
    static constexpr int kSectionCount = 6;

    bool open(const QString &path, QString *error);
    bool readSections(RegisterState &state);
    bool write(RegisterState &state, QString *error);
    LoadResult import(RegisterState &state);
    QString setAside();

    QString m_filePath;
    std::shared_ptr<SqliteDatabase> m_db;
    std::unique_ptr<SqliteStatement> m_writeSection;
    std::unique_ptr<SqliteStatement> m_appendTape;
    std::array<QByteArray, kSectionCount> m_saved;
};

} // namespace device
