#pragma once

#include <QString>

// Names and settings the whole test bench shares.
namespace bench {

// The KKM driver: its class and the files that serve it.
inline const QString DriverProgId = QStringLiteral("AddIn.Zelta45");
inline const QString DriverFileName = QStringLiteral("Zelta1C.dll");
inline const QString ServerFileName = QStringLiteral("ZeltaLS.exe");

// The main window's caption, which becomes the application title once
// start-up is over.
inline const QString MainCaption = QStringLiteral("Тест: Общий драйвер ККМ");

// The settings file installed next to the program.
QString installedSettingsPath();

// The password the bench sends to the register by default: the setting
// Defaults/Password of the settings file, "30" when it has none.
QString defaultPassword(const QString &settingsFile = installedSettingsPath());

} // namespace bench
