/*
 * Starts the test bench: command line, Qt application, main window, secondary windows, event loop.
 * FormCreate() decides how far start-up goes: Quit ends the program at once, Refused ends it after
 * the secondary windows have been created, and otherwise the main window is shown. The dialogs,
 * binding and clock are declared before the windows that are given them, so they are destroyed
 * after them.
 */
#include "BenchVersion.h"
#include "BenchWindows.h"
#include "Clock.h"
#include "untMain.h"
#include "untObj.h"

#include "text/FileSizeLimit.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"
#include "ui/DesktopKeys.h"
#include "ui/Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    platform::failWritesPastFileSizeLimit();
    const ui::CommandLine commandLine(argc, argv,
                                      {QStringLiteral("Zelta_T"), QStringLiteral(ZELTA_T_VERSION),
                                       QStringLiteral("Тестовая программа драйвера ККМ."),
                                       QStringLiteral("к драйверу ККМ")});
    // Checked before QApplication is created, so a command line that settles the exit status ends
    // the program without one.
    if (const std::optional<int> status = commandLine.exitStatus())
        return *status;

    QApplication application(argc, argv);
    // The application title until start-up is over.
    QApplication::setApplicationName(QStringLiteral("Zelta_T"));
    ui::installRussianTranslation(application);
    ui::installDesktopKeys(application);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.zelta.TestBench"));
    ui::QtDialogs dialogs;
    SystemDriverBinding binding(commandLine.trace());
    SystemClock clock;

    TfrmMain frmMain(binding, dialogs);
    const TfrmMain::StartUp startUp = frmMain.FormCreate();
    if (startUp == TfrmMain::StartUp::Quit)
        return 0;
    BenchWindows windows(frmMain.driver(), dialogs, clock, &frmMain);
    frmMain.setWindows(&windows);
    if (startUp == TfrmMain::StartUp::Refused)
        return 0;

    frmMain.show();
    return application.exec();
}
