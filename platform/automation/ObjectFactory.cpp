/*
 * Turns a ProgID into a live object and runs the self-registration of server libraries and
 * executables. Creation looks the class up in the registry, turns away executable entries, loads
 * the library and calls its factory function. Library loading for both creation and registration
 * goes through loadServer, which checks the plugin interface version before another entry point is
 * resolved. Registration reports failure through a bool and an optional text, while creation
 * throws AutomationError.
 */
#include "ObjectFactory.h"

#include "AutomationPlugin.h"
#include "ClassRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

namespace automation {

namespace {

using AbiVersionFunction = int (*)();
using RegisterFunction = int (*)(const char *);
using CreateFunction = AutomationObject *(*)(const char *);

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Loads a server library and checks that it speaks our plugin interface.
// The library stays loaded for the life of the process, as objects created
// from it may outlive any handle we hold.
QLibrary *loadServer(const QString &path, QString *error)
{
    // An absolute path pins the load to this file; QLibrary would look for a bare name in the
    // system's library folders.
    auto *library = new QLibrary(QFileInfo(path).absoluteFilePath());
    if (!library->load()) {
        setError(error, QStringLiteral("Не удалось загрузить библиотеку %1: %2").arg(path, library->errorString()));
        delete library;
        return nullptr;
    }
    // The casts are unchecked, so the version has to match before other functions are called
    // through them. A library without this symbol resolves to null and is refused the same way.
    const auto abiVersion = reinterpret_cast<AbiVersionFunction>(library->resolve("AutomationPluginAbiVersion"));
    if (!abiVersion || abiVersion() != AUTOMATION_PLUGIN_ABI_VERSION) {
        setError(error, QStringLiteral("Библиотека %1 не является сервером автоматизации").arg(path));
        delete library; // QLibrary's destructor does not unload
        return nullptr;
    }
    return library;
}

bool runRegistration(const QString &libraryPath, const char *entryPoint, QString *error)
{
    QLibrary *library = loadServer(libraryPath, error);
    if (!library)
        return false;
    const auto entry = reinterpret_cast<RegisterFunction>(library->resolve(entryPoint));
    const QByteArray path = QFileInfo(libraryPath).absoluteFilePath().toUtf8();
    // Zero means success. A missing entry point and a refusal end in the same error text.
    const bool done = entry && entry(path.constData()) == 0;
    if (!done)
        setError(error, QStringLiteral("Библиотека %1 отказала в регистрации").arg(libraryPath));
    delete library;
    return done;
}

} // namespace

std::unique_ptr<AutomationObject> createObject(const QString &progId)
{
    const std::optional<ServerEntry> entry = ClassRegistry().find(progId);
    if (!entry)
        throw AutomationError(QStringLiteral("Класс не зарегистрирован: %1").arg(progId));
    if (entry->kind == ServerEntry::Kind::Executable)
        throw AutomationError(
            QStringLiteral("Класс %1 обслуживается отдельным процессом (%2); такие объекты создаются только в нём")
                .arg(progId, entry->path));
    QString error;
    QLibrary *library = loadServer(entry->path, &error);
    if (!library)
        throw AutomationError(error);
    const auto create = reinterpret_cast<CreateFunction>(library->resolve("AutomationCreateObject"));
    // Only the handle goes; the library stays loaded, so create remains callable below.
    delete library;
    const QByteArray name = progId.toUtf8();
    // A missing factory and a factory that returns null both leave object empty and share one
    // error.
    std::unique_ptr<AutomationObject> object(create ? create(name.constData()) : nullptr);
    if (!object)
        throw AutomationError(QStringLiteral("Сервер %1 не создал объект класса %2").arg(entry->path, progId));
    return object;
}

bool registerServerLibrary(const QString &libraryPath, QString *error)
{
    return runRegistration(libraryPath, "AutomationRegisterServer", error);
}

// Unregistering loads the library too, so it fails once the file can no longer be loaded.
bool unregisterServerLibrary(const QString &libraryPath, QString *error)
{
    return runRegistration(libraryPath, "AutomationUnregisterServer", error);
}

bool registerServerExe(const QString &executablePath)
{
    const QFileInfo file(executablePath);
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments({QStringLiteral("/RegServer")});
    process.setWorkingDirectory(file.absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A server that reads its input gets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

} // namespace automation
