/*
 * Loads the wizard's preset passwords and operator numbers from the Registrar group of an INI
 * file, with a default for a missing key.
 */
#include "Settings.h"

#include "ui/InstalledData.h"

#include <QSettings>

QString NalvisSettings::defaultPath()
{
    return ui::installedDataFile(QStringLiteral("Nalvis.ini"));
}

NalvisSettings NalvisSettings::load(const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Registrar"));
    NalvisSettings settings;
    settings.systemAdministratorPassword
        = file.value(QStringLiteral("SystemAdministratorPassword"), QStringLiteral("00000030")).toString();
    settings.inspectorPassword
        = file.value(QStringLiteral("TaxInspectorPassword"), QStringLiteral("00000000")).toString();
    // toInt gives 0 for a value that is present but not a number; the default stands in for a
    // missing key.
    settings.administratorNumber = file.value(QStringLiteral("AdministratorOperator"), 29).toInt();
    settings.systemAdministratorNumber = file.value(QStringLiteral("SystemAdministratorOperator"), 30).toInt();
    return settings;
}
