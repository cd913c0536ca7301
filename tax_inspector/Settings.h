#pragma once

#include <QString>

// The register's factory values that the wizard offers, read from the
// settings file installed with the program.
struct NalvisSettings
{
    QString systemAdministratorPassword; // eight digits, leading zeros
    QString inspectorPassword;           // eight digits, leading zeros
    int administratorNumber = 0;
    int systemAdministratorNumber = 0;

    // The file next to the executable or in the installed data folder.
    static QString defaultPath();
    // Values missing from the file (or a missing file) keep the factory ones.
    static NalvisSettings load(const QString &path);
};
