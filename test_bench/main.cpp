#include "BenchWindows.h"
#include "Clock.h"
#include "untMain.h"
#include "untObj.h"

#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The application title until start-up is over.
    QApplication::setApplicationName(QStringLiteral("Zelta_T"));
    ui::installRussianTranslation(application);
    ui::QtDialogs dialogs;
    SystemDriverBinding binding;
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
