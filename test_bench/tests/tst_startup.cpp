// Start-up: binding the driver with its registration dialogs, the version
// check and the defaults pushed into the driver.

#include "BenchFixture.h"
#include "Common_Types.h"
#include "untMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testsupport::FakeAutomationObject;
using testsupport::FakeDialogs;
using Access = FakeAutomationObject::Access;

namespace {

// The caption of the start-up questions. After a successful start it is also the display name of
// the application.
const QString Caption = QStringLiteral("Тест: Общий драйвер ККМ");
const QString DriverPrompt = QStringLiteral("Необходимо зарегистрировать драйвер.\n"
                                            "Укажите местоположение файла Zelta1C.dll");
const QString ServerPrompt = QStringLiteral("Невозможно создать объект сервера оборудования.\n"
                                            "Возможные причины:\n"
                                            "сервер оборудования не зарегистрирован\n"
                                            "или компьютер, на котором он находится, недоступен.\n"
                                            "\n"
                                            "\"Да\"\tзарегистрировать сервер оборудования\n"
                                            "\"Нет\"\tпродолжить выполнение программы без регистрации\n"
                                            "\"Отмена\"\tпрервать выполнение программы");
// Logged for each attempt to create the driver, whether it succeeds or fails.
const QString Create = QStringLiteral("create AddIn.Zelta45");

// Hidden windows are listed among the top-level widgets too, so each one is asked whether it is
// visible.
bool anyWindowVisible()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](QWidget *w) { return w->isVisible(); });
}

// A failed comparison in these helpers marks the test as failed but leaves the helper alone; the
// test goes on with its next line.
void verifyDriverPrompt(const FakeDialogs::Prompt &prompt)
{
    QCOMPARE(prompt.kind, FakeDialogs::Kind::Message);
    QCOMPARE(prompt.caption, Caption);
    QCOMPARE(prompt.text, DriverPrompt);
    QCOMPARE(prompt.icon, QMessageBox::Warning);
    QCOMPARE(prompt.buttons, QMessageBox::Ok | QMessageBox::Cancel);
}

// Does not check the folder, which depends on where the files lie;
// fileDialogsOpenWhereTheFilesAre() does that.
void verifyDriverFileDialog(const FakeDialogs::Prompt &prompt)
{
    QCOMPARE(prompt.kind, FakeDialogs::Kind::OpenFile);
    QCOMPARE(prompt.file.filter, QStringLiteral("Драйвер (*.dll)"));
    QCOMPARE(prompt.file.defaultExtension, QStringLiteral("dll"));
    QCOMPARE(prompt.file.fileName, QStringLiteral("Zelta1C.dll"));
}

// The message has to carry the reason given by the registration word for word, under the caption
// "Zelta_T" and not under that of the questions.
void verifyRegistrationError(const FakeDialogs::Prompt &prompt, const QString &reason)
{
    QCOMPARE(prompt.kind, FakeDialogs::Kind::Message);
    QCOMPARE(prompt.caption, QStringLiteral("Zelta_T"));
    QCOMPARE(prompt.text, reason);
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    // A single button is an enum value, while the prompt holds a set of flags. The conversion
    // gives both sides of the comparison the same type.
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void wrongDriverFileAsksAgain();
    void cancelEndsBeforeAnyWindow_data();
    void cancelEndsBeforeAnyWindow();
    void equipmentServerUnavailable_data();
    void equipmentServerUnavailable();
    void fileDialogsOpenWhereTheFilesAre_data();
    void fileDialogsOpenWhereTheFilesAre();
    void driverTooOld();
    void failingServerVersionIsReportedAndStartUpGoesOn();
    void defaultsReachTheDriver_data();
    void defaultsReachTheDriver();
    void defaultPasswordIsASetting();
};

