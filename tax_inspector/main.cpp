/*
 * Runs the wizard over a driver object that the window obtains through a factory, with the call
 * trace from the command line wrapped around that driver.
 */
#include "Settings.h"
#include "Unit1.h"

#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"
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
                                      {QStringLiteral("Nalvis"), QStringLiteral(NALVIS_VERSION),
                                       QStringLiteral("Программа налогового инспектора."),
                                       QStringLiteral("к драйверу ФР")});
    // A status present here ends the program before any QApplication or window is constructed.
    if (const std::optional<int> status = commandLine.exitStatus())
        return *status;

    QApplication application(argc, argv);
    ui::installRussianTranslation(application);
    ui::installDesktopKeys(application);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.zelta.Nalvis"));
    // Declared before the window, which keeps a reference to it: locals are destroyed in reverse
    // order, so the dialogs outlive frmMain.
    ui::QtDialogs dialogs;
    automation::CallTrace *trace = commandLine.trace();
    TfrmMain frmMain(
        dialogs,
        [trace] {
            return automation::TracingObject::wrap(automation::createObject(QStringLiteral("addin.mirel")), trace);
        },
        NalvisSettings::load(NalvisSettings::defaultPath()));
    frmMain.show();
    return application.exec();
}
