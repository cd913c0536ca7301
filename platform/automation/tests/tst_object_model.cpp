/*
 * Checks the path from a class name to a working object: values are converted between QVariant and
 * automation types, classes are recorded in registry files, and objects are created from the
 * server those files name. The tests share state through two registry files, the user's and the
 * machine's, which init() deletes so that each test starts with no classes. Refusals are mostly
 * compared by their full Russian text, so rewording a message means changing it here too.
 * SAMPLE_SERVER and NOT_A_SERVER are paths that the build has to define as string literals.
 * Several tests start chmod, chown or a shell script and so need a Unix system.
 */
#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"
#include "automation/Variant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <map>

using namespace automation;

// Apart from init(), each slot is a test or the _data table that feeds the test of the same name.
// The tests do not build on each other's registrations, so their order can change.
class ObjectModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void serverOthersCanChangeIsRefused_data();
    void serverOthersCanChangeIsRefused();

    void dateRoundTrip_data();
    void dateRoundTrip();
    void coercions_data();
    void coercions();
    void coercionRefusals_data();
    void coercionRefusals();
    void refusalTextsNameTheValueAndTheWantedType_data();
    void refusalTextsNameTheValueAndTheWantedType();

    void registeredLibraryCreatesObjects();
    void memberNamesIgnoreCase();
    void accessErrors();
    void unregisterRemovesClass();
    void perUserEntryWinsOverTheMachineWide();
    void badServerFilesFailQuietly_data();
    void badServerFilesFailQuietly();
    void unregisteredClassRaises();
    void executableRegistration_data();
    void executableRegistration();
    void executableThatCannotStart_data();
    void executableThatCannotStart();
    void entriesWithFieldsOutOfPlaceAreNotTrusted_data();
    void entriesWithFieldsOutOfPlaceAreNotTrusted();
    void registryThatIsNoRegistryIsSetAside_data();
    void registryThatIsNoRegistryIsSetAside();
    void registryThatCannotBeWrittenRefuses();
    void eachRewriteIsReadAtOnce();
    void namesThatCannotBeStoredAreRefused_data();
    void namesThatCannotBeStoredAreRefused();

    void timeValueIsFractionOfDayZero_data();
    void timeValueIsFractionOfDayZero();
    void dateValueIsWholeDays_data();
    void dateValueIsWholeDays();
};

// Qt Test calls this before every test and again before every row of a table. Both files have to
// go, because a class left in either would still be found. A file that is not there is no error,
// so the results are ignored. These are the default paths of ClassRegistry itself, so a run
// deletes whatever registry lies there.
void ObjectModelTest::init()
{
    QFile::remove(ClassRegistry::defaultFilePath());
    QFile::remove(ClassRegistry::machineFilePath());
}

void ObjectModelTest::dateRoundTrip_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<double>("automationDate");
    // Day zero of automation dates is 30 December 1899.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    // One whole day plus 12 of 24 hours gives 1 + 0.5 = 1.5.
    QTest::newRow("noon next day") << QDateTime(QDate(1899, 12, 31), QTime(12, 0)) << 1.5;
    QTest::newRow("modern") << QDateTime(QDate(2026, 12, 15), QTime(6, 0)) << 46371.25;
    // Before day zero the whole part counts days backwards, but the fraction still counts the time
    // of day forwards: 29 December is -1 and six in the morning is 0.25, written together as
    // -1.25. Plain subtraction would give -0.75, which is wrong here.
    QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
}

void ObjectModelTest::dateRoundTrip()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(double, automationDate);
    QCOMPARE(toAutomationDate(dateTime), automationDate);
    QCOMPARE(fromAutomationDate(automationDate), dateTime);
}

void ObjectModelTest::coercions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<bool>("asBool");
    QTest::addColumn<QString>("asString");
    QTest::newRow("int") << QVariant(42) << 42 << 42.0 << true << "42";
    // True is -1 in automation, as a number and as text alike, not the 1 or "true" that QVariant
    // itself would give.
    QTest::newRow("true is -1") << QVariant(true) << -1 << -1.0 << true << "-1";
    QTest::newRow("false") << QVariant(false) << 0 << 0.0 << false << "0";
    // Blanks around a number are ignored when it is read as one, but the text conversion gives
    // them back untouched.
    QTest::newRow("text number") << QVariant(QStringLiteral(" 17 ")) << 17 << 17.0 << true << " 17 ";
    // A half goes to the even neighbour, so 2.5 becomes 2, where qRound would give 3.
    QTest::newRow("real rounds half to even") << QVariant(2.5) << 2 << 2.5 << true << "2.5";
    // An empty variant converts to the zero value of each type instead of raising.
    QTest::newRow("empty") << QVariant() << 0 << 0.0 << false << "";
}

