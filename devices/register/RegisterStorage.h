#pragma once

#include "RegisterState.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace device {

class SqliteDatabase;
class SqliteStatement;

// Keeps a register's state in an SQLite database at the state file's path:
// the settings and counters as a few rows, the control tape and the paper as
// append-only tables. One save is one transaction, so a crash leaves the state
// before the operation or after it. A database that fails its checks is
// renamed aside, never overwritten; a state file of the earlier format found
// there, and a paper text file, are imported once and kept beside it under
// another name. Several processes share one database: an operation holds it
// from before it reads the state until its save, and first takes in what the
// others changed.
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

    // paperFile: the paper text file of earlier builds, imported once.
    explicit RegisterStorage(const QString &filePath, const QString &paperFile = {});
    ~RegisterStorage();
    RegisterStorage(const RegisterStorage &) = delete;
    RegisterStorage &operator=(const RegisterStorage &) = delete;

    QString filePath() const;
    // The documents an operation printed, on each roll.
    struct Printed
    {
        std::vector<QStringList> registerRoll;
        std::vector<QStringList> driverRoll;
    };
    // Stores what changed since the last save and the printed documents,
    // and marks the tape stored. On failure nothing is stored, and the error
    // says in Russian what failed and where.
    // Not durable: a dry run's paper, kept through a kill but not through a
    // power cut, for it costs no sync.
    bool save(RegisterState &state, const Printed &paper, QString *error, bool durable = true);
    // Reads everything but the tapes, which stay in the database.
    LoadResult load(RegisterState &state);
    // Puts back into state what was last stored (or loaded): after a failed
    // save, the operation leaves nothing behind.
    void restore(RegisterState &state) const;
    // Takes state as what is stored, for a register that has nothing stored yet.
    void setBaseline(const RegisterState &state);

    // Holds the database for this process until the matching release(),
    // after taking into state what other processes stored. Holds nest.
    void hold(RegisterState &state);
    void release();
    // Takes into state what other processes stored; cheap when nothing changed.
    void sync(RegisterState &state);

    // The single-file format of earlier builds, read for the import.
    static QByteArray serialize(const RegisterState &state);
    // False when the data is not a complete state of a known format.
    static bool deserialize(const QByteArray &data, RegisterState &state);

private:
    static constexpr int kSectionCount = 7;

    bool open(const QString &path, QString *error);
    bool openReadOnly();
    void prepareStatements();
    void closeDatabase();
    // Opens the database, making it and its folder where missing.
    bool openFile(QString *error);
    bool readSections(RegisterState &state);
    // Takes in the sections and the tape length another process changed.
    bool refresh(RegisterState &state);
    bool write(RegisterState &state, const Printed &paper, QString *error, bool durable = true);
    bool writePaper(const Printed &paper, QString *error);
    bool importPaper(QString *error);
    LoadResult import(RegisterState &state);
    QString setAside();
    QString saveError(const QString &reason) const;

    QString m_filePath;
    QString m_paperFile;
    std::shared_ptr<SqliteDatabase> m_db;
    std::unique_ptr<SqliteStatement> m_writeSection;
    std::unique_ptr<SqliteStatement> m_appendTape;
    std::array<QByteArray, kSectionCount> m_saved;
    size_t m_storedTapeCount = 0;
    qint64 m_dataVersion = -1;
    int m_holds = 0;
    bool m_inTransaction = false;
};

} // namespace device
