#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace device {

class SqliteDatabase;

// A prepared statement, reset and used again for each row it writes or reads.
// Its failures, a damaged file among them, are told to its database.
class SqliteStatement
{
public:
    enum StepResult { Row, Done, Failed };

    SqliteStatement(const SqliteDatabase &database, const char *sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const;
    // Parameters count from 1, as in the SQL.
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QByteArray &value);
    void bind(int index, const QString &value);
    StepResult step();
    // Steps a statement without results and resets it for the next use.
    bool run();
    void reset();

    // Columns count from 0.
    qint64 integer(int column) const;
    double real(int column) const;
    QByteArray blob(int column) const;
    QString text(int column) const;
    // What the column holds: a whole number, any number, or text.
    bool isInteger(int column) const;
    bool isNumber(int column) const;
    bool isText(int column) const;

private:
    const SqliteDatabase &m_database;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace device