void ObjectModelTest::coercions()
{
    QFETCH(QVariant, value);
    QFETCH(int, asInt);
    QFETCH(double, asDouble);
    QFETCH(bool, asBool);
    QFETCH(QString, asString);
    QCOMPARE(toInt32(value), asInt);
    QCOMPARE(toDouble(value), asDouble);
    QCOMPARE(toBool(value), asBool);
    QCOMPARE(automation::toString(value), asString);
}

void ObjectModelTest::coercionRefusals_data()
{
    QTest::addColumn<QVariant>("value");
    // Digits at the start are not enough; the whole text has to be a number.
    QTest::newRow("letters") << QVariant(QStringLiteral("12a"));
    // 3e9 is a whole number but larger than the highest int, 2147483647. It must raise, not wrap
    // round or be cut to the limit.
    QTest::newRow("overflow") << QVariant(3e9);
    // A list is refused even if its single element would convert.
    QTest::newRow("list") << QVariant(QStringList{QStringLiteral("1")});
}

void ObjectModelTest::coercionRefusals()
{
    QFETCH(QVariant, value);
    QVERIFY_THROWS_EXCEPTION(AutomationError, toInt32(value));
}

void ObjectModelTest::refusalTextsNameTheValueAndTheWantedType_data()
{
    // The key into the map of conversions in the test below.
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole number") << "int" << QVariant(QStringLiteral("12a"))
                                  << "Несоответствие типа: значение \"12a\" нельзя преобразовать в целое число";
    QTest::newRow("number") << "double" << QVariant(QStringLiteral("x"))
                            << "Несоответствие типа: значение \"x\" нельзя преобразовать в число";
    // A QSize has no text form, so the message quotes an empty value.
    QTest::newRow("text") << "string" << QVariant(QSize(1, 2))
                          << "Несоответствие типа: значение \"\" нельзя преобразовать в строку";
    QTest::newRow("flag") << "bool" << QVariant(QStringLiteral("да"))
                          << "Несоответствие типа: значение \"да\" нельзя преобразовать в логическое значение";
    QTest::newRow("date") << "date" << QVariant(QStringLiteral("завтра"))
                          << "Несоответствие типа: значение \"завтра\" нельзя преобразовать в дату";
    // A number that is too large gets a message of its own, not the one about types.
    QTest::newRow("overflow") << "int" << QVariant(1e300) << "Переполнение: 1e+300 не помещается в целое число";
}

void ObjectModelTest::refusalTextsNameTheValueAndTheWantedType()
{
    QFETCH(QString, conversion);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // The lambdas refer to the local value, which is fine as they are called before the function
    // ends. A conversion missing from the map makes at() throw std::out_of_range, which the
    // handler below does not catch, so a misspelt row fails.
    const std::map<QString, std::function<void()>> conversions{
        {QStringLiteral("int"), [&] { toInt32(value); }},
        {QStringLiteral("double"), [&] { toDouble(value); }},
        {QStringLiteral("string"), [&] { automation::toString(value); }},
        {QStringLiteral("bool"), [&] { toBool(value); }},
        {QStringLiteral("date"), [&] { toDateTime(value); }},
    };
    try {
        conversions.at(conversion)();
        // QFAIL returns from the test, so a conversion that wrongly succeeds is not taken for a
        // pass.
        QFAIL("the value was converted");
    } catch (const AutomationError &error) {
        QCOMPARE(error.text(), text);
    }
}

