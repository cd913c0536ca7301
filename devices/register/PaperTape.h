#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace device {

class SqliteDatabase;
class SqliteStatement;

// The paper the register prints on, one document after another, as the
// rows of its database: read a range of lines at a time, however long the
// tape. The register itself prints in the transaction of the operation that
// prints; print() here is for a document of its own.
class PaperTape
{
public:
    // Register: what the register prints; Driver: what a driver over it
    // prints on a tape of its own.
    enum class Roll { Register, Driver };

    // databasePath: the register's state file.
    explicit PaperTape(const QString &databasePath, Roll roll = Roll::Register);
    ~PaperTape();
    PaperTape(const PaperTape &) = delete;
    PaperTape &operator=(const PaperTape &) = delete;

    QString filePath() const;
    // Appends the lines as one printed document. Returns false when they
    // cannot be stored.
    bool print(const QStringList &lines) const;
    // The whole tape, a line after another, each ended by a newline; for
    // short tapes.
    QString contents() const;
    // How many lines have been printed.
    qint64 lineCount() const;
    // The lines at positions first .. first + count - 1, counted from 0;
    // fewer where the tape ends.
    QStringList lines(qint64 first, qint64 count) const;
    // Tears off everything printed. Returns false when it cannot be stored.
    bool clear() const;
    // Lets go of the database before its file is moved or removed; the
    // next use opens it again, as it does after another program moved it.
    void closeFile();
    // True once a read or a write here met a damaged file; what was read
    // stops before the damage, with no blank lines in its place.
    bool damaged() const;

    // Appends the documents to the roll's table in db, inside the caller's
    // transaction, numbering lines and documents on from the last printed.
    // On failure *error says why.
    static bool append(SqliteDatabase &db, Roll roll, const std::vector<QStringList> &documents, QString *error);

private:
    // False while the register has no database yet, unless create.
    bool open(bool create) const;
    // A row (line, document, text, crc) as this code printed it.
    bool isPrinted(const SqliteStatement &row) const;

    QString m_filePath;
    Roll m_roll;
    mutable std::unique_ptr<SqliteDatabase> m_db;
};

} // namespace device
