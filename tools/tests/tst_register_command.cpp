/*
 * Runs the built registrar as a child process and checks its exit status, its exact messages and
 * the registry files it leaves. The tests start it through run() and mostly look at the result
 * through registeredPath(), which reads the registry in the test's own process, so both processes
 * have to get the same registry paths from the environment. init() removes both registries before
 * each test, which keeps the tests independent of their order. The paths of the registrar and of
 * the sample servers come from macros set by the build.
 */
#include "automation/ClassRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// automation-register as an installer or a driver maker runs it: its exit
// status, its lines and the class registry it leaves.
class RegisterCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commandLineErrors_data();
    void commandLineErrors();
    void helpGoesToTheStandardOutput();
    void registerAndUnregisterALibrary_data();
    void registerAndUnregisterALibrary();
    void failuresNameTheFileAndTheReason_data();
    void failuresNameTheFileAndTheReason();
    void oneFailureDoesNotStopTheOthers();
    void aServerThatRefusesIsNamedWithItsReason_data();
    void aServerThatRefusesIsNamedWithItsReason();
    void unregisteringWhatIsNotRegisteredIsNoFailure();
    void secondRegistrationOfAProgIdReplacesTheFirst();
    void aRegistryThatCannotBeWrittenIsLeftAsItWas_data();
    void aRegistryThatCannotBeWrittenIsLeftAsItWas();
    void systemRegistrationServesEveryUser_data();
    void systemRegistrationServesEveryUser();

private:
    // A status of -1 means that the program did not exit normally; it equals none of the
    // registrar's own statuses 0, 1 and 2.
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };
    // As user nobody when asNobody: root writes whatever the permissions say.
    static Run run(const QStringList &arguments, const QString &configHome = QString(), bool asNobody = false);
    // Empty when the registrar can run as user nobody here, else why not.
    static QString whyNobodyCannotRun();
    static QString registeredPath(const QString &progId);
};

namespace {

// Compared with paths the registrar prints in absolute form, so the build has to give an absolute
// path here.
const QString SampleServer = QStringLiteral(SAMPLE_SERVER);
const QString NotAServer = QStringLiteral(NOT_A_SERVER);

} // namespace

// Starts the registrar and waits for its end. Without configHome it inherits the test's
// environment, and so uses the same registries as registeredPath().
RegisterCommandTest::Run RegisterCommandTest::run(const QStringList &arguments, const QString &configHome,
                                                  bool asNobody)
{
    QProcess process;
    if (!configHome.isEmpty()) {
        // Starts from the whole inherited environment, since setProcessEnvironment() replaces it
        // rather than adding to it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        process.setProcessEnvironment(environment);
    }
    // setpriv changes the user and group to 65534 and then runs the registrar with the same
    // environment. Clearing the supplementary groups matters: root's groups would otherwise still
    // apply and could open files that nobody may not write.
    if (asNobody)
        process.start(QStringLiteral("setpriv"),
                      QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"), QStringLiteral(REGISTER_COMMAND)}
                          + arguments);
    else
        process.start(QStringLiteral(REGISTER_COMMAND), arguments);
    Run result;
    // A program that cannot be started, crashes or takes more than 30 seconds gives status -1 with
    // empty output, so the caller's first comparison of the status fails.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Tries the switch of user with --help, which changes no registry. It can fail where setpriv is
// missing, where the test may not change users, or where nobody cannot reach the build folder.
QString RegisterCommandTest::whyNobodyCannotRun()
{
    const Run help = run({QStringLiteral("--help")}, QString(), true);
    if (help.status == 0)
        return {};
    return QStringLiteral("setpriv cannot run the registrar as user nobody (status %1): %2")
        .arg(help.status)
        .arg(help.err.trimmed());
}

// Looks the class up as a program would, in the user's registry and the machine's, and returns an
// empty string when neither has it.
QString RegisterCommandTest::registeredPath(const QString &progId)
{
    const std::optional<automation::ServerEntry> entry = automation::ClassRegistry().find(progId);
    return entry ? entry->path : QString();
}

// Deletes the files at the paths the environment gives, so the test has to run with configuration
// folders of its own; in a real home it would remove the user's registered classes.
void RegisterCommandTest::init()
{
    QFile::remove(automation::ClassRegistry::defaultFilePath());
    QFile::remove(automation::ClassRegistry::machineFilePath());
}

void RegisterCommandTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("automation-register: не указан файл сервера\n");
    QTest::newRow("only the option") << QStringList{QStringLiteral("--unregister")}
                                     << QStringLiteral("automation-register: не указан файл сервера\n");
    // The option comes before a server that could be registered, so the test can see that nothing
    // was done for it.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--force"), SampleServer}
                                    << QStringLiteral("automation-register: неизвестный параметр --force\n");
}