void ObjectModelTest::registeredLibraryCreatesObjects()
{
    QString error;
    // The library's own entry point does the registering, and it writes to the user's registry
    // file.
    QVERIFY2(registerServerLibrary(QStringLiteral(SAMPLE_SERVER), &error), qPrintable(error));
    // Asked in small letters, while progIds() below gives the name as it was registered. A new
    // ClassRegistry is made each time, so the answers do not hang on one object's state.
    QVERIFY(ClassRegistry().isAvailable(QStringLiteral("sample.counter")));
    QCOMPARE(ClassRegistry().progIds(), QStringList{QStringLiteral("Sample.Counter")});

    std::unique_ptr<AutomationObject> counter = createObject(QStringLiteral("Sample.Counter"));
    // Two calls of Advance with a step of 5 bring Total from 0 to 10.
    counter->setProperty(QStringLiteral("Step"), 5);
    QCOMPARE(counter->call(QStringLiteral("Advance")).toInt(), 0);
    counter->call(QStringLiteral("Advance"));
    QCOMPARE(counter->property(QStringLiteral("Total")).toInt(), 10);

    // A second object is independent of the first.
    std::unique_ptr<AutomationObject> other = createObject(QStringLiteral("Sample.Counter"));
    QCOMPARE(other->property(QStringLiteral("Total")).toInt(), 0);
}

void ObjectModelTest::memberNamesIgnoreCase()
{
    QVERIFY(registerServerLibrary(QStringLiteral(SAMPLE_SERVER)));
    // Class names ignore letter case just as member names do.
    std::unique_ptr<AutomationObject> counter = createObject(QStringLiteral("SAMPLE.COUNTER"));
    counter->setProperty(QStringLiteral("sTEP"), 3);
    counter->call(QStringLiteral("advance"));
    QCOMPARE(counter->property(QStringLiteral("TOTAL")).toInt(), 3);
    QCOMPARE(counter->memberId(QStringLiteral("total")), counter->memberId(QStringLiteral("Total")));

    // Names built at run time and dropped at once, so their memory is reused.
    const MemberId step = counter->memberId(QStringLiteral("Step"));
    const MemberId total = counter->memberId(QStringLiteral("Total"));
    for (int i = 0; i < 200; ++i) {
        const bool even = i % 2 == 0;
        QCOMPARE(counter->memberId(QString::fromLatin1(even ? "Step" : "Total")), even ? step : total);
        // Near misses, asked right after the correct name: "Stop" differs from Step in one letter
        // and "Tota" is Total cut short. A look-up that remembered a name by its address could
        // return the previous id here.
        QCOMPARE(counter->memberId(QString::fromLatin1(even ? "Stop" : "Tota")), UnknownMember);
    }
}

void ObjectModelTest::serverOthersCanChangeIsRefused_data()
{
    // Two words: what to change, the server file or its folder, and how, a mode for chmod or the
    // new owner "nobody". An empty reason marks a change that is still accepted.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // %1 the server's folder, %2 the server.
    QTest::newRow("file others may write") << "file o+w"
                                           << "файл %2 открыт для записи другим пользователям";
    QTest::newRow("file its group may write") << "file g+w"
                                              << "файл %2 открыт для записи другим пользователям";
    QTest::newRow("folder others may write") << "folder o+w"
                                             << "папка %1 открыта для записи другим пользователям";
    QTest::newRow("file of another user") << "file nobody"
                                          << "файл %2 принадлежит другому пользователю";
    QTest::newRow("folder of another user") << "folder nobody"
                                            << "папка %1 принадлежит другому пользователю";
    // With the sticky bit set, as on /tmp, others may add files to the folder but cannot delete or
    // rename those of another owner, so the server cannot be swapped.
    QTest::newRow("sticky folder others may write") << "folder o+wt"
                                                    << "";
}

