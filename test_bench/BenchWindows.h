#pragma once

#include "untDevices.h"
#include "untFiscal.h"
#include "untLenta.h"
#include "untOrder.h"
#include "untPLU.h"
#include "untProg.h"
#include "untRoute.h"
#include "untStat.h"

class TfrmMain;

// The windows the main window opens, created once the driver is bound, in
// the bench's fixed order, and kept for the whole run.
class BenchWindows
{
public:
    BenchWindows(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, TfrmMain *main);

    TfrmStatus status;
    TfrmDevices devices;
    TfrmProgramming programming;
    TfrmLenta lenta;
    TfrmFiscal fiscal;
    TfrmRoute route;
    TfrmPLU plu;
    TfrmOrder order;
};
