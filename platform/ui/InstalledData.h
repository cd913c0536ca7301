#pragma once

#include <QString>

namespace ui {

// A data file the suite installs (a default settings file): the one next to
// the program when there is one (a build folder, a copied program), else the
// one in the installed data folder. When neither exists, the path next to
// the program, so that a missing file reads as built-in defaults.
QString installedDataFile(const QString &fileName);
QString installedDataFile(const QString &programFolder, const QString &fileName);

} // namespace ui