void ObjectModelTest::serverOthersCanChangeIsRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // A copy in a folder of its own, so that neither the built sample server nor its folder has
    // its permissions changed.
    const QString folder = dir.filePath(QStringLiteral("servers"));
    const QString server = folder + QStringLiteral("/SampleServer.dll");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_SERVER), server));
    const QString progId = QStringLiteral("Sample.Counter");
    // Registered while safe, to see the load refuse it too.
    QVERIFY(ClassRegistry().registerClass(progId, ServerEntry::Kind::Library, server));
    const QStringList parts = change.split(QLatin1Char(' '));
    const QString target = parts[0] == QLatin1String("file") ? server : folder;
    const QString program = parts[1] == QLatin1String("nobody") ? QStringLiteral("chown") : QStringLiteral("chmod");
    // Giving a file to another user normally takes root, so for an ordinary user the two "nobody"
    // rows stop here with chown's exit code.
    QCOMPARE(QProcess::execute(program, {parts[1], target}), 0);
    // Declared after dir, so it runs before dir is removed and gives the folder back a mode in
    // which it can be emptied, even if a check fails midway.
    const auto restored = qScopeGuard([&] { QProcess::execute(QStringLiteral("chmod"), {"0700", folder}); });

    QString error;
    const bool registered = ClassRegistry().registerClass(progId, ServerEntry::Kind::Library, server, &error);
    // Only the sticky row comes this way: it registers and also loads.
    if (reason.isEmpty()) {
        QVERIFY2(registered, qPrintable(error));
        QVERIFY(createObject(progId));
        return;
    }
    // Filled in with replace because a reason may hold %2 without %1. QString::arg goes by the
    // lowest marker present, so it would put the folder where the server belongs.
    const QString expected = QString(reason).replace(QLatin1String("%1"), folder).replace(QLatin1String("%2"), server);
    QVERIFY(!registered);
    QCOMPARE(error,
             QStringLiteral("Сервер %1 не зарегистрирован: %2, и другой пользователь может подменить его код")
                 .arg(server, expected));
    // The entry made before the change is still on record, so the class is found and the check on
    // loading has to refuse it by itself.
    try {
        createObject(progId);
        QFAIL("a server others can change was loaded");
    } catch (const AutomationError &refused) {
        // Loading words its message differently, so only the shared reason is looked for.
        QVERIFY2(refused.text().contains(expected), qPrintable(refused.text()));
    }
    // The third way in: registering through the library's entry point has to refuse for the same
    // reason.
    QVERIFY(!registerServerLibrary(server, &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
}

void ObjectModelTest::accessErrors()
{
    QVERIFY(registerServerLibrary(QStringLiteral(SAMPLE_SERVER)));
    std::unique_ptr<AutomationObject> counter = createObject(QStringLiteral("Sample.Counter"));
    QVERIFY_THROWS_EXCEPTION(AutomationError, counter->property(QStringLiteral("NoSuchMember")));
    // Total can be read, as other tests do, but not written.
    QVERIFY_THROWS_EXCEPTION(AutomationError, counter->setProperty(QStringLiteral("Total"), 1));
    QVERIFY_THROWS_EXCEPTION(AutomationError, counter->property(QStringLiteral("Secret")));
    // Step is a property, and calling it as a method raises rather than reading its value.
    QVERIFY_THROWS_EXCEPTION(AutomationError, counter->call(QStringLiteral("Step")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, counter->setProperty(QStringLiteral("Step"), QStringLiteral("x")));
}

void ObjectModelTest::unregisterRemovesClass()
{
    QVERIFY(registerServerLibrary(QStringLiteral(SAMPLE_SERVER)));
    QVERIFY(unregisterServerLibrary(QStringLiteral(SAMPLE_SERVER)));
    // find() gives an empty result for a class that is not registered; it does not raise.
    QVERIFY(!ClassRegistry().find(QStringLiteral("Sample.Counter")));
}

void ObjectModelTest::perUserEntryWinsOverTheMachineWide()
{
    const QString progId = QStringLiteral("Sample.Counter");
    // The path leads nowhere, yet registerClass takes it further down: registering does not
    // require the file to exist.
    const QString elsewhere = QStringLiteral("/nonexistent/SampleServer.dll");
    ClassRegistry machine(ClassRegistry::machineFilePath());
    QVERIFY(machine.registerClass(progId, ServerEntry::Kind::Library, QStringLiteral(SAMPLE_SERVER)));
    // Nothing is in the user's file yet, so the class can only come from the machine's.
    QVERIFY(createObject(progId));
    QCOMPARE(ClassRegistry().progIds(), QStringList{progId});

    ClassRegistry user;
    QCOMPARE(user.filePath(), ClassRegistry::defaultFilePath());
    QVERIFY(user.registerClass(progId, ServerEntry::Kind::Library, elsewhere));
    QCOMPARE(ClassRegistry().find(progId)->path, elsewhere);
    // The user's entry hides the machine's even though its server is missing. There is no falling
    // back to the one that works, so createObject below raises.
    QVERIFY(!ClassRegistry().isAvailable(progId));
    // The class now stands in both files but is listed once.
    QCOMPARE(ClassRegistry().progIds(), QStringList{progId});
    QVERIFY_THROWS_EXCEPTION(AutomationError, createObject(progId));

    // The user's own entry gone, the machine's serves again.
    QVERIFY(user.unregisterClass(progId));
    QCOMPARE(ClassRegistry().find(progId)->path, QStringLiteral(SAMPLE_SERVER));
    // Unregistering through the user's registry left the machine's file as it was.
    QCOMPARE(machine.find(progId)->path, QStringLiteral(SAMPLE_SERVER));
}

void ObjectModelTest::badServerFilesFailQuietly_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    const QString notLoaded = QStringLiteral("Не удалось загрузить библиотеку %1: %2");
    QTest::newRow("missing file") << "/nonexistent/Zelta1C.dll"
                                  << notLoaded.arg(QStringLiteral("/nonexistent/Zelta1C.dll"),
                                                   QStringLiteral("нет такого файла или папки"));
    QTest::newRow("folder") << "/" << notLoaded.arg(QStringLiteral("/"), QStringLiteral("это папка, а не файл"));
    // Needs a library that loads properly, so that the missing entry point is the only thing wrong
    // with it.
    QTest::newRow("library without entry point")
        << NOT_A_SERVER << QStringLiteral("Библиотека %1 не является сервером автоматизации").arg(NOT_A_SERVER);
    // The source of this test serves as a file that exists and can be read but is no library.
    QTest::newRow("text file") << QFINDTESTDATA("tst_object_model.cpp")
                               << notLoaded.arg(QFINDTESTDATA("tst_object_model.cpp"),
                                                QStringLiteral("файл не является библиотекой для этой системы или "
                                                               "не найдены библиотеки, которые ему нужны"));
}

void ObjectModelTest::badServerFilesFailQuietly()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!registerServerLibrary(path, &error));
    QCOMPARE(error, reason);
    // A failed registration must not leave an entry behind.
    QVERIFY(ClassRegistry().progIds().isEmpty());
}

