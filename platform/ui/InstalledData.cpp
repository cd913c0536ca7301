/*
 * Finds files by testing a fixed order of folders, the first hit winning. The short overloads
 * supply the running program's folder, and the current one where needed; the long ones work only
 * on the folders they are given.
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
    // cleanPath folds any ".." of the relative part, so the result reads as a plain path.
    const QString installed
        = QDir::cleanPath(folder.filePath(QStringLiteral(ZELTA_DATA_DIR_FROM_PROGRAM "/") + fileName));
    return QFileInfo::exists(installed) ? installed : beside;
}

QString serverFileFolder(const QString &fileName)
{
    return serverFileFolder(QDir::currentPath(), QCoreApplication::applicationDirPath(), fileName);
}

QString serverFileFolder(const QString &currentFolder, const QString &programFolder, const QString &fileName)
{
    // Tested first: a file in the current folder wins over the same name beside the program.
    if (QFileInfo::exists(QDir(currentFolder).filePath(fileName)))
        return {};
    const QDir program(programFolder);
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(ZELTA_LIBDIR_FROM_PROGRAM)));
    // The program's own folder comes before the library folder.
    for (const QString &folder : {program.path(), installed}) {
        if (QFileInfo::exists(QDir(folder).filePath(fileName)))
            return folder;
    }
    return {};
}

} // namespace ui
