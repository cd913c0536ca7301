#pragma once

#include <QByteArray>
#include <QString>

// Files of the emulated devices besides their databases: copies kept for
// the user, and the list of logical devices.
namespace device {

// Writes data to path whole, through a file saved beside it and put in its
// place when complete on disk: a crash leaves the old file or the new one.
// On failure returns false with the reason in Russian in *error.
bool saveWholeFile(const QString &path, const QByteArray &data, QString *error);

// Renames a damaged file to "<path>.damaged-<time>"; returns the new path,
// or an empty string when the file could not be moved.
QString setDamagedFileAside(const QString &path);

// The <time> in the names of files set aside: local time to the millisecond.
QString fileTimeStamp();

// Moves a database with the files SQLite keeps beside it (its write-ahead
// log and its index), those that exist, from one path to another as one:
// on a failure the files moved go back and false is returned. *anyMoved
// (when given) tells whether there was a file to move.
bool moveDatabaseFiles(const QString &from, const QString &to, bool *anyMoved = nullptr);

// Removes a database with the files SQLite keeps beside it.
void removeDatabaseFiles(const QString &path);

} // namespace device
