#include "Main.h"
#include "Vermo100Library.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ui::installRussianTranslation(application);
    // The application title. Set as the name, not the display name: Qt would
    // append a display name to every window caption.
    QApplication::setApplicationName(QStringLiteral("Демонстрация vermo100.dll"));
    Vermo100Library library;
    ui::QtDialogs dialogs;
    TDemoForm form(library, dialogs);
    form.show();
    return application.exec();
}
