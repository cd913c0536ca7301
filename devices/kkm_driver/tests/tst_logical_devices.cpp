// The driver's list of logical devices as kept on disk: a list that is not
// whole and in range is set aside, a change that cannot be saved leaves the
// list as it was, in memory and on disk, and programs changing it at once
// keep each other's changes (the test starts copies of itself as the others).
#include "LogicalDevices.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace kkm;

namespace {

QByteArray deviceJson(const QByteArray &members)
{
    return "{\"number\": 1, \"name\": \"ККМ 1\", \"port\": 1, \"baudRate\": 7, \"machine\": \"\", \"model\": 12, "
           "\"rom\": \"2.5\""
        + members + "}";
}

QByteArray list(const QByteArray &devices, const QByteArray &current = "0")
{
    return "{\"current\": " + current + ", \"devices\": [" + devices + "]}";
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const adderOption = "--add";

// Another program: adds devices to the list in folder and names each
// "<prefix><n>", printing the number of every device it named.
int addDevices(const QString &folder, int count, const QString &prefix)
{
    LogicalDevices devices(folder);
    if (!devices.load().ok())
        return 1;
    for (int n = 1; n <= count; ++n) {
        if (!devices.add().ok())
            return 1;
        DeviceSettings named = devices.current();
        named.name = prefix + QString::number(n);
        if (!devices.update(named).ok())
            return 1;
        std::printf("%d\n", named.number);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

class LogicalDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void unacceptableListIsSetAside_data();
    void unacceptableListIsSetAside();
    void listOfEarlierBuildsLoads();
    void failedSaveLeavesTheListAsItWas();
    void devicesAddedByProgramsAtOnceAreAllKept();
    void changesOfAnotherProgramAreTakenIn();
    void aListDamagedSinceItWasReadIsSetAsideAtTheNextChange();
};

void LogicalDevicesTest::unacceptableListIsSetAside_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray second = deviceJson("").replace("\"number\": 1", "\"number\": 2");
    QTest::newRow("not JSON") << QByteArray("{\"current\": 0, ");
    QTest::newRow("empty list") << list("");
    QTest::newRow("devices not a list") << QByteArray("{\"current\": 0, \"devices\": {}}");
    QTest::newRow("current past the list") << list(deviceJson(""), "1");
    QTest::newRow("current negative") << list(deviceJson(""), "-1");
    QTest::newRow("current as text") << list(deviceJson(""), "\"0\"");
    QTest::newRow("current with a fraction") << list(deviceJson("") + "," + second, "0.5");
    QTest::newRow("number zero") << list(deviceJson("").replace("\"number\": 1", "\"number\": 0"));
    QTest::newRow("number of 1e300") << list(deviceJson("").replace("\"number\": 1", "\"number\": 1e300"));
    QTest::newRow("number twice") << list(deviceJson("") + "," + deviceJson(""));
    QTest::newRow("number missing") << list(deviceJson("").replace("\"number\": 1, ", ""));
    QTest::newRow("port as text") << list(deviceJson("").replace("\"port\": 1", "\"port\": \"1\""));
    QTest::newRow("port with a fraction") << list(deviceJson("").replace("\"port\": 1", "\"port\": 1.5"));
    QTest::newRow("name as a number") << list(deviceJson("").replace("\"name\": \"ККМ 1\"", "\"name\": 5"));
    QTest::newRow("unknown speed") << list(deviceJson("").replace("\"baudRate\": 7", "\"baudRate\": 8"));
    QTest::newRow("code page past its range") << list(deviceJson(", \"codePage\": 100"));
    QTest::newRow("sub-mode past its range") << list(deviceJson(", \"pendingSubMode\": 16"));
    QTest::newRow("paper switch as a number") << list(deviceJson(", \"checkPaperOut\": 1"));
    QByteArray hundred;
    for (int n = 1; n <= 100; ++n)
        hundred += (n > 1 ? "," : "") + deviceJson("").replace("\"number\": 1", "\"number\": " + QByteArray::number(n));
    QTest::newRow("a hundred devices") << list(hundred);
    QTest::newRow("larger than a list can be")
        << list(deviceJson(", \"padding\": \"" + QByteArray(1100 * 1024, 'x') + "\""));
}

void LogicalDevicesTest::unacceptableListIsSetAside()
{
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("devices.json")), data));
    LogicalDevices devices(dir.path());
    const kkm::Result outcome = devices.load();
    QCOMPARE(outcome.code, kkm::code::StateFileDamaged);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("devices.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(outcome.text().contains(aside.first()));
    QCOMPARE(readFile(dir.filePath(aside.first())), data);
    // The list starts afresh with its one device.
    QCOMPARE(devices.count(), 1);
    QCOMPARE(devices.current().number, 1);
    QCOMPARE(devices.current().name, QStringLiteral("ККМ 1"));
}

