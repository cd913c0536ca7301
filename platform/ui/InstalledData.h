#pragma once

#include <QString>

namespace ui {

// A data file the suite installs (a default settings file): the one next to
// the program when there is one (a build folder, a copied program), else the
// one in the installed data folder. When neither exists, the path next to
// the program, so that a missing file reads as built-in defaults.
QString installedDataFile(const QString &fileName);
QString installedDataFile(const QString &programFolder, const QString &fileName);

// The folder a registration dialog opens in for a server file: empty (the
// current folder) when the file is there, else the folder of the installed
// stand-in servers when it holds the file (beside the program in a build
// folder, the suite's library folder in an installation), else empty.
QString serverFileFolder(const QString &fileName);
QString serverFileFolder(const QString &currentFolder, const QString &programFolder, const QString &fileName);

} // namespace ui
