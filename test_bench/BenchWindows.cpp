/*
 * Passes one shared driver, dialogs, clock and main window to each bench window. Members are built
 * in the order the class declares them, whatever this list says.
 */
#include "BenchWindows.h"

#include "untMain.h"

BenchWindows::BenchWindows(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                           TfrmMain *main)
    : status(driver, dialogs, clock, main)
    , devices(driver, dialogs, clock, main)
    , programming(driver, dialogs, clock, main)
    , lenta(driver, dialogs, clock, main)
    , fiscal(driver, dialogs, clock, main)
    , route(driver, dialogs, clock, main)
    , plu(driver, dialogs, clock, main)
    , order(driver, dialogs, clock, main)
{
}
