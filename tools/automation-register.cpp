// Registers or unregisters automation servers for the current user, or
// with --system for every user of the machine:
//   automation-register [--system] [--unregister] FILE...
// A library is registered through its self-registration entry point; an
// executable is started with /RegServer (it registers itself). With
// --unregister a library is unregistered through its entry point and an
// executable is started with /UnregServer. Exit status: 0 when every file
// was done, 1 when one failed, 2 on a wrong command line.

#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int WrongCommandLine = 2;

// The two registry paths are asked for at run time, so the help names the files that apply to this
// user on this machine.
QString usage()
{
    return QStringLiteral("Использование: automation-register [--system] [--unregister] ФАЙЛ...\n"
                          "               automation-register --help\n"
                          "\n"
                          "Регистрирует серверы автоматизации (драйверы) для текущего пользователя,\n"
                          "в реестре классов %1,\n"
                          "или с --system для всех пользователей компьютера, в реестре\n"
                          "%2 (запись в него требует прав root).\n"
                          "Запись пользователя важнее записи компьютера.\n"
                          "Библиотека (.dll, .so) регистрируется своей функцией регистрации;\n"
                          "исполняемый файл (.exe) запускается с /RegServer или /UnregServer.\n"
                          "\n"
                          "  -s, --system      реестр компьютера вместо реестра пользователя\n"
                          "  -u, --unregister  отменить регистрацию классов сервера (также /u)\n"
                          "  -h, --help        показать эту справку\n"
                          "\n"
                          "Код завершения: 0, когда все файлы обработаны, 1, когда хотя бы один не\n"
                          "обработан, 2 при неверной командной строке.\n")
        .arg(automation::ClassRegistry::defaultFilePath(), automation::ClassRegistry::machineFilePath());
}

// Goes by the last suffix alone, in any case: Server.EXE is an executable server, server.exe.so a
// library. The contents are not looked at.
bool isExecutableServer(const QFileInfo &file)
{
    return file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
}

// ProgID -> canonical server path, for every registered class.
using Registrations = QMap<QString, QString>;

// Those of the registry the servers write.
Registrations registrations()
{
    // A default-constructed registry also finds classes of the machine's registry. It is used here
    // only to learn which file is written, and that file is then read alone. Otherwise a class
    // registered in both would still be found after the user's entry was removed, and process()
    // would report that nothing was removed.
    const automation::ClassRegistry registry(automation::ClassRegistry().filePath());
    Registrations all;
    const QStringList registered = registry.progIds();
    for (const QString &progId : registered) {
        const std::optional<automation::ServerEntry> entry = registry.find(progId);
        // The canonical path resolves links, so entries can be compared with the file given on the
        // command line. It is empty when the server's file no longer exists; such a class keeps
        // its key but matches no server.
        if (entry)
            all.insert(progId, QFileInfo(entry->path).canonicalFilePath());
    }
    return all;
}

// The path is made absolute, so it holds whatever folder a started server works in. On failure the
// reason goes to error, which process() prints.
bool registerServer(const QFileInfo &file, QString *error)
{
    if (isExecutableServer(file))
        return automation::registerServerExe(file.absoluteFilePath(), error);
    return automation::registerServerLibrary(file.absoluteFilePath(), error);
}

bool unregisterServer(const QFileInfo &file, QString *error)
{
    if (isExecutableServer(file))
        return automation::unregisterServerExe(file.absoluteFilePath(), error);
    return automation::unregisterServerLibrary(file.absoluteFilePath(), error);
}