void RegisterCommandTest::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    // The message comes first and the usage text right after it, both on the error output; the
    // standard output stays empty.
    QVERIFY2(result.err.startsWith(message + QStringLiteral("Использование: automation-register")),
             qPrintable(result.err));
    QCOMPARE(result.out, QString());
    // Matters for the row that names a real server: a wrong command line must not register it.
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

void RegisterCommandTest::helpGoesToTheStandardOutput()
{
    // A valid server is given along with --help to show that the help option ends the program
    // before any file is processed.
    const Run result = run({QStringLiteral("--help"), SampleServer});
    QCOMPARE(result.status, 0);
    QVERIFY2(
        result.out.startsWith(QStringLiteral("Использование: automation-register [--system] [--unregister] ФАЙЛ...\n")),
        qPrintable(result.out));
    // Both registries by their files, as they are on this machine.
    QVERIFY(result.out.contains(automation::ClassRegistry::defaultFilePath()));
    QVERIFY(result.out.contains(automation::ClassRegistry::machineFilePath()));
    QCOMPARE(result.err, QString());
    // Asking for help registers nothing.
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

// The three spellings of the option must behave alike; "/u" is the only one that starts like an
// absolute path.
void RegisterCommandTest::registerAndUnregisterALibrary_data()
{
    QTest::addColumn<QString>("unregisterOption");
    QTest::newRow("long") << QStringLiteral("--unregister");
    QTest::newRow("short") << QStringLiteral("-u");
    QTest::newRow("installer's") << QStringLiteral("/u");
}

void RegisterCommandTest::registerAndUnregisterALibrary()
{
    QFETCH(QString, unregisterOption);
    const QString registry = automation::ClassRegistry::defaultFilePath();

    const Run registered = run({SampleServer});
    QCOMPARE(registered.status, 0);
    // The whole output is compared, so a second class or a "replaced" line would fail the test;
    // init() has made sure that nothing was registered before.
    QCOMPARE(registered.out,
             QStringLiteral("Зарегистрировано Sample.Counter (%1) в реестре %2\n").arg(SampleServer, registry));
    QCOMPARE(registered.err, QString());
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);

    const Run unregistered = run({unregisterOption, SampleServer});
    QCOMPARE(unregistered.status, 0);
    QCOMPARE(unregistered.out,
             QStringLiteral("Отменена регистрация Sample.Counter (%1) в реестре %2\n").arg(SampleServer, registry));
    // The lookup covers the machine's registry too, so the class must be gone from both.
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

// "/" is a path that surely exists and is no file. The missing .exe shows that existence is
// checked before anything is started.
void RegisterCommandTest::failuresNameTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/Driver.dll") << QStringLiteral("нет такого файла");
    QTest::newRow("folder") << QStringLiteral("/") << QStringLiteral("не является файлом");
    QTest::newRow("missing executable") << QStringLiteral("/nonexistent/Server.exe")
                                        << QStringLiteral("нет такого файла");
}

