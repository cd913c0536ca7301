// The driver's list of logical devices as kept on disk: a list that is not
// whole and in range is set aside, and a change that cannot be saved leaves
// the list as it was, in memory and on disk.
#include "LogicalDevices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

class LogicalDevicesTest : public QObject
{
    Q_OBJECT

private slots:
    void unacceptableListIsSetAside_data();
    void unacceptableListIsSetAside();
    void listOfEarlierBuildsLoads();
    void failedSaveLeavesTheListAsItWas();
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
    const device::Outcome outcome = devices.load();
    QCOMPARE(outcome.code, device::code::StateFileDamaged);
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
    QCOMPARE(devices.current().pendingSubMode, DeviceSettings::NoPendingSubMode);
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
    auto refused = [&](const device::Outcome &outcome) {
        return outcome.code == device::code::StateNotSaved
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

QTEST_GUILESS_MAIN(LogicalDevicesTest)
#include "tst_logical_devices.moc"
