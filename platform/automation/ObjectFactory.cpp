#include "ObjectFactory.h"

#include "AutomationPlugin.h"
#include "ClassRegistry.h"
#include "PluginRefusal.h"
#include "ServerFileSafety.h"
#include "text/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

#include <cerrno>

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

QString unsafeServerText(const QString &path, const QString &reason)
{
    return QStringLiteral("Сервер %1 не запущен: %2").arg(path, reason);
}

// Loads a server library and checks that it speaks our plugin interface.
// The library stays loaded for the life of the process, as objects created
// from it may outlive any handle we hold.
QLibrary *loadServer(const QString &path, QString *error)
{
    if (const QString unsafe = serverFileUnsafeReason(path); !unsafe.isEmpty()) {
        setError(error, unsafeServerText(path, unsafe));
        return nullptr;
    }
    auto *library = new QLibrary(QFileInfo(path).absoluteFilePath());
    if (!library->load()) {
        const QFileInfo file(path);
        int code = platform::fileErrorCode(library->errorString());
        if (!file.exists())
            code = ENOENT;
        else if (file.isDir())
            code = EISDIR;
        else if (code == ENOENT)
            code = 0; // the file is there: a library it needs is not
        setError(error,
                 QStringLiteral("Не удалось загрузить библиотеку %1: %2")
                     .arg(path,
                          platform::fileErrorReason(code,
                                                    QStringLiteral("файл не является библиотекой для этой системы "
                                                                   "или не найдены библиотеки, которые ему нужны"))));
        delete library;
        return nullptr;
    }
    const auto abiVersion = reinterpret_cast<AbiVersionFunction>(library->resolve("AutomationPluginAbiVersion"));
    if (!abiVersion || abiVersion() != AUTOMATION_PLUGIN_ABI_VERSION) {
        setError(error, QStringLiteral("Библиотека %1 не является сервером автоматизации").arg(path));
        delete library; // QLibrary's destructor does not unload
        return nullptr;
    }
    return library;
}

// refusal: what the library is said to refuse, "в регистрации".
bool runRegistration(const QString &libraryPath, const char *entryPoint, const QString &refusal, QString *error)
{
    QLibrary *library = loadServer(libraryPath, error);
    if (!library)
        return false;
    const auto entry = reinterpret_cast<RegisterFunction>(library->resolve(entryPoint));
    if (!entry) {
        setError(error, QStringLiteral("В библиотеке %1 нет функции %2").arg(libraryPath, QLatin1String(entryPoint)));
        delete library;
        return false;
    }
    const QByteArray path = QFileInfo(libraryPath).absoluteFilePath().toUtf8();
    QString reason;
    int result = 0;
    {
        const PluginRefusal taking(&reason);
        result = entry(path.constData());
    }
    if (result != 0)
        setError(error,
                 reason.isEmpty() ? QStringLiteral("Библиотека %1 отказала %2").arg(libraryPath, refusal)
                                  : QStringLiteral("Библиотека %1 отказала %2: %3").arg(libraryPath, refusal, reason));
    delete library;
    return result == 0;
}

// Starts the server with its one argument and waits for it; refusal as for
// runRegistration.
bool runServer(const QString &executablePath, const QString &argument, const QString &refusal, QString *error)
{
    if (const QString unsafe = serverFileUnsafeReason(executablePath); !unsafe.isEmpty()) {
        setError(error, unsafeServerText(executablePath, unsafe));
        return false;
    }
    const QFileInfo file(executablePath);
    QProcess process;
    process.setProgram(file.absoluteFilePath());
    process.setArguments({argument});
    process.setWorkingDirectory(file.absolutePath());
    // Its reason for a refusal is read to be shown with ours.
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        const int code = file.exists() ? platform::fileErrorCode(process.errorString()) : ENOENT;
        setError(error,
                 QStringLiteral("Не удалось запустить сервер %1: %2")
                     .arg(executablePath, platform::fileErrorReason(code, QStringLiteral("файл не запускается"))));
        return false;
    }
    process.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    QString failure;
    if (process.exitStatus() != QProcess::NormalExit)
        failure
            = QStringLiteral("Сервер %1 аварийно завершился при запуске с параметром %2").arg(executablePath, argument);
    else if (process.exitCode() != 0)
        failure = QStringLiteral("Сервер %1 отказал %2 (%3, код завершения %4)")
                      .arg(executablePath, refusal, argument)
                      .arg(process.exitCode());
    else
        return true;
    setError(error, said.isEmpty() ? failure : failure + QStringLiteral(": ") + said);
    return false;
}

const QString InRegistration = QStringLiteral("в регистрации");
const QString InUnregistration = QStringLiteral("в отмене регистрации");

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
    return runRegistration(libraryPath, "AutomationRegisterServer", InRegistration, error);
}

bool unregisterServerLibrary(const QString &libraryPath, QString *error)
{
    return runRegistration(libraryPath, "AutomationUnregisterServer", InUnregistration, error);
}

bool registerServerExe(const QString &executablePath, QString *error)
{
    return runServer(executablePath, QStringLiteral("/RegServer"), InRegistration, error);
}

bool unregisterServerExe(const QString &executablePath, QString *error)
{
    return runServer(executablePath, QStringLiteral("/UnregServer"), InUnregistration, error);
}

} // namespace automation
