#pragma once

#include "RegisterTypes.h"

#include <QByteArray>
#include <QString>

namespace device {

// A CRC-32 kept beside each stored row and section, so that damage the
// file's own structure does not show (a flipped bit in a value) is found
// when the row is read. Databases of earlier builds have none until they
// are given theirs; their user version says which they are.
namespace row_check {

// The database's user version once every row carries its check.
constexpr int kCheckedVersion = 1;

qint64 ofSection(qint64 section, const QByteArray &data);
qint64 ofTapeRow(qint64 position, const TapeRecord &record);
qint64 ofPaperLine(qint64 line, qint64 document, const QString &text);

} // namespace row_check

} // namespace device
