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
    void unregisteringWhatIsNotRegisteredIsNoFailure();
    void secondRegistrationOfAProgIdReplacesTheFirst();
    void aRegistryThatCannotBeWrittenFails_data();
    void aRegistryThatCannotBeWrittenFails();

private:
    struct Run
    {
        int status = -1;
        QString out;
        QString err;
    };
    static Run run(const QStringList &arguments, const QString &configHome = QString());
    static QString registeredPath(const QString &progId);
};

namespace {

const QString SampleServer = QStringLiteral(SAMPLE_SERVER);
const QString NotAServer = QStringLiteral(NOT_A_SERVER);

} // namespace

RegisterCommandTest::Run RegisterCommandTest::run(const QStringList &arguments, const QString &configHome)
{
    QProcess process;
    if (!configHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        process.setProcessEnvironment(environment);
    }
    process.start(QStringLiteral(REGISTER_COMMAND), arguments);
    Run result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString RegisterCommandTest::registeredPath(const QString &progId)
{
    const std::optional<automation::ServerEntry> entry = automation::ClassRegistry().find(progId);
    return entry ? entry->path : QString();
}

void RegisterCommandTest::init()
{
    QFile::remove(automation::ClassRegistry::defaultFilePath());
}

void RegisterCommandTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList() << QStringLiteral("automation-register: no server file given\n");
    QTest::newRow("only the option") << QStringList{QStringLiteral("--unregister")}
                                     << QStringLiteral("automation-register: no server file given\n");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--force"), SampleServer}
                                    << QStringLiteral("automation-register: unknown option --force\n");
}

void RegisterCommandTest::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.startsWith(message + QStringLiteral("Usage: automation-register")), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

void RegisterCommandTest::helpGoesToTheStandardOutput()
{
    const Run result = run({QStringLiteral("--help"), SampleServer});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith(QStringLiteral("Usage: automation-register [--unregister] FILE...\n")));
    QVERIFY(result.out.contains(QStringLiteral("--unregister")));
    QCOMPARE(result.err, QString());
    // Asking for help registers nothing.
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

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
    QCOMPARE(registered.out, QStringLiteral("Registered Sample.Counter (%1) in %2\n").arg(SampleServer, registry));
    QCOMPARE(registered.err, QString());
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);

    const Run unregistered = run({unregisterOption, SampleServer});
    QCOMPARE(unregistered.status, 0);
    QCOMPARE(unregistered.out,
             QStringLiteral("Unregistered Sample.Counter (%1) from %2\n").arg(SampleServer, registry));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

void RegisterCommandTest::failuresNameTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/Driver.dll") << QStringLiteral("no such file");
    QTest::newRow("folder") << QStringLiteral("/") << QStringLiteral("not a file");
    QTest::newRow("missing executable") << QStringLiteral("/nonexistent/Server.exe") << QStringLiteral("no such file");
}

void RegisterCommandTest::failuresNameTheFileAndTheReason()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const Run result = run({file});
    QCOMPARE(result.status, 1);
    QCOMPARE(result.err, QStringLiteral("automation-register: %1: %2\n").arg(file, reason));
    QCOMPARE(result.out, QString());
}

void RegisterCommandTest::oneFailureDoesNotStopTheOthers()
{
    const Run result = run({NotAServer, SampleServer});
    QCOMPARE(result.status, 1);
    // The library without the entry points is named with the loader's reason.
    QVERIFY2(result.err.startsWith(QStringLiteral("automation-register: %1: ").arg(NotAServer)),
             qPrintable(result.err));
    QCOMPARE(result.err.count(QLatin1Char('\n')), 1);
    QVERIFY(result.out.startsWith(QStringLiteral("Registered Sample.Counter ")));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);
}

void RegisterCommandTest::unregisteringWhatIsNotRegisteredIsNoFailure()
{
    const Run result = run({QStringLiteral("--unregister"), SampleServer});
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out,
             QStringLiteral("No class of %1 was registered in %2\n")
                 .arg(SampleServer, automation::ClassRegistry::defaultFilePath()));
}

void RegisterCommandTest::secondRegistrationOfAProgIdReplacesTheFirst()
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("Counter.dll"));
    QVERIFY(QFile::copy(SampleServer, copy));
    QCOMPARE(run({copy}).status, 0);

    const Run second = run({SampleServer});
    QCOMPARE(second.status, 0);
    QCOMPARE(second.out,
             QStringLiteral("Registered Sample.Counter (%1) in %2\n"
                            "  Sample.Counter was served by %3 until now\n")
                 .arg(SampleServer, automation::ClassRegistry::defaultFilePath(), copy));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), SampleServer);

    // A library unregisters its ProgIDs whoever serves them now.
    const Run unregistered = run({QStringLiteral("--unregister"), copy});
    QCOMPARE(unregistered.status, 0);
    QVERIFY(unregistered.out.startsWith(QStringLiteral("Unregistered Sample.Counter (%1)").arg(copy)));
    QCOMPARE(registeredPath(QStringLiteral("Sample.Counter")), QString());
}

void RegisterCommandTest::aRegistryThatCannotBeWrittenFails_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<QString>("reason");
    QTest::newRow("its folder is a file") << true << QStringLiteral("не удалось создать папку %1");
    QTest::newRow("its folder is read-only") << false << QStringLiteral("нет доступа на запись");
}

void RegisterCommandTest::aRegistryThatCannotBeWrittenFails()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(QString, reason);
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("automation"));
    if (folderIsAFile) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        if (geteuid() == 0)
            QSKIP("Permissions do not stop root from writing");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QString registry = folder + QStringLiteral("/classes.ini");

    const Run result = run({SampleServer}, home.path());
    QCOMPARE(result.status, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err,
             QStringLiteral("Не удалось записать реестр классов %1: %2\n"
                            "automation-register: %3: Библиотека %3 отказала в регистрации\n")
                 .arg(registry, reason.contains(QLatin1String("%1")) ? reason.arg(folder) : reason, SampleServer));
    QVERIFY(!QFileInfo::exists(registry));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QTEST_GUILESS_MAIN(RegisterCommandTest)
#include "tst_register_command.moc"