void LogicalDevicesTest::listOfEarlierBuildsLoads()
{
    // Saved before the register's hardware was part of the list.
    QTemporaryDir dir;
    const QByteArray second
        = deviceJson("").replace("\"number\": 1", "\"number\": 4").replace("\"port\": 1", "\"port\": 9");
    QVERIFY(writeFile(dir.filePath(QStringLiteral("devices.json")), list(deviceJson("") + "," + second, "1")));
    LogicalDevices devices(dir.path());
    QVERIFY(devices.load().ok());
    QCOMPARE(devices.count(), 2);
    QCOMPARE(devices.currentIndex(), 1);
    QCOMPARE(devices.current().number, 4);
    QCOMPARE(devices.current().port, 9);
    QVERIFY(devices.current().enabled);
    QCOMPARE(devices.current().hardware.deviceType, 1);
    QCOMPARE(devices.current().pendingSubMode, DeviceSettings::NoPending);
}

void LogicalDevicesTest::failedSaveLeavesTheListAsItWas()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("devices"));
    {
        LogicalDevices devices(folder);
        QVERIFY(devices.add().ok());
        DeviceSettings named = devices.current();
        named.name = QStringLiteral("Касса 2");
        QVERIFY(devices.update(named).ok());
    }
    const QString listPath = folder + QStringLiteral("/devices.json");
    const QByteArray saved = readFile(listPath);
    LogicalDevices devices(folder);
    QVERIFY(devices.load().ok());

    // A folder that takes no writes: read-only where the permissions hold,
    // otherwise (as the superuser) a file standing where the folder was.
    QString listOnDisk = listPath;
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool permissionsHold = ::access(QFile::encodeName(folder).constData(), W_OK) != 0;
    if (!permissionsHold) {
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".kept")));
        QVERIFY(writeFile(folder, "not a folder"));
        listOnDisk = folder + QStringLiteral(".kept/devices.json");
    }
    auto unchanged = [&] {
        return devices.count() == 2 && devices.currentIndex() == 1 && devices.current().number == 2
            && devices.current().name == QStringLiteral("Касса 2") && readFile(listOnDisk) == saved;
    };
    auto refused = [&](const kkm::Result &outcome) {
        return outcome.code == kkm::code::StateNotSaved
            && outcome.text().startsWith(QStringLiteral("Не удалось сохранить список логических устройств: "))
            && outcome.text().contains(QDir::toNativeSeparators(folder));
    };

    QVERIFY(refused(devices.add()));
    QVERIFY(unchanged());
    DeviceSettings renamed = devices.current();
    renamed.name = QStringLiteral("Другое имя");
    QVERIFY(refused(devices.update(renamed)));
    QVERIFY(unchanged());
    QVERIFY(refused(devices.setCurrentIndex(0)));
    QVERIFY(unchanged());
    QVERIFY(refused(devices.removeCurrent()));
    QVERIFY(unchanged());

    if (permissionsHold)
        QVERIFY(
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

void LogicalDevicesTest::devicesAddedByProgramsAtOnceAreAllKept()
{
    constexpr int kAdders = 3;
    constexpr int kDevices = 12;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> adders;
    for (int n = 0; n < kAdders; ++n) {
        adders.push_back(std::make_unique<QProcess>());
        adders.back()->start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(adderOption), dir.path(), QString::number(kDevices), QStringLiteral("П%1-").arg(n)});
    }
    std::map<int, QString> named;
    for (int n = 0; n < kAdders; ++n) {
        QProcess &adder = *adders[size_t(n)];
        QVERIFY(adder.waitForFinished(60000));
        QCOMPARE(adder.exitCode(), 0);
        int device = 0;
        for (const QByteArray &line : adder.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                QVERIFY2(named.emplace(line.toInt(), QStringLiteral("П%1-%2").arg(n).arg(++device)).second,
                         "a number given twice");
        QCOMPARE(device, kDevices);
    }

    LogicalDevices devices(dir.path());
    QVERIFY(devices.load().ok());
    QCOMPARE(devices.count(), 1 + kAdders * kDevices);
    QSet<int> numbers;
    for (int index = 0; index < devices.count(); ++index) {
        QVERIFY(devices.setCurrentIndex(index).ok());
        const DeviceSettings device = devices.current();
        numbers.insert(device.number);
        if (device.number != 1)
            QCOMPARE(device.name, named.at(device.number));
    }
    QCOMPARE(numbers.size(), devices.count());
}