void ObjectModelTest::unregisteredClassRaises()
{
    QVERIFY_THROWS_EXCEPTION(AutomationError, createObject(QStringLiteral("AddIn.Nothing")));

    // A registry entry whose library has gone away raises too.
    ClassRegistry().registerClass(QStringLiteral("AddIn.Gone"), ServerEntry::Kind::Library,
                                  QStringLiteral("/nonexistent/gone.dll"));
    // An entry on record is not enough to be available: its library has to be there too.
    QVERIFY(!ClassRegistry().isAvailable(QStringLiteral("AddIn.Gone")));
    QVERIFY_THROWS_EXCEPTION(AutomationError, createObject(QStringLiteral("AddIn.Gone")));
}

void ObjectModelTest::executableRegistration_data()
{
    QTest::addColumn<bool>("unregister");
    // Shell code added as the last line of the script, which decides how the server exits.
    QTest::addColumn<QByteArray>("ending"); // of the server's script
    QTest::addColumn<QString>("failure");   // %1: the server; empty: it went through
    QTest::newRow("registered") << false << QByteArray("exit 0") << QString();
    QTest::newRow("unregistered") << true << QByteArray("exit 0") << QString();
    // What the server writes to its error output becomes the end of the message.
    QTest::newRow("refused with a reason")
        << false << QByteArray("echo 'Не удалось записать реестр классов' >&2; exit 3")
        << "Сервер %1 отказал в регистрации (/RegServer, код завершения 3): Не удалось записать реестр классов";
    // Without such output the message stops after the exit code, with no colon left hanging.
    QTest::newRow("refused silently") << true << QByteArray("exit 1")
                                      << "Сервер %1 отказал в отмене регистрации (/UnregServer, код завершения 1)";
    // The shell kills itself with a signal, so there is no exit code to report and the message
    // names a crash instead.
    QTest::newRow("crashed") << false << QByteArray("kill -SEGV $$")
                             << "Сервер %1 аварийно завершился при запуске с параметром /RegServer";
}

void ObjectModelTest::executableRegistration()
{
    QFETCH(bool, unregister);
    QFETCH(QByteArray, ending);
    QFETCH(QString, failure);
    // The server records its argument and working directory, so we see how it was started.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The blanks in the name show that the path is passed on whole and not split like a command
    // line.
    const QString server = dir.filePath(QStringLiteral("Server With Blanks.exe"));
    QFile script(server);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes the number of arguments, the first argument and the working directory, as in
    // "1|/RegServer|" and then the folder. The file name is relative, so the record lands in
    // whatever directory the server was started in.
    script.write("#!/bin/sh\nprintf '%s|%s|%s' \"$#\" \"$1\" \"$(pwd)\" > started.txt\n" + ending + '\n');
    script.close();
    // Without the owner's execute bit the script could not be started at all.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString error;
    // An empty failure means success is expected, and then the error text has to stay empty as
    // well.
    QCOMPARE(unregister ? unregisterServerExe(server, &error) : registerServerExe(server, &error), failure.isEmpty());
    QCOMPARE(error, failure.isEmpty() ? QString() : failure.arg(server));
    QFile record(dir.filePath(QStringLiteral("started.txt")));
    // Found next to the server only if the server was started in its own folder. The record is
    // written before the ending runs, so refusals and the crash leave one too.
    QVERIFY(record.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(record.readAll()),
             (unregister ? QStringLiteral("1|/UnregServer|") : QStringLiteral("1|/RegServer|")) + dir.path());
}