// One file: a line on the standard output when done, on the error output
// naming the file and the reason when not.
bool process(const QFileInfo &file, bool unregister, QTextStream &out, QTextStream &err)
{
    // Asked for after main() has set the scope in the environment, so the messages name the
    // registry that is really written.
    const QString registryFile = automation::ClassRegistry().filePath();
    // Compared with the canonical paths from registrations(), so a relative path or a link to the
    // server matches too.
    const QString server = file.canonicalFilePath();
    QString error;
    // Existence is checked first to give the more exact reason: a folder such as "/" exists and
    // gets the second message.
    if (!file.exists()) {
        error = QStringLiteral("нет такого файла");
    } else if (!file.isFile()) {
        error = QStringLiteral("не является файлом");
    } else if (unregister) {
        // The server's own code edits the registry and the call reports only success or failure,
        // so the classes are found by comparing the registry before and after. With A and B before
        // and only B after, A was removed.
        const Registrations before = registrations();
        if (unregisterServer(file, &error)) {
            const Registrations after = registrations();
            QStringList removed;
            for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
                if (!after.contains(entry.key()))
                    removed << entry.key();
            }
            // Nothing to remove still counts as success, so unregistering twice does not fail.
            if (removed.isEmpty())
                out << QStringLiteral("Классов сервера %1 не было в реестре %2\n")
                           .arg(file.absoluteFilePath(), registryFile);
            else
                out << QStringLiteral("Отменена регистрация %1 (%2) в реестре %3\n")
                           .arg(removed.join(QLatin1String(", ")), file.absoluteFilePath(), registryFile);
            return true;
        }
    } else {
        const Registrations before = registrations();
        if (registerServer(file, &error)) {
            const Registrations after = registrations();
            QStringList registered;
            QStringList replaced;
            // Lists the classes that now lead to this file, including those it already had, so
            // registering a server again names its classes again.
            for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
                if (entry.value() != server)
                    continue;
                registered << entry.key();
                // Empty for a ProgID that is new or whose old server file is gone; neither is
                // reported as replaced. A class that moved from /a/x.dll to /b/y.dll gets a line
                // naming /a/x.dll.
                const QString previous = before.value(entry.key());
                if (!previous.isEmpty() && previous != server)
                    replaced << QStringLiteral("%1 до этого обслуживал %2").arg(entry.key(), previous);
            }
            // A server may report success and yet leave no class that leads to it; that falls
            // through to the error below.
            if (!registered.isEmpty()) {
                out << QStringLiteral("Зарегистрировано %1 (%2) в реестре %3\n")
                           .arg(registered.join(QLatin1String(", ")), file.absoluteFilePath(), registryFile);
                for (const QString &line : std::as_const(replaced))
                    out << "  " << line << '\n';
                return true;
            }
            error = QStringLiteral("сервер не зарегистрировал ни одного класса");
        }
    }
    // Reached by every failure, with the reason set either above or by the server call. The file
    // is named as it was typed.
    err << "automation-register: " << file.filePath() << ": " << error << '\n';
    return false;
}

} // namespace

// Reads the whole command line before touching any registry, so an unknown option after a file
// name still means that nothing is registered. Options hold for all the files, wherever they stand
// among them.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    bool unregister = false;
    // Only noted while parsing. Without --system the variable is cleared further down, so a value
    // inherited from the calling environment cannot select the machine's registry.
    bool system = false;
    QStringList files;
    bool optionsOver = false;
    const QStringList arguments = application.arguments().mid(1);
    for (const QString &argument : arguments) {
        // A path may start with a slash, so "/u" is an option only as the whole argument;
        // "/usr/lib/x.so" is a file. After "--" even "/u" and "-x.dll" are files.
        if (optionsOver
            || !(argument.startsWith(QLatin1Char('-'))
                 || argument.compare(QLatin1String("/u"), Qt::CaseInsensitive) == 0)) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsOver = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            // Leaves at once, so files given along with the option are not processed; a wrong
            // option before it is reported first.
            out << usage();
            return Done;
        } else if (argument == QLatin1String("-s") || argument == QLatin1String("--system")) {
            system = true;
        } else if (argument == QLatin1String("-u") || argument == QLatin1String("--unregister")
                   || argument.compare(QLatin1String("/u"), Qt::CaseInsensitive) == 0) {
            unregister = true;
        } else {
            err << QStringLiteral("automation-register: неизвестный параметр %1\n").arg(argument) << usage();
            return WrongCommandLine;
        }
    }
    if (files.isEmpty()) {
        err << QStringLiteral("automation-register: не указан файл сервера\n") << usage();
        return WrongCommandLine;
    }
    // The servers' own registration, in this process or started from it,
    // writes the layer the environment names.
    if (system)
        qputenv(automation::ClassRegistry::MachineScopeVariable, "machine");
    else
        qunsetenv(automation::ClassRegistry::MachineScopeVariable);
    // A failed file does not stop the rest; one failure is enough for exit status 1.
    int failures = 0;
    for (const QString &path : std::as_const(files)) {
        if (!process(QFileInfo(path), unregister, out, err))
            ++failures;
    }
    return failures == 0 ? Done : Failed;
}
