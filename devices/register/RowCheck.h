#pragma once

#include "RegisterTypes.h"

#include <QByteArray>
#include <QString>

namespace device {

class SqliteDatabase;

// A CRC-32 kept beside each stored row and section, so that damage the
// file's own structure does not show (a flipped bit in a value) is found
// when the row is read.
namespace row_check {

// Checked: the table has the columns this code writes, its checks included.
// Damaged: any others, or none. Unread: its columns could not be read (a disk
// error), which proves nothing.
enum class Table { Checked, Damaged, Unread };
Table tableOf(SqliteDatabase &db, const char *table);

// The last key of an append-only table (the tape, fiscal memory, a paper roll), kept with
// its check in a table of its own, so that a table cut short at its end is
// damage rather than a shorter tape.
constexpr const char *kEndsSchema
    = "CREATE TABLE IF NOT EXISTS table_ends(name TEXT PRIMARY KEY, last INTEGER NOT NULL, crc INTEGER NOT NULL)";
bool storeEnd(SqliteDatabase &db, const char *table, qint64 last);
// Whether the table ends at last as stored: a table with no rows and no end
// stored does too. False, with the damage noted, when it does not.
bool endsAt(SqliteDatabase &db, const char *table, qint64 last);

qint64 ofSection(qint64 section, const QByteArray &data);
qint64 ofTapeRow(qint64 position, const TapeRecord &record);
qint64 ofFiscalRow(qint64 position, const FiscalRecord &record);
qint64 ofPaperLine(qint64 line, qint64 document, const QString &text);

} // namespace row_check

} // namespace device
