/*
 * Creates the driver object for the bench and leads the user through registering whatever prevents
 * it. CreateDriver repeats its attempt until it has a driver to return or the user gives up; the
 * two dialog functions report through Outcome how the loop should proceed. Creation and
 * registration go through the DriverBinding passed in, so the loop does not depend on how they are
 * done. SystemDriverBinding does them with the automation functions and wraps each new object for
 * the call trace.
 */
#include "untObj.h"

#include "Common_Types.h"
#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/InstalledData.h"

#include <optional>

namespace {

// The equipment server cannot be created (the driver's ResultCode).
constexpr int ServerUnavailable = -13;

// Tells CreateDriver what to do after a dialog: try again from the start, keep the driver it has,
// or return null. GoOn comes only from the server dialog, since without a driver there is nothing
// to keep.
enum class Outcome { Retry, GoOn, Quit };

// The driver registration dialog: Retry after a registration attempt, Quit
// when the user cancels.
Outcome registerDriverLibrary(DriverBinding &binding, ui::Dialogs &dialogs, QWidget *parent,
                              const QString &driverFileName)
{
    const QString text
        = QStringLiteral("Необходимо зарегистрировать драйвер.\nУкажите местоположение файла ") + driverFileName;
    if (dialogs.message(parent, bench::MainCaption, text, QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Ok)
        != QMessageBox::Ok)
        return Outcome::Quit;
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Драйвер (*.dll)");
    options.defaultExtension = QStringLiteral("dll");
    options.fileName = driverFileName;
    options.directory = ui::serverFileFolder(driverFileName);
    const std::optional<QString> file = dialogs.openFileName(parent, options);
    // Cancelling the file choice counts as cancelling the whole dialog, unlike in
    // registerEquipmentServer, where a driver already exists.
    if (!file)
        return Outcome::Quit;
    // The creation loop asks again after a failure too, once its reason is read.
    QString error;
    // A failed registration still ends in Retry. The next creation then fails as well and the
    // question returns, so the user can pick another file or cancel.
    if (!binding.registerServerLibrary(*file, &error))
        ui::reportError(dialogs, parent, error);
    return Outcome::Retry;
}

// The equipment server dialog: Retry after a registration attempt, GoOn
// without one, Quit when the user cancels.
Outcome registerEquipmentServer(DriverBinding &binding, ui::Dialogs &dialogs, QWidget *parent,
                                const QString &serverFileName)
{
    const QString text = QStringLiteral("Невозможно создать объект сервера оборудования.\n"
                                        "Возможные причины:\n"
                                        "сервер оборудования не зарегистрирован\n"
                                        "или компьютер, на котором он находится, недоступен.\n"
                                        "\n"
                                        "\"Да\"\tзарегистрировать сервер оборудования\n"
                                        "\"Нет\"\tпродолжить выполнение программы без регистрации\n"
                                        "\"Отмена\"\tпрервать выполнение программы");
    const QMessageBox::StandardButton answer
        = dialogs.message(parent, bench::MainCaption, text, QMessageBox::Warning,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        ui::FileDialogOptions options;
        options.filter = QStringLiteral("Сервер оборудования (*.exe)");
        options.defaultExtension = QStringLiteral("exe");
        options.fileName = serverFileName;
        options.directory = ui::serverFileFolder(serverFileName);
        const std::optional<QString> file = dialogs.openFileName(parent, options);
        // Without a file the bench continues with the driver it already has, as if the user had
        // answered No.
        if (!file)
            return Outcome::GoOn;
        QString error;
        if (!binding.registerServerExe(*file, &error))
            ui::reportError(dialogs, parent, error);
        return Outcome::Retry;
    }
    if (answer == QMessageBox::No)
        return Outcome::GoOn;
    // Any answer other than Yes or No ends here, and CreateDriver then discards the driver and
    // returns null.
    return Outcome::Quit;
}

} // namespace

// The trace is borrowed and passed to the wrapper of each object created, so it must stay alive as
// long as the binding and those objects.
SystemDriverBinding::SystemDriverBinding(automation::CallTrace *trace)
    : m_trace(trace)
{
}

std::unique_ptr<automation::AutomationObject> SystemDriverBinding::createObject(const QString &progId)
{
    // The wrapper takes ownership of the new object. An exception from the creation is not handled
    // here; CreateDriver catches it and asks for registration.
    return automation::TracingObject::wrap(automation::createObject(progId), m_trace);
}

bool SystemDriverBinding::registerServerLibrary(const QString &libraryPath, QString *error)
{
    return automation::registerServerLibrary(libraryPath, error);
}

bool SystemDriverBinding::registerServerExe(const QString &executablePath, QString *error)
{
    return RegisterServerExe(executablePath, error);
}

// Returns a driver owned by the caller, or null when the user quits in a dialog. The number of
// attempts has no limit: each failure leads back to a dialog, and cancelling is the way out.
std::unique_ptr<automation::AutomationObject> CreateDriver(DriverBinding &binding, ui::Dialogs &dialogs,
                                                           QWidget *parent, const QString &progId,
                                                           const QString &driverFileName, const QString &serverFileName)
{
    for (;;) {
        // Declared inside the loop, so a driver rejected by a Retry is released before the next
        // one is created.
        std::unique_ptr<automation::AutomationObject> driver;
        try {
            driver = binding.createObject(progId);
        } catch (const std::exception &) {
            // Not shown: the registration dialog is the answer to it.
        }
        // An exception and a null result are treated alike: both lead to the registration dialog.
        if (!driver) {
            if (registerDriverLibrary(binding, dialogs, parent, driverFileName) == Outcome::Quit)
                return nullptr;
            continue;
        }
        int resultCode = 0;
        // A driver that fails even to answer these is kept: the error is
        // shown and its later calls report in the result panels.
        const bool answered = ui::guarded(dialogs, parent, [&] {
            // The version is discarded. It is read for its effect on ResultCode, which is why that
            // property has to be read second: a value of -13 then shows that the equipment server
            // could not be created.
            driver->property(QStringLiteral("ServerVersion"));
            resultCode = automation::toInt32(driver->property(QStringLiteral("ResultCode")));
        });
        // If the reads failed, the code says nothing reliable about the server, so its dialog is
        // skipped and the driver is returned.
        if (answered && resultCode == ServerUnavailable) {
            switch (registerEquipmentServer(binding, dialogs, parent, serverFileName)) {
            // continue applies to the outer loop, so a fresh driver is created and tested after
            // the registration. The break for GoOn leaves only the switch and falls through to
            // returning the current driver.
            case Outcome::Retry: continue;
            case Outcome::Quit: return nullptr;
            case Outcome::GoOn: break;
            }
        }
        return driver;
    }
}

bool RegisterServerExe(const QString &executablePath, QString *error)
{
    return automation::registerServerExe(executablePath, error);
}
