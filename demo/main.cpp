#include "Main.h"
#include "TracingCheckBaseLibrary.h"
#include "Vermo100Library.h"
#include "text/FileSizeLimit.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"
#include "ui/DesktopKeys.h"
#include "ui/Dialogs.h"

#include <QApplication>

#include <optional>

int main(int argc, char *argv[])
{
    platform::failWritesPastFileSizeLimit();
    const ui::CommandLine commandLine(argc, argv,
                                      {QStringLiteral("Demo"), QStringLiteral(DEMO_VERSION),
                                       QStringLiteral("Демонстрация использования vermo100.dll."),
                                       QStringLiteral("к библиотеке vermo100.dll")});
    if (const std::optional<int> status = commandLine.exitStatus())
        return *status;

    QApplication application(argc, argv);
    ui::installRussianTranslation(application);
    ui::installDesktopKeys(application);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ru.zelta.Demo"));
    // The application title. Set as the name, not the display name: Qt would
    // append a display name to every window caption.
    QApplication::setApplicationName(QStringLiteral("Демонстрация vermo100.dll"));
    Vermo100Library library;
    std::optional<TracingCheckBaseLibrary> tracedLibrary;
    if (automation::CallTrace *trace = commandLine.trace())
        tracedLibrary.emplace(library, *trace);
    CheckBaseLibrary &used = tracedLibrary ? static_cast<CheckBaseLibrary &>(*tracedLibrary) : library;
    ui::QtDialogs dialogs;
    TDemoForm form(used, dialogs);
    form.show();
    return application.exec();
}
