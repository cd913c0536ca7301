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

// The password the bench sends to the register by default.
inline const QString DefaultPassword = QStringLiteral("30");

} // namespace bench
