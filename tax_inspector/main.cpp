#include "Settings.h"
#include "Unit1.h"

#include "automation/ObjectFactory.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    ui::installRussianTranslation(application);
    ui::QtDialogs dialogs;
    TfrmMain frmMain(
        dialogs, [] { return automation::createObject(QStringLiteral("addin.mirel")); },
        NalvisSettings::load(NalvisSettings::defaultPath()));
    frmMain.show();
    return application.exec();
}
