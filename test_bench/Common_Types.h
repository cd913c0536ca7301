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

// Kinds of record written to RecordType before BeginAdd or SetRecord.
namespace record {
constexpr int Goods = 0;
constexpr int Order = 1;
constexpr int Route = 2;
} // namespace record

// Kinds of report written to ReportType: the fiscal reports, the control
// tape (decoded or as a dump), and the record tables read with GetRecord.
namespace report {
constexpr int ShortByDates = 3;
constexpr int ShortBySessions = 4;
constexpr int FullByDates = 5;
constexpr int FullBySessions = 6;
constexpr int WholeTape = 12;
constexpr int OneCheck = 13;
constexpr int WholeTapeDump = 14;
constexpr int OneCheckDump = 15;
constexpr int Goods = 16;
constexpr int Order = 17;
constexpr int Route = 18;
} // namespace report

// The settings file installed next to the program or in the data folder.
QString installedSettingsPath();

// The password the bench sends to the register by default: the setting
// Defaults/Password of the settings file, "30" when it has none.
QString defaultPassword(const QString &settingsFile = installedSettingsPath());

} // namespace bench