void ObjectModelTest::executableThatCannotStart_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "/nonexistent/ZeltaLS.exe"
                             << "нет такого файла или папки";
    // Relies on this source file having no execute bit; one set by accident would make the row
    // fail.
    QTest::newRow("not executable") << QFINDTESTDATA("tst_object_model.cpp") << "доступ запрещен";
}

void ObjectModelTest::executableThatCannotStart()
{
    QFETCH(QString, server);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!registerServerExe(server, &error));
    QCOMPARE(error, QStringLiteral("Не удалось запустить сервер %1: %2").arg(server, reason));
}

void ObjectModelTest::entriesWithFieldsOutOfPlaceAreNotTrusted_data()
{
    // The lines of one entry without their group; the test adds it to each key.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("library") << QByteArray("progid=AddIn.Tested\nkind=library\nserver=/opt/tested.dll\n") << true;
    QTest::newRow("executable") << QByteArray("progid=AddIn.Tested\nkind=executable\nserver=/opt/Tested.exe\n") << true;
    QTest::newRow("unknown kind") << QByteArray("progid=AddIn.Tested\nkind=service\nserver=/opt/tested.dll\n") << false;
    QTest::newRow("no kind") << QByteArray("progid=AddIn.Tested\nserver=/opt/tested.dll\n") << false;
    // Only an absolute path counts, as a relative one would depend on the directory the program
    // was started in.
    QTest::newRow("relative path") << QByteArray("progid=AddIn.Tested\nkind=library\nserver=tested.dll\n") << false;
    QTest::newRow("no path") << QByteArray("progid=AddIn.Tested\nkind=library\n") << false;
    // In the INI format of QSettings an unquoted comma makes a list, so this value does not read
    // back as a single path.
    QTest::newRow("path as a list") << QByteArray("progid=AddIn.Tested\nkind=library\nserver=/a.dll, /b.dll\n")
                                    << false;
    // The group is the class name in small letters, so an entry in addin.tested that calls itself
    // AddIn.Other contradicts its own place.
    QTest::newRow("name of another group")
        << QByteArray("progid=AddIn.Other\nkind=library\nserver=/opt/tested.dll\n") << false;
    QTest::newRow("no name") << QByteArray("kind=library\nserver=/opt/tested.dll\n") << false;
    QTest::newRow("number for a name") << QByteArray("progid=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)\nkind=library\n"
                                                     "server=/opt/tested.dll\n")
                                       << false;
}

void ObjectModelTest::entriesWithFieldsOutOfPlaceAreNotTrusted()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, trusted);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("classes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A sound entry that every row must still list and find: one bad neighbour may not cost the
    // other classes.
    file.write(
        "[classes]\naddin.good\\progid=AddIn.Good\naddin.good\\kind=library\naddin.good\\server=/opt/good.dll\n");
    // "kind=library" is written as "addin.tested\\kind=library". The entry ends in a line break,
    // so split gives an empty last piece, which is skipped.
    for (const QByteArray &line : entry.split('\n')) {
        if (!line.isEmpty())
            file.write("addin.tested\\" + line + '\n');
    }
    file.close();

    const ClassRegistry registry(path);
    QCOMPARE(registry.progIds(),
             trusted ? (QStringList{QStringLiteral("AddIn.Good"), QStringLiteral("AddIn.Tested")})
                     : QStringList{QStringLiteral("AddIn.Good")});
    // find() has to agree with progIds(): an entry that is not listed cannot be found by name
    // either.
    QCOMPARE(bool(registry.find(QStringLiteral("addin.TESTED"))), trusted);
    QCOMPARE(registry.find(QStringLiteral("AddIn.Good"))->path, QStringLiteral("/opt/good.dll"));

    // Registered again, the class replaces what was there.
    ClassRegistry writable(path);
    // Written through a second object while the first stays open; the first has to see the new
    // path below.
    QVERIFY(writable.registerClass(QStringLiteral("AddIn.Tested"), ServerEntry::Kind::Library,
                                   QStringLiteral("/opt/again.dll")));
    QCOMPARE(registry.find(QStringLiteral("AddIn.Tested"))->path, QStringLiteral("/opt/again.dll"));
}

