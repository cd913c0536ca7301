#include "untDevices.h"
#include "untFiscal.h"
#include "untLenta.h"
#include "untMain.h"
#include "untObj.h"
#include "untOrder.h"
#include "untPLU.h"
#include "untProg.h"
#include "untRoute.h"
#include "untStat.h"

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

    TfrmMain frmMain(binding, dialogs);
    const TfrmMain::StartUp startUp = frmMain.FormCreate();
    if (startUp == TfrmMain::StartUp::Quit)
        return 0;
    automation::AutomationObject &driver = frmMain.driver();
    TfrmStatus frmStatus(driver, dialogs, &frmMain);
    TfrmDevices frmDevices(driver, dialogs, &frmMain);
    TfrmProgramming frmProgramming(driver, dialogs, &frmMain);
    TfrmLenta frmLenta(driver, dialogs, &frmMain);
    TfrmFiscal frmFiscal(driver, dialogs, &frmMain);
    TfrmRoute frmRoute(driver, dialogs, &frmMain);
    TfrmPLU frmPLU(driver, dialogs, &frmMain);
    TfrmOrder frmOrder(driver, dialogs, &frmMain);
    frmMain.setWindows({&frmStatus, &frmDevices, &frmProgramming, &frmLenta, &frmFiscal, &frmRoute, &frmPLU, &frmOrder});
    if (startUp == TfrmMain::StartUp::Refused)
        return 0;

    frmMain.show();
    return application.exec();
}