void StartupTest::defaultPasswordIsASetting()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Zelta_T.ini"));
    // The file does not exist yet, so this is the value used when there is no setting.
    QCOMPARE(bench::defaultPassword(file), QStringLiteral("30"));
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Defaults/Password"), QStringLiteral("29"));
    // Writes the setting to disk now; the function reads the file by its path and would not see a
    // value still held in memory.
    settings.sync();
    QCOMPARE(bench::defaultPassword(file), QStringLiteral("29"));
    // The file installed with the program keeps the factory value.
    QCOMPARE(bench::defaultPassword(QFINDTESTDATA("../Zelta_T.ini")), QStringLiteral("30"));
}

void StartupTest::cleanup()
{
    // defaultsReachTheDriver() changes the default locale, and the next test must not inherit it.
    QLocale::setDefault(QLocale::c());
    closeLeftoverModal();
}

void StartupTest::wrongDriverFileAsksAgain()
{
    const QString refusal = QStringLiteral("Не удалось загрузить библиотеку /opt/wrong/readme.txt: файл не является "
                                           "библиотекой для этой системы");
    // The first two creations fail and the third succeeds, which leads through the question twice.
    Bench bench(2);
    bench.binding.willRefuseRegistration(refusal);
    // The answers are queued in the order of the dialogs: question, file, error message, then
    // question and file again. A missing or extra answer would shift those after it.
    bench.dialogs.answerMessage(QMessageBox::Ok);
    bench.dialogs.answerOpenFile(QStringLiteral("/opt/wrong/readme.txt"));
    bench.dialogs.answerMessage(QMessageBox::Ok);
    bench.dialogs.answerMessage(QMessageBox::Ok);
    bench.dialogs.answerOpenFile(QStringLiteral("/opt/zelta/Zelta1C.dll"));

    QVERIFY(bench.start());

    // The driver is created again after each registration, even a refused one. It is the failed
    // creation, not the refusal, that brings the question back.
    QCOMPARE(bench.binding.calls(),
             QStringList({Create, QStringLiteral("register library /opt/wrong/readme.txt"), Create,
                          QStringLiteral("register library /opt/zelta/Zelta1C.dll"), Create}));
    const QList<FakeDialogs::Prompt> &prompts = bench.dialogs.prompts();
    QCOMPARE(prompts.size(), 5);
    verifyDriverPrompt(prompts.at(0));
    verifyDriverFileDialog(prompts.at(1));
    verifyRegistrationError(prompts.at(2), refusal);
    verifyDriverPrompt(prompts.at(3));
    verifyDriverFileDialog(prompts.at(4));
    // The driver in use is the one delivered by the third creation.
    QCOMPARE(ScriptedBinding::fakeBehind(bench.main->driver()), bench.driver);
}

// Covers the three places where the user can give up. In each the log has a single creation, so
// nothing is registered after a cancel.
void StartupTest::cancelEndsBeforeAnyWindow_data()
{
    QTest::addColumn<int>("failedCreations");
    QTest::addColumn<int>("serverCode");
    QTest::addColumn<QList<int>>("answers"); // message buttons; -1: file dialog cancelled
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("driver dialog") << 1 << 0 << QList<int>{QMessageBox::Cancel} << QStringList{Create};
    QTest::newRow("driver file dialog") << 1 << 0 << QList<int>{QMessageBox::Ok, -1} << QStringList{Create};
    // Here the driver is created, but it reports -13, which leads to the question about the
    // equipment server.
    QTest::newRow("equipment server dialog") << 0 << -13 << QList<int>{QMessageBox::Cancel} << QStringList{Create};
}

void StartupTest::cancelEndsBeforeAnyWindow()
{
    QFETCH(int, failedCreations);
    QFETCH(int, serverCode);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, calls);

    Bench bench(failedCreations);
    bench.driver->setValue(QStringLiteral("ResultCode"), serverCode);
    for (int answer : answers) {
        // Button values are positive, so -1 can stand for the cancelled file dialog.
        if (answer < 0)
            bench.dialogs.answerOpenFile(std::nullopt);
        else
            bench.dialogs.answerMessage(QMessageBox::StandardButton(answer));
    }

    QVERIFY(!bench.start());
    QCOMPARE(bench.binding.calls(), calls);
    QVERIFY(!anyWindowVisible());
    // Nothing was pushed into a driver that start-up gave up.
    QVERIFY(bench.driver->logLines({Access::Set, Access::Call}).isEmpty());
}

