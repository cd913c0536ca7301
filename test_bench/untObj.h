#pragma once

#include "automation/AutomationObject.h"

#include <QString>

#include <memory>

class QWidget;

namespace automation {
class CallTrace;
}

namespace ui {
class Dialogs;
}

// Everything start-up does outside the program to get the driver: create
// it by ProgID, register its library, register its equipment server.
class DriverBinding
{
public:
    virtual ~DriverBinding() = default;

    // Raises an error (or returns nothing) when the object cannot be created.
    virtual std::unique_ptr<automation::AutomationObject> createObject(const QString &progId) = 0;
    // Whether the registration went through, with the reason in *error when
    // not; failures are never raised.
    virtual bool registerServerLibrary(const QString &libraryPath, QString *error) = 0;
    virtual bool registerServerExe(const QString &executablePath, QString *error) = 0;
};

// The binding of this machine: the automation class registry.
class SystemDriverBinding : public DriverBinding
{
public:
    // The objects it creates write every access to trace, when one is given.
    explicit SystemDriverBinding(automation::CallTrace *trace = nullptr);

    std::unique_ptr<automation::AutomationObject> createObject(const QString &progId) override;
    bool registerServerLibrary(const QString &libraryPath, QString *error) override;
    bool registerServerExe(const QString &executablePath, QString *error) override;

private:
    automation::CallTrace *m_trace;
};

// Creates the driver, offering to register its library (when it cannot be
// created) or its equipment server (when the driver reports -13), until it
// exists; a registration that fails is reported with its reason. Returns
// nothing when the user ends the program in a dialog.
std::unique_ptr<automation::AutomationObject> CreateDriver(DriverBinding &binding, ui::Dialogs &dialogs,
                                                           QWidget *parent, const QString &progId,
                                                           const QString &driverFileName,
                                                           const QString &serverFileName);

// Starts the equipment server with "/RegServer" and waits for it to end.
// Returns whether it registered, with the reason in *error when not.
bool RegisterServerExe(const QString &executablePath, QString *error = nullptr);
