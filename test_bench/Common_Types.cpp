/*
 * Finds the installed settings file and reads the default register password from it, opening the
 * file afresh on each call.
 */
#include "Common_Types.h"

#include "ui/InstalledData.h"

#include <QSettings>

namespace bench {

QString installedSettingsPath()
{
    return ui::installedDataFile(QStringLiteral("Zelta_T.ini"));
}

QString defaultPassword(const QString &settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return settings.value(QStringLiteral("Defaults/Password"), QStringLiteral("30")).toString();
}

} // namespace bench