void StartupTest::fileDialogsOpenWhereTheFilesAre_data()
{
    QTest::addColumn<bool>("inCurrentFolder");
    QTest::newRow("in the current folder") << true;
    // Started from a menu or a terminal elsewhere: the stand-ins' folder,
    // here the build's, beside the program.
    QTest::newRow("elsewhere") << false;
}

// Leads through both registrations in one start, so the folder of each file dialog is checked:
// first for the library, then for the server.
void StartupTest::fileDialogsOpenWhereTheFilesAre()
{
    QFETCH(bool, inCurrentFolder);
    QTemporaryDir current;
    QVERIFY(current.isValid());
    if (inCurrentFolder) {
        for (const QString &name : {QStringLiteral("Zelta1C.dll"), QStringLiteral("ZeltaLS.exe")}) {
            // Opening for writing creates the file. It stays empty, so its name and place are all
            // that can count.
            QFile file(current.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current.path()));
    // Restores the folder even when a check below fails. Declared after the temporary folder, the
    // guard runs first, so the process has left that folder before it is removed.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });

    // The first creation fails, the second delivers the bench's driver with code -13, and the
    // third delivers the object prepared by willCreate().
    Bench bench(1);
    bench.driver->setValue(QStringLiteral("ResultCode"), -13);
    bench.binding.willCreate();
    bench.dialogs.answerMessage(QMessageBox::Ok);
    bench.dialogs.answerOpenFile(QStringLiteral("/opt/zelta/Zelta1C.dll"));
    bench.dialogs.answerMessage(QMessageBox::Yes);
    bench.dialogs.answerOpenFile(QStringLiteral("/opt/zelta/ZeltaLS.exe"));
    QVERIFY(bench.start());

    // An empty directory stands for the current folder, where both files were put; otherwise the
    // dialogs start in the program's folder.
    const QString expected = inCurrentFolder ? QString() : QCoreApplication::applicationDirPath();
    const QList<FakeDialogs::Prompt> &prompts = bench.dialogs.prompts();
    // Library question, library file, server question, server file; the indexes below follow this
    // order.
    QCOMPARE(prompts.size(), 4);
    verifyDriverFileDialog(prompts.at(1));
    QCOMPARE(prompts.at(1).file.directory, expected);
    QCOMPARE(prompts.at(3).file.fileName, QStringLiteral("ZeltaLS.exe"));
    QCOMPARE(prompts.at(3).file.directory, expected);
}

// A new driver is created after the registration whether the server accepted it or not. With "no"
// or a cancelled file dialog the start goes on with the first driver, although it reported -13.
void StartupTest::equipmentServerUnavailable_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("serverFile"); // empty: the file dialog is cancelled
    QTest::addColumn<QString>("refusal");    // of the registration; empty: it goes through
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("keepsFirstDriver");

    const QStringList registered{Create, QStringLiteral("register exe /opt/zelta/ZeltaLS.exe"), Create};
    QTest::newRow("yes, server registered")
        << int(QMessageBox::Yes) << QStringLiteral("/opt/zelta/ZeltaLS.exe") << QString() << registered << false;
    QTest::newRow("yes, server refused")
        << int(QMessageBox::Yes) << QStringLiteral("/opt/zelta/ZeltaLS.exe")
        << QStringLiteral("Сервер /opt/zelta/ZeltaLS.exe отказал в регистрации (/RegServer, код завершения 1)")
        << registered << false;
    QTest::newRow("yes, file dialog cancelled")
        << int(QMessageBox::Yes) << QString() << QString() << QStringList{Create} << true;
    QTest::newRow("no") << int(QMessageBox::No) << QString() << QString() << QStringList{Create} << true;
}