void RegisterCommandTest::failuresNameTheFileAndTheReason()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const Run result = run({file});
    QCOMPARE(result.status, 1);
    // The file appears as it was given on the command line, followed by the reason alone, without
    // the usage text: a failed file is not a wrong command line.
    QCOMPARE(result.err, QStringLiteral("automation-register: %1: %2\n").arg(file, reason));
    QCOMPARE(result.out, QString());
}

void RegisterCommandTest::oneFailureDoesNotStopTheOthers()
{
    // The bad file comes first, so the registration of the second proves that the registrar went
    // on after the failure.
    const Run result = run({NotAServer, SampleServer});
    QCOMPARE(result.status, 1);
    QCOMPARE(
        result.err,
        QStringLiteral("automation-register: %1: Библиотека %1 не является сервером автоматизации\n").arg(NotAServer));
    QVERIFY(result.out.startsWith(QStringLiteral("Зарегистрировано Sample.Counter ")));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);
}

void RegisterCommandTest::aServerThatRefusesIsNamedWithItsReason_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("refusal");
    // Both texts stop inside the parenthesis; the test appends the exit status and closes it,
    // giving "(/RegServer, код завершения 4)".
    QTest::newRow("registering") << QString() << "отказал в регистрации (/RegServer";
    QTest::newRow("unregistering") << "--unregister"
                                   << "отказал в отмене регистрации (/UnregServer";
}

void RegisterCommandTest::aServerThatRefusesIsNamedWithItsReason()
{
    QFETCH(QString, option);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    // The suffix makes the registrar treat the script as an executable server and start it, while
    // the system runs it by its first line.
    const QString server = folder.filePath(QStringLiteral("Server.exe"));
    QFile script(server);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Stands for a server that refuses: it ignores its argument, gives the reason on the error
    // output and exits with 4. Both have to show up in the registrar's message.
    script.write("#!/bin/sh\necho 'Реестр недоступен' >&2\nexit 4\n");
    // Closing flushes the script and is needed before it is started: Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    // The shell has to read the script, so permission to execute it would not be enough.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    // An empty option has to be left out of the list; passed on, it would be taken for a file name
    // and fail on its own.
    const Run result = run(option.isEmpty() ? QStringList{server} : QStringList{option, server});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             QStringLiteral("automation-register: %1: Сервер %1 %2, код завершения 4): Реестр недоступен\n")
                 .arg(server, refusal));
}

void RegisterCommandTest::unregisteringWhatIsNotRegisteredIsNoFailure()
{
    // init() has emptied the registries, so there is nothing to remove. The message goes to the
    // standard output, as this is a success.
    const Run result = run({QStringLiteral("--unregister"), SampleServer});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out,
             QStringLiteral("Классов сервера %1 не было в реестре %2\n")
                 .arg(SampleServer, automation::ClassRegistry::defaultFilePath()));
}

void RegisterCommandTest::secondRegistrationOfAProgIdReplacesTheFirst()
{
    QTemporaryDir folder;
    // The copy has the same ProgID under another path, which is all that is needed for two servers
    // to compete for one class.
    const QString copy = folder.filePath(QStringLiteral("Counter.dll"));
    QVERIFY(QFile::copy(SampleServer, copy));
    QCOMPARE(run({copy}).status, 0);

    const Run second = run({SampleServer});
    QCOMPARE(second.status, 0);
    // The second registration wins, and the indented line names the server that had the class
    // until then.
    QCOMPARE(second.out,
             QStringLiteral("Зарегистрировано Sample.Counter (%1) в реестре %2\n"
                            "  Sample.Counter до этого обслуживал %3\n")
                 .arg(SampleServer, automation::ClassRegistry::defaultFilePath(), copy));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);

    // A library unregisters its ProgIDs whoever serves them now.
    const Run unregistered = run({QStringLiteral("--unregister"), copy});
    QCOMPARE(unregistered.status, 0);
    // The entry led to SampleServer, yet the message names the copy: the registrar reports the
    // file it was given and the classes that vanished.
    QVERIFY(unregistered.out.startsWith(QStringLiteral("Отменена регистрация Sample.Counter (%1)").arg(copy)));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

