#pragma once

#include "RegisterTypes.h"

#include <QByteArray>
#include <QString>

namespace device {

class SqliteDatabase;

// A CRC-32 kept beside each stored row and section, so that damage the
// file's own structure does not show (a flipped bit in a value) is found
// when the row is read. Tables of earlier builds have none until they are
// given theirs.
namespace row_check {

// Checked: the table has its column of checks. Unchecked: a table of
// earlier builds, with its columns of then and no more. Damaged: neither.
enum class Table { Checked, Unchecked, Damaged };
Table tableOf(SqliteDatabase &db, const char *table);

qint64 ofSection(qint64 section, const QByteArray &data);
qint64 ofTapeRow(qint64 position, const TapeRecord &record);
qint64 ofPaperLine(qint64 line, qint64 document, const QString &text);

} // namespace row_check

} // namespace device