void StartupTest::equipmentServerUnavailable()
{
    QFETCH(int, answer);
    QFETCH(QString, serverFile);
    QFETCH(QString, refusal);
    QFETCH(QStringList, calls);
    QFETCH(bool, keepsFirstDriver);

    Bench bench;
    bench.driver->setValue(QStringLiteral("ResultCode"), -13);
    // Handed out by a second creation, if there is one. Comparing it with the first driver shows
    // which of the two start-up kept.
    FakeAutomationObject *second = bench.binding.willCreate();
    bench.dialogs.answerMessage(QMessageBox::StandardButton(answer));
    if (answer == QMessageBox::Yes)
        bench.dialogs.answerOpenFile(serverFile.isEmpty() ? std::nullopt : std::optional<QString>(serverFile));
    if (!refusal.isEmpty()) {
        // The message is answered here as well, since a refusal adds an error message after the
        // file dialog.
        bench.binding.willRefuseRegistration(refusal);
        bench.dialogs.answerMessage(QMessageBox::Ok);
    }

    QVERIFY(bench.start());

    QCOMPARE(bench.binding.calls(), calls);
    const FakeDialogs::Prompt &prompt = bench.dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, Caption);
    QCOMPARE(prompt.text, ServerPrompt);
    QCOMPARE(prompt.icon, QMessageBox::Warning);
    QCOMPARE(prompt.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        const FakeDialogs::Prompt &file = bench.dialogs.prompts().at(1);
        QCOMPARE(file.file.filter, QStringLiteral("Сервер оборудования (*.exe)"));
        QCOMPARE(file.file.defaultExtension, QStringLiteral("exe"));
        QCOMPARE(file.file.fileName, QStringLiteral("ZeltaLS.exe"));
    }
    if (!refusal.isEmpty())
        verifyRegistrationError(bench.dialogs.prompts().at(2), refusal);
    // "No" gives one prompt, "yes" adds the file dialog, and a refusal adds the error, three at
    // most. A second server question would break this count.
    QCOMPARE(bench.dialogs.prompts().size(), (answer == QMessageBox::Yes ? 2 : 1) + (refusal.isEmpty() ? 0 : 1));
    FakeAutomationObject *used = keepsFirstDriver ? bench.driver : second;
    QCOMPARE(ScriptedBinding::fakeBehind(bench.main->driver()), used);
    // CreateDriver asked in this order before deciding.
    QCOMPARE(used->logLines().mid(0, 2),
             QStringList({QStringLiteral("get ServerVersion"), QStringLiteral("get ResultCode")}));
}

// The version is judged by a write: a driver that raises an error on OutboundStream is taken as
// too old.
void StartupTest::driverTooOld()
{
    Bench bench;
    bench.driver->throwOn(Access::Set, QStringLiteral("OutboundStream"), QStringLiteral("Неизвестное имя"));
    bench.dialogs.answerMessage(QMessageBox::Ok);

    QVERIFY(!bench.start());

    // The other windows are still created (each reads the description, the
    // tax inspector window pushes its design values), but nothing more
    // reaches the driver and nothing is shown.
    QCOMPARE(bench.driver->logLines(),
             QStringList({QStringLiteral("get ServerVersion"), QStringLiteral("get ResultCode")})
                 + QStringList(5, QStringLiteral("get DeviceDescription"))
                 + QStringList({QStringLiteral("set SerialNumber=1000"), QStringLiteral("set MachineNumber=2345"),
                                QStringLiteral("set INN=123456"), QStringLiteral("set EndSession=5"),
                                QStringLiteral("set EndDay=15"), QStringLiteral("set EndMonth=7"),
                                QStringLiteral("set EndYear=2001")})
                 + QStringList(3, QStringLiteral("get DeviceDescription")));
    QCOMPARE(bench.dialogs.prompts().size(), 1);
    const FakeDialogs::Prompt &prompt = bench.dialogs.prompts().constFirst();
    QCOMPARE(prompt.text,
             QStringLiteral("Этот тест предназначен для более поздней версии драйвера. Запуск невозможен. "
                            "Обновите драйвер."));
    QCOMPARE(prompt.caption, QStringLiteral("Zelta_T"));
    QCOMPARE(prompt.icon, QMessageBox::Information);
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!anyWindowVisible());
    // The caption of a successful start has not been set.
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Zelta_T"));
}

