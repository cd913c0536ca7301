#pragma once

#include "AutomationExport.h"
#include "AutomationObject.h"

#include <QString>

#include <memory>

namespace automation {

// Creates an object by ProgID from the per-user class registry: loads the
// registered library and asks its factory. Raises AutomationError with a
// readable text when the class is not registered, the library cannot be
// loaded or refuses the class. Objects of executable (out-of-process)
// servers cannot be created in process and raise AutomationError too.
AUTOMATION_EXPORT std::unique_ptr<AutomationObject> createObject(const QString &progId);

// Loads the library and calls its self-registration entry point. Returns
// false, with a reason in *error when given, for a file that is not a
// library, a library without the entry point, or a refusal (with the
// library's own reason when it gives one). Never throws.
AUTOMATION_EXPORT bool registerServerLibrary(const QString &libraryPath, QString *error = nullptr);
AUTOMATION_EXPORT bool unregisterServerLibrary(const QString &libraryPath, QString *error = nullptr);

// Starts the executable with the single argument "/RegServer" (or
// "/UnregServer"), its own folder as working directory, and waits for it
// without a time limit. Returns false, with a reason in *error when given,
// when it cannot be started, crashes or ends with a status other than 0;
// the reason then names the server, the status and what the server wrote to
// its error output.
AUTOMATION_EXPORT bool registerServerExe(const QString &executablePath, QString *error = nullptr);
AUTOMATION_EXPORT bool unregisterServerExe(const QString &executablePath, QString *error = nullptr);

} // namespace automation