void LogicalDevicesTest::changesOfAnotherProgramAreTakenIn()
{
    QTemporaryDir dir;
    LogicalDevices mine(dir.path());
    QVERIFY(mine.load().ok());
    LogicalDevices theirs(dir.path());
    QVERIFY(theirs.load().ok());
    // Both on device 1; each changes one of its parameters from the copy it has.
    DeviceSettings port = mine.current();
    DeviceSettings speed = theirs.current();
    speed.baudRate = 12;
    QVERIFY(theirs.update(speed).ok());
    port.port = 5;
    QVERIFY(mine.update(port).ok());
    QCOMPARE(mine.current().baudRate, 12);
    QCOMPARE(theirs.current().port, 5);

    // A device they add is in this list too, and this program stays on its own.
    QVERIFY(theirs.add().ok());
    QCOMPARE(theirs.current().number, 2);
    QCOMPARE(mine.count(), 2);
    QCOMPARE(mine.current().number, 1);
    QVERIFY(mine.add().ok());
    QCOMPARE(mine.current().number, 3);
    QCOMPARE(theirs.count(), 3);
    QCOMPARE(theirs.current().number, 2);
    // The device this program is on goes away: it is on the list's current one.
    QVERIFY(theirs.setCurrentNumber(3).ok());
    QVERIFY(theirs.removeCurrent().ok());
    QCOMPARE(mine.count(), 2);
    QCOMPARE(mine.current().number, theirs.current().number);

    LogicalDevices later(dir.path());
    QVERIFY(later.load().ok());
    QCOMPARE(later.count(), 2);
    QVERIFY(later.setCurrentNumber(1).ok());
    QCOMPARE(later.current().port, 5);
    QCOMPARE(later.current().baudRate, 12);
}

void LogicalDevicesTest::aListDamagedSinceItWasReadIsSetAsideAtTheNextChange()
{
    QTemporaryDir dir;
    LogicalDevices devices(dir.path());
    QVERIFY(devices.add().ok());
    const QString listPath = dir.filePath(QStringLiteral("devices.json"));
    QVERIFY(writeFile(listPath, "{\"current\": 0, "));
    // Read as it was until a change finds it damaged: that change is refused.
    QCOMPARE(devices.count(), 2);
    const kkm::Result refused = devices.add();
    QCOMPARE(refused.code, kkm::code::StateFileDamaged);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("devices.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(refused.text().contains(aside.first()));
    QCOMPARE(readFile(dir.filePath(aside.first())), QByteArray("{\"current\": 0, "));
    QCOMPARE(devices.count(), 2);
    // The next change saves this program's list with it.
    QVERIFY(devices.add().ok());
    LogicalDevices later(dir.path());
    QVERIFY(later.load().ok());
    QCOMPARE(later.count(), 3);
    QCOMPARE(later.current().number, 3);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], adderOption) == 0)
        return addDevices(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), QString::fromUtf8(argv[4]));
    LogicalDevicesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_logical_devices.moc"