void ObjectModelTest::registryThatIsNoRegistryIsSetAside_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("larger than a registry can be") << false;
    QTest::newRow("a folder") << true;
}

void ObjectModelTest::registryThatIsNoRegistryIsSetAside()
{
    QFETCH(bool, folder);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("classes.ini"));
    if (folder) {
        QVERIFY(QDir().mkdir(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray line("[classes/addin.big]\nprogid=AddIn.Big\nkind=library\nserver=/opt/big.dll\n");
        // The entry is 70 bytes long and is written 29959 times, which makes 2097130 bytes, just
        // under 2 MiB. Each piece is well formed, so it is the size that gets the file set aside.
        for (int i = 0; i < 2 * 1024 * 1024 / line.size(); ++i)
            file.write(line);
    }

    // Has to come before the registry is read. It also makes the warning compulsory, because Qt
    // Test fails a test whose expected message never appears.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Реестр классов .*/classes.ini поврежден и "
                                                           "отложен как .*/classes.ini.damaged-\\d{8}-")));
    const ClassRegistry registry(path);
    QCOMPARE(registry.progIds(), QStringList());
    // One item is left: the old file or folder was renamed, not copied or deleted, and reading
    // alone created no new registry.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
    QVERIFY(QDir(home.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .constFirst()
                .startsWith(QStringLiteral("classes.ini.damaged-")));

    // The path is free again, so registering starts a new file, and the registry object from
    // before reads it.
    QVERIFY(ClassRegistry(path).registerClass(QStringLiteral("AddIn.New"), ServerEntry::Kind::Library,
                                              QStringLiteral("/opt/new.dll")));
    QCOMPARE(registry.progIds(), QStringList{QStringLiteral("AddIn.New")});
}

void ObjectModelTest::registryThatCannotBeWrittenRefuses()
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("automation"));
    // A plain file sits where the folder should be. That stops everyone from creating it, root
    // included, which taking away permissions would not.
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder + QStringLiteral("/classes.ini");

    QString error;
    QVERIFY(!ClassRegistry(path).registerClass(QStringLiteral("AddIn.New"), ServerEntry::Kind::Library,
                                               QStringLiteral("/opt/new.dll"), &error));
    QCOMPARE(error,
             QStringLiteral("Не удалось записать реестр классов %1: не удалось создать папку %2").arg(path, folder));

    // A library's entry point refuses as well, so registering it fails.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    const bool registered = registerServerLibrary(QStringLiteral(SAMPLE_SERVER), &error);
    // Unset before the checks, since a failing QVERIFY returns at once and would leave the
    // variable to the tests that follow.
    qunsetenv("XDG_CONFIG_HOME");
    QVERIFY(!registered);
    // The library's own reason is passed on behind the loader's words, so the user sees what
    // really failed.
    QCOMPARE(error,
             QStringLiteral("Библиотека %1 отказала в регистрации: Не удалось записать реестр классов "
                            "%2: не удалось создать папку %3")
                 .arg(QStringLiteral(SAMPLE_SERVER), path, folder));
}

void ObjectModelTest::eachRewriteIsReadAtOnce()
{
    // Rewrites of the same length, quicker than the clock's millisecond: in
    // memory, where there is a memory file system.
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // QTemporaryDir takes its place from TMPDIR, so the variable has to be changed before this
    // line.
    QTemporaryDir home;
    const auto restore = qScopeGuard([&] {
        if (temporaryFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporaryFolder);
    });
    // One reader lives through all the rewrites while another object writes, so anything the
    // reader keeps in memory has to be noticed as out of date.
    const ClassRegistry registry(home.filePath(QStringLiteral("classes.ini")));
    ClassRegistry writer(registry.filePath());
    for (int i = 0; i < 50; ++i) {
        // The path alternates between passes, so a stale read gives the other one. Both are 12
        // characters long, so the size of the file gives no hint of the change.
        const QString server = i % 2 ? QStringLiteral("/opt/odd.dll") : QStringLiteral("/opt/evn.dll");
        QVERIFY(writer.registerClass(QStringLiteral("AddIn.Tested"), ServerEntry::Kind::Library, server));
        QCOMPARE(registry.find(QStringLiteral("AddIn.Tested"))->path, server);
    }
    // Removing the entry has to be seen just as quickly as changing it.
    QVERIFY(writer.unregisterClass(QStringLiteral("AddIn.Tested")));
    QCOMPARE(registry.progIds(), QStringList());
}