// An error while reading ServerVersion is shown to the user but does not end the start, unlike the
// error on OutboundStream in driverTooOld().
void StartupTest::failingServerVersionIsReportedAndStartUpGoesOn()
{
    Bench bench;
    bench.driver->throwOn(Access::Get, QStringLiteral("ServerVersion"), QStringLiteral("Сервер не отвечает"));
    bench.dialogs.answerMessage(QMessageBox::Ok);

    QVERIFY(bench.start());

    const FakeDialogs::Prompt &prompt = bench.dialogs.prompts().constFirst();
    QCOMPARE(prompt.text, QStringLiteral("Сервер не отвечает"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    // Summ is one of the defaults, so its value in the driver shows that the start went on to push
    // them after the message.
    QCOMPARE(bench.driver->lastWritten(QStringLiteral("Summ")), QVariant(102.0));
}

void StartupTest::defaultsReachTheDriver_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("price");

    QTest::newRow("decimal comma") << QLocale(QLocale::Russian, QLocale::Russia) << QStringLiteral("43,2");
    QTest::newRow("decimal point") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("43.2");
}

// Compares the full list of writes in order. The locale changes the text in the window but not the
// number sent, so both rows share one list.
void StartupTest::defaultsReachTheDriver()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, price);
    // Set before the bench is built, so that the price field is filled with the decimal sign of
    // this row.
    QLocale::setDefault(locale);

    Bench bench;
    QVERIFY(bench.start());

    // OutboundStream comes first because it doubles as the version check: a driver that rejects it
    // gets none of the defaults after it.
    QCOMPARE(bench.driver->logLines({Access::Set, Access::Call}),
             QStringList({
                 QStringLiteral("set OutboundStream=000"),
                 QStringLiteral("set Timeout=10"),
                 QStringLiteral("set RouteCode=24"),
                 QStringLiteral("set Name=ЧИПСЫ БЕКОН"),
                 QStringLiteral("set Caption=СТРОКА ДЛЯ ПЕЧАТИ"),
                 QStringLiteral("set Summ=102"),
                 QStringLiteral("set Percents=12.1"),
                 QStringLiteral("set Price=43.2"),
                 QStringLiteral("set Quantity=2"),
                 QStringLiteral("set Password=30"),
                 QStringLiteral("set ReportType=1"),
                 QStringLiteral("set ApplicationHandle=0"),
                 // The tax inspector window's design values, as it is created.
                 QStringLiteral("set SerialNumber=1000"),
                 QStringLiteral("set MachineNumber=2345"),
                 QStringLiteral("set INN=123456"),
                 QStringLiteral("set EndSession=5"),
                 QStringLiteral("set EndDay=15"),
                 QStringLiteral("set EndMonth=7"),
                 QStringLiteral("set EndYear=2001"),
             }));
    // Numbers travel as numbers.
    QCOMPARE(bench.driver->lastWritten(QStringLiteral("Price")).typeId(), QMetaType::Double);
    QCOMPARE(bench.driver->lastWritten(QStringLiteral("RouteCode")).typeId(), QMetaType::Int);
    // The pushes ran under one refresh: the result panel was read by
    // CreateDriver and by the single refresh only.
    QCOMPARE(bench.driver->count(Access::Get, QStringLiteral("ResultCode")), 2);
    // The field shows the price in the user's locale, "43,2" or "43.2", while the driver got the
    // same number in both rows.
    QCOMPARE(bench.find<QLineEdit>(QStringLiteral("edtPrice"))->text(), price);
    QCOMPARE(bench.find<QLineEdit>(QStringLiteral("edtPassword"))->text(), QStringLiteral("30"));
    QCOMPARE(QApplication::applicationDisplayName(), Caption);
    // Even a successful start leaves the windows hidden; showing them is a separate step.
    QVERIFY(!anyWindowVisible());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
