#pragma once

#include <QByteArray>
#include <QString>

// The state files of the emulated devices: written atomically (a crash
// leaves the old file or the new one, never half of each), and a file that
// cannot be read is renamed aside, never overwritten, so nothing is lost.
namespace device {

// Writes data to path, creating its folder. On failure returns false with
// the reason in *error. The data goes to "<path>.saving-<process id>" first
// and replaces the file when it is whole on disk.
bool writeStateFile(const QString &path, const QByteArray &data, QString *error);

// Removes what writers of path that were killed mid-write left beside it.
void removeLeftoverSavingFiles(const QString &path);

// Renames a damaged file to "<path>.damaged-<time>"; returns the new path,
// or an empty string when the file could not be moved.
QString setDamagedFileAside(const QString &path);

} // namespace device
