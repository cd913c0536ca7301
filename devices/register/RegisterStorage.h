#pragma once

#include "DatabaseHold.h"
#include "RegisterState.h"
#include "StateDatabase.h"

#include <QString>

#include <optional>

namespace device {

class SqliteDatabase;

// Keeps a register's state in its database (StateDatabase) at the state
// file's path. One save is one transaction, so a crash leaves the state
// before the operation or after it. A database that fails its checks is
// renamed aside with its journal files, never overwritten, and so is one
// found damaged later, on any read or write. Several processes share one
// database (DatabaseHold): an operation holds it from before it reads the
// state until its save, and first takes in what the others changed; a save
// never writes over a state it did not read.
class RegisterStorage
{
public:
    // Unreadable: another program held the database past the wait, or it
    // could not be opened or read (no rights, a disk error); nothing was
    // read, the file stays where it is, and the next hold takes the state
    // in; error says why. Only proven damage sets a file aside.
    enum class LoadStatus { Loaded, Missing, SetAside, Unreadable };
    struct LoadResult
    {
        LoadStatus status = LoadStatus::Missing;
        QString setAsidePath; // where a damaged file went
        QString error;        // in Russian, naming the file
    };

    explicit RegisterStorage(const QString &filePath);
    ~RegisterStorage();
    RegisterStorage(const RegisterStorage &) = delete;
    RegisterStorage &operator=(const RegisterStorage &) = delete;

    QString filePath() const;
    using Printed = StateDatabase::Printed;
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
    // after taking into state what other processes stored. Holds nest. False
    // when it could not (another program held it past the wait, the file is
    // damaged): every save then fails with holdError(), which names the
    // file, until the release.
    bool hold(RegisterState &state);
    void release();
    QString holdError() const;
    // Takes into state what other processes stored; cheap when nothing
    // changed. False when what it found was damaged (see takeDamage()).
    bool sync(RegisterState &state);
    // How long a hold or a save waits for another program's operation.
    void setBusyTimeout(int milliseconds);

    // A hold, a sync, a save or a read of a tape that met a damaged database
    // or a stored state that load() would refuse sets the database aside
    // as load() does; the caller, holding nothing it can trust, starts
    // afresh. Returns that once.
    std::optional<LoadResult> takeDamage();
    // Sets the database aside as damaged, for damage met by another reader
    // of it (the paper's).
    void setAsideAsDamaged();
    // After a read through the database failed: sets it aside when what
    // failed was damage (see takeDamage()), and says so.
    bool noteDamage();
    // Why the last read or write of the database failed, naming the file.
    QString lastError() const;

private:
    using Read = StateDatabase::Read;

    bool open(QString *error);
    bool openReadOnly();
    void closeDatabase();
    SqliteDatabase &db() const;
    // Opens the database, making it and its folder where missing.
    bool openFile(QString *error);
    // Takes in the sections and the tape length as stored, checked as a
    // whole before anything is taken: Refused for what load() would set aside.
    Read refresh(RegisterState &state);
    // In the held transaction: takes in what another program stored since;
    // false when the hold is lost (holdError() says why).
    bool takeIn(RegisterState &state);
    // Lets go of a file that another program set aside or removed.
    bool dropMovedFile();
    bool write(RegisterState &state, const Printed &paper, QString *error, bool durable = true);
    // Journal files left without their database by a kill while it was set
    // aside go after it.
    void setAsideOrphanedJournal();
    QString setAside();
    QString saveError(const QString &reason) const;

    QString m_filePath;
    StateDatabase m_database;
    DatabaseHold m_hold;
    StateDatabase::Stored m_stored;
    int m_busyTimeoutMs;
    std::optional<LoadResult> m_damage;
};

} // namespace device