void ObjectModelTest::namesThatCannotBeStoredAreRefused_data()
{
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty name") << ""
                                << "/opt/a.dll"
                                << "недопустимое имя класса \"\"";
    // Sections have names like classes/addin.big, where a slash separates groups, so one inside
    // the name would be ambiguous.
    QTest::newRow("slash in the name") << "AddIn/A"
                                       << "/opt/a.dll"
                                       << "недопустимое имя класса \"AddIn/A\"";
    QTest::newRow("blank in the name") << "AddIn A"
                                       << "/opt/a.dll"
                                       << "недопустимое имя класса \"AddIn A\"";
    // The line break is quoted in the message as it is. In a file made of lines it could end the
    // value early.
    QTest::newRow("control character in the path") << "AddIn.A"
                                                   << "/opt/a\n.dll"
                                                   << "недопустимый путь сервера \"/opt/a\n.dll\"";
}

void ObjectModelTest::namesThatCannotBeStoredAreRefused()
{
    QFETCH(QString, progId);
    QFETCH(QString, server);
    QFETCH(QString, reason);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("classes.ini"));
    QString error;
    QVERIFY(!ClassRegistry(path).registerClass(progId, ServerEntry::Kind::Library, server, &error));
    QCOMPARE(error, QStringLiteral("Не удалось записать реестр классов %1: %2").arg(path, reason));
    // The refusal comes before any writing, so not even an empty registry is created.
    QVERIFY(!QFileInfo::exists(path));
}

void ObjectModelTest::timeValueIsFractionOfDayZero_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<double>("automationDate");
    QTest::newRow("midnight") << QTime(0, 0) << 0.0;
    QTest::newRow("six in the morning") << QTime(6, 0) << 0.25;
    QTest::newRow("noon") << QTime(12, 0) << 0.5;
    // 21:36 is 21.6 hours, and 21.6 / 24 = 0.9.
    QTest::newRow("evening") << QTime(21, 36) << 0.9;
    QTest::newRow("last second") << QTime(23, 59, 59) << 86399.0 / 86400.0;
}

void ObjectModelTest::timeValueIsFractionOfDayZero()
{
    QFETCH(QTime, time);
    QFETCH(double, automationDate);
    const QDateTime value = timeValue(time);
    // A time without a date is put on day zero, so its automation value is the bare fraction.
    QCOMPARE(value.date(), QDate(1899, 12, 30));
    QCOMPARE(value.time(), time);
    QCOMPARE(toAutomationDate(value), automationDate);
    // Values such as 0.9 and 86399/86400 have no exact binary form, yet they must come back as the
    // same time to the millisecond.
    QCOMPARE(toDateTime(QVariant(automationDate)), value);
}

void ObjectModelTest::dateValueIsWholeDays_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("automationDate");
    QTest::newRow("day zero") << QDate(1899, 12, 30) << 0.0;
    // A whole day before day zero is simply negative, with no fraction to treat specially.
    QTest::newRow("day before") << QDate(1899, 12, 29) << -1.0;
    QTest::newRow("leap day") << QDate(2024, 2, 29) << 45351.0;
}

void ObjectModelTest::dateValueIsWholeDays()
{
    QFETCH(QDate, date);
    QFETCH(double, automationDate);
    const QDateTime value = dateValue(date);
    QCOMPARE(value.date(), date);
    // A date without a time means midnight, so its automation value has no fraction.
    QCOMPARE(value.time(), QTime(0, 0));
    QCOMPARE(toAutomationDate(value), automationDate);
    QCOMPARE(toDateTime(QVariant(automationDate)), value);
}

// No display is needed, as with the other tests: a QCoreApplication is enough for files, processes
// and libraries.
QTEST_GUILESS_MAIN(ObjectModelTest)
#include "tst_object_model.moc"