// "folder" blocks the creation of a new registry and "file" the change of an existing one. Only
// the first row's reason has a place for the folder's path, which the test fills in.
void RegisterCommandTest::aRegistryThatCannotBeWrittenIsLeftAsItWas_data()
{
    QTest::addColumn<QString>("blocked"); // what stands in the way
    QTest::addColumn<bool>("unregister");
    QTest::addColumn<QString>("reason"); // %1: the registry's folder
    QTest::newRow("its folder is a file") << "folder is a file" << false << "не удалось создать папку %1";
    QTest::newRow("its folder is read-only") << "folder" << false << "нет доступа на запись";
    QTest::newRow("the file is read-only, its folder is not") << "file" << false << "нет доступа на запись";
    QTest::newRow("unregistering from a read-only file") << "file" << true << "нет доступа на запись";
}

void RegisterCommandTest::aRegistryThatCannotBeWrittenIsLeftAsItWas()
{
    QFETCH(QString, blocked);
    QFETCH(bool, unregister);
    QFETCH(QString, reason);
    // Permission bits do not stop root, so those rows have to run the registrar as another user. A
    // file standing where the folder should be stops root as well, and when the test is not run by
    // root its own user will do.
    const bool asNobody = blocked != QLatin1String("folder is a file") && geteuid() == 0;
    if (asNobody) {
        const QString why = whyNobodyCannotRun();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    QTemporaryDir home;
    // The temporary folder is private to its owner at first. User nobody needs to read and enter
    // it to reach the registry inside, and the owner's write permission lets the test create files
    // there.
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::ReadOther;
    const QFileDevice::Permissions enterable = readable | QFileDevice::ExeOwner | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(home.path(), enterable | QFileDevice::WriteOwner));
    // The place of the user's registry under XDG_CONFIG_HOME, which run() below sets to this
    // temporary home.
    const QString folder = home.filePath(QStringLiteral("automation"));
    const QString registry = folder + QStringLiteral("/classes.ini");
    if (blocked == QLatin1String("folder is a file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(folder));
        if (blocked == QLatin1String("file")) {
            // Two classes are written: one of another server, which has to survive, and the
            // sample's own, without which unregistering would have nothing to change.
            QVERIFY(automation::ClassRegistry(registry).registerClass(
                QStringLiteral("AddIn.Kept"), automation::ServerEntry::Kind::Library, QStringLiteral("/opt/kept.dll")));
            QVERIFY(automation::ClassRegistry(registry).registerClass(
                QStringLiteral("Sample.Counter"), automation::ServerEntry::Kind::Library, SampleServer));
            // nobody may write the folder, not the file in it.
            if (asNobody && chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
                QSKIP("The folder cannot be handed to user nobody here");
            // The registrar can write the folder and so could put a new file in place of this one.
            // It has to respect the permissions of the file itself and refuse.
            QVERIFY(QFile::setPermissions(registry, asNobody ? readable | QFileDevice::WriteOwner : readable));
        } else {
            // Its owner, root, may write it; nobody may not.
            QVERIFY(QFile::setPermissions(folder, asNobody ? enterable | QFileDevice::WriteOwner : enterable));
        }
    }
    QFile file(registry);
    // Stays empty in the rows where no registry exists yet; it is compared only in the "file"
    // rows.
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();

    // The second attempt finds the registry as the first left it.
    QStringList arguments{SampleServer, SampleServer};
    if (unregister)
        arguments.prepend(QStringLiteral("--unregister"));
    // The second argument moves the user's registry into the temporary home, so the registry that
    // init() clears is not involved.
    const Run result = run(arguments, home.path(), asNobody);
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    // arg() is applied to the reason only when it has a place for the folder, since Qt warns about
    // an argument without one.
    const QString failure
        = QStringLiteral(
              "automation-register: %1: Библиотека %1 отказала %2: Не удалось записать реестр классов %3: %4\n")
              .arg(SampleServer, unregister ? QStringLiteral("в отмене регистрации") : QStringLiteral("в регистрации"),
                   registry, reason.contains(QLatin1String("%1")) ? reason.arg(folder) : reason);
    // The server is given twice, so the same line must appear exactly twice: the first failure
    // neither changes the second nor stops it.
    QCOMPARE(result.err, failure + failure);
    // The registry's folder does not exist in this row, so there is nothing in it to look at.
    if (blocked == QLatin1String("folder is a file"))
        return;
    // Restores the owner's write permission, without which the temporary home could not be removed
    // by an owner other than root.
    QFile::setPermissions(folder, enterable | QFileDevice::WriteOwner);
    if (blocked == QLatin1String("folder")) {
        // A failed registration must not leave a new registry behind, not even an empty one.
        QVERIFY(!QFileInfo::exists(registry));
        return;
    }
    // Nothing set aside, nothing left over.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("classes.ini")});
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Byte for byte the same, so both the other server's class and the sample's own are still
    // there.
    QCOMPARE(file.readAll(), before);
}

// The second row covers the other way to register, by starting a server that writes the registry
// itself. It passes only if the choice of registry reaches the started process.
void RegisterCommandTest::systemRegistrationServesEveryUser_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("option");
    QTest::newRow("library") << SampleServer << QStringLiteral("Sample.Counter") << QStringLiteral("--system");
    QTest::newRow("executable, short option")
        << QStringLiteral(EQUIPMENT_SERVER) << QStringLiteral("ZeltaLS.Application") << QStringLiteral("-s");
}

// The package's part: the machine-wide registry is written, the per-user
// one is left alone, and a program finds the class through it.
void RegisterCommandTest::systemRegistrationServesEveryUser()
{
    QFETCH(QString, server);
    QFETCH(QString, progId);
    QFETCH(QString, option);
    const QString machine = automation::ClassRegistry::machineFilePath();
    // Makes sure, before the registrar writes anything, that the machine's registry lies in the
    // configuration folder given to the test and not in the system's own.
    QVERIFY(machine.startsWith(qEnvironmentVariable("XDG_CONFIG_DIRS")));

    const Run registered = run({option, server});
    QCOMPARE(registered.err, QString());
    QCOMPARE(registered.status, 0);
    QCOMPARE(registered.out, QStringLiteral("Зарегистрировано %1 (%2) в реестре %3\n").arg(progId, server, machine));
    // init() removed the user's registry, so its absence shows that the registrar wrote only the
    // machine's.
    QVERIFY(!QFileInfo::exists(automation::ClassRegistry::defaultFilePath()));
    // First the machine's file is read alone, then the usual lookup shows that a program finds the
    // class without naming that file.
    QCOMPARE(automation::ClassRegistry(machine).find(progId)->path, server);
    QCOMPARE(registeredPath(progId), server);
    // Every user reads it; only its owner writes it.
    QCOMPARE(QFileInfo(machine).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::ReadOther);

    // Unregistering for the user does not touch the machine's classes.
    QCOMPARE(run({QStringLiteral("--unregister"), server}).status, 0);
    QCOMPARE(registeredPath(progId), server);

    // The two options combine; only with both is the class removed from the machine's registry.
    const Run unregistered = run({option, QStringLiteral("--unregister"), server});
    QCOMPARE(unregistered.status, 0);
    QCOMPARE(unregistered.out,
             QStringLiteral("Отменена регистрация %1 (%2) в реестре %3\n").arg(progId, server, machine));
    QCOMPARE(registeredPath(progId), QString());
}

// The test needs no window system: a QCoreApplication is enough to run child processes.
QTEST_GUILESS_MAIN(RegisterCommandTest)
#include "tst_register_command.moc"
