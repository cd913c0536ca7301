#pragma once

#include "RegisterState.h"
#include "StateCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace device {

class SqliteDatabase;
class SqliteStatement;
class TapeSource;

// The register's tables in one SQLite file: the state's sections, the
// control tape and the fiscal memory as append-only tables, and the paper
// rolls. Every row carries its check, and each append-only table its stored
// end; what a read finds that this code could not have written is damage.
// Transactions are the caller's.
class StateDatabase
{
public:
    enum class Read { Taken, Refused, Failed };
    // What the file holds as this process last read or wrote it.
    struct Stored
    {
        std::array<QByteArray, StateCodec::kSectionCount> sections;
        size_t tapeCount = 0;
        size_t fiscalCount = 0;
    };
    // The documents an operation printed, on each roll.
    struct Printed
    {
        std::vector<QStringList> registerRoll;
        std::vector<QStringList> driverRoll;
    };

    StateDatabase();
    ~StateDatabase();
    StateDatabase(const StateDatabase &) = delete;
    StateDatabase &operator=(const StateDatabase &) = delete;

    // Opens or creates the file and makes its tables where missing. On
    // failure *error says why, and openFoundDamage() or openWasBusy() what
    // kind of failure it was.
    bool open(const QString &path, QString *error, int busyTimeoutMs);
    // A database that cannot be written is read as it is; every write then fails.
    bool openReadOnly(const QString &path);
    void close();
    bool isOpen() const;
    bool openFoundDamage() const;
    bool openWasBusy() const;
    SqliteDatabase &sqlite() const;

    // Takes into state what differs from stored, checked as a whole before
    // anything is taken, and moves stored on to it. Refused: what the file
    // holds is damaged; Failed: it could not be read.
    Read read(RegisterState &state, Stored &stored);
    // True when the file holds what stored says.
    bool holds(const Stored &stored);
    // Writes the sections of written marked in changed, the tape's records
    // past those stored, the fiscal records past those stored and the
    // printed paper, and counts the tapes in written. False with *error.
    bool write(const RegisterState &state, const Stored &stored,
               const std::array<bool, StateCodec::kSectionCount> &changed, const Printed &paper, Stored &written,
               QString *error);
    // The control tape as stored, read from the file as it is asked for.
    std::shared_ptr<TapeSource> tape() const;

private:
    bool makeSchema(QString *error);
    // Whether every table has the columns this code writes; false, with
    // any damage noted, when one does not or they could not be read.
    // What a check of the file answers: sound; unread (a read failure,
    // noted); damaged by its answer; or damage met while it ran.
    enum class Verdict { Sound, Unread, Damaged, DamageMet };
    Verdict verdictOf(const char *check);
    bool wholeFilePassesCheck(QString *error);
    bool tablesAreAsWritten(QString *error);
    void prepareStatements();
    // Appends the records past storedCount, which it moves on.
    bool appendFiscalMemory(const std::vector<FiscalRecord> &memory, size_t &storedCount);
    // Takes what was appended to the stored fiscal memory past count into
    // changed (made from state when there is something to take).
    Read readFiscalMemory(const RegisterState &state, std::optional<RegisterState> &changed, size_t &count);
    bool writePaper(const Printed &paper, QString *error);

    std::shared_ptr<SqliteDatabase> m_db;
    std::unique_ptr<SqliteStatement> m_writeSection;
    std::unique_ptr<SqliteStatement> m_appendTape;
    std::unique_ptr<SqliteStatement> m_appendFiscal;
    bool m_openBusy = false;
    bool m_openDamaged = false;
};

} // namespace device
