/*
 * Resolves a data file's path by looking beside the program first and then in a folder given
 * relative to it. The disk is consulted on each call, and nothing is cached.
 */
#include "InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ui {

QString installedDataFile(const QString &fileName)
{
    return installedDataFile(QCoreApplication::applicationDirPath(), fileName);
}

QString installedDataFile(const QString &programFolder, const QString &fileName)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed
        = QDir::cleanPath(folder.filePath(QStringLiteral(ZELTA_DATA_DIR_FROM_PROGRAM "/") + fileName));
    return QFileInfo::exists(installed) ? installed : beside;
}

} // namespace ui
