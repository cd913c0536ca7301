// The driver's own windows (settings dialog, report progress) and the
// logical-device data behind the dialog.
#include "DeviceSettingsDialog.h"
#include "DriverWindows.h"
#include "KkmDriver.h"
#include "LogicalDevices.h"
#include "PaperTape.h"

#include "FixtureSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using kkm::DeviceSettings;
using kkm::LogicalDevices;
using testsupport::findControl;

class WindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void dialogShowsAndReturnsTheParameters();
    void modelAndRomReachTheRegister();
    void invalidParametersAreRefused_data();
    void invalidParametersAreRefused();
    void progressWindowFollowsTheReport();
    void showPropertiesAppliesTheAcceptedDialog();
};

void WindowsTest::cleanup()
{
    testsupport::closeLeftoverModal();
}

void WindowsTest::dialogShowsAndReturnsTheParameters()
{
    QTemporaryDir dir;
    const QString paper = dir.filePath(QStringLiteral("device-4.state"));
    QVERIFY(device::PaperTape(paper).print({QStringLiteral("ЧЕК 1  ПРОДАЖА")}));

    DeviceSettings settings;
    settings.number = 4;
    settings.name = QStringLiteral("Касса 4");
    settings.port = 5;
    settings.baudRate = 12;
    settings.model = 3;
    settings.romVersion = QStringLiteral("1.2");
    settings.hardware.coverOpen = true;
    settings.hardware.codePage = 3;
    settings.pendingSubMode = 3;
    kkm::DeviceSettingsDialog dialog(settings, paper);
    auto *name = findControl<QLineEdit>(&dialog, QStringLiteral("edtName"));
    auto *port = findControl<QSpinBox>(&dialog, QStringLiteral("spnPort"));
    auto *model = findControl<QComboBox>(&dialog, QStringLiteral("cbModel"));
    auto *rom = findControl<QComboBox>(&dialog, QStringLiteral("cbRomVersion"));
    auto *memo = findControl<QListView>(&dialog, QStringLiteral("memoPaper"));
    QCOMPARE(name->text(), QStringLiteral("Касса 4"));
    QCOMPARE(port->value(), 5);
    QVERIFY(model->currentText().contains(QStringLiteral("Ордис-POS-Ф")));
    QCOMPARE(rom->currentText(), QStringLiteral("1.2"));
    QCOMPARE(memo->model()->rowCount(), 1);
    QCOMPARE(memo->model()->index(0, 0).data().toString(), QStringLiteral("ЧЕК 1  ПРОДАЖА"));
    QCOMPARE(memo->editTriggers(), QAbstractItemView::NoEditTriggers);
    // What the device prints while the dialog is open comes in after it.
    QVERIFY(device::PaperTape(paper).print({QStringLiteral("ИТОГ  =10.00")}));
    QTRY_COMPARE(memo->model()->rowCount(), 2);
    QCOMPARE(memo->model()->index(1, 0).data().toString(), QStringLiteral("ИТОГ  =10.00"));
    auto *coverOpen = findControl<QCheckBox>(&dialog, QStringLiteral("chkCoverOpen"));
    auto *paperOut = findControl<QCheckBox>(&dialog, QStringLiteral("chkCheckPaperOut"));
    auto *linkLost = findControl<QCheckBox>(&dialog, QStringLiteral("chkPrinterLinkLost"));
    auto *codePage = findControl<QSpinBox>(&dialog, QStringLiteral("spnCodePage"));
    auto *deviceType = findControl<QSpinBox>(&dialog, QStringLiteral("spnDeviceType"));
    auto *subMode = findControl<QSpinBox>(&dialog, QStringLiteral("spnPendingSubMode"));
    QVERIFY(coverOpen->isChecked());
    QVERIFY(!paperOut->isChecked());
    QCOMPARE(codePage->value(), 3);
    QCOMPARE(deviceType->value(), 1);
    QCOMPARE(subMode->value(), 3);

    QTest::keyClicks(name, QStringLiteral("B"));
    model->setCurrentIndex(model->findData(14));
    rom->setCurrentIndex(rom->findText(QStringLiteral("2.5")));
    QTest::mouseClick(coverOpen, Qt::LeftButton);
    QTest::mouseClick(paperOut, Qt::LeftButton);
    QTest::mouseClick(linkLost, Qt::LeftButton);
    deviceType->setValue(2);
    subMode->setValue(subMode->minimum());
    QCOMPARE(subMode->text(), QStringLiteral("нет"));
    const DeviceSettings edited = dialog.settings();
    QCOMPARE(edited.number, 4);
    QCOMPARE(edited.name, QStringLiteral("Касса 4B"));
    QCOMPARE(edited.baudRate, 12);
    QCOMPARE(edited.model, 14);
    QCOMPARE(edited.romVersion, QStringLiteral("2.5"));
    QVERIFY(!edited.hardware.coverOpen);
    QVERIFY(edited.hardware.checkPaperOut);
    QVERIFY(!edited.hardware.controlPaperOut);
    QVERIFY(edited.printerLinkLost);
    QCOMPARE(edited.hardware.codePage, 3);
    QCOMPARE(edited.hardware.deviceType, 2);
    QCOMPARE(edited.pendingSubMode, DeviceSettings::NoPendingSubMode);
}

void WindowsTest::modelAndRomReachTheRegister()
{
    QTemporaryDir dir;
    {
        LogicalDevices devices(dir.path());
        QVERIFY(devices.load().ok());
        QCOMPARE(devices.currentRegister().model(), 12);
        DeviceSettings settings = devices.current();
        settings.model = 3;
        settings.romVersion = QStringLiteral("1.2");
        QVERIFY(devices.update(settings).ok());
        QCOMPARE(devices.currentRegister().model(), 3);
        QCOMPARE(devices.currentRegister().metrics().majorVersion, 1);
        QVERIFY(devices.add().ok());
        QCOMPARE(devices.currentRegister().model(), 12); // a new device, a new register
    }
    LogicalDevices devices(dir.path());
    QVERIFY(devices.load().ok());
    QCOMPARE(devices.count(), 2);
    QVERIFY(devices.setCurrentNumber(1).ok());
    QCOMPARE(devices.currentRegister().model(), 3);
    QCOMPARE(devices.currentRegister().romVersion(), QStringLiteral("1.2"));
}

void WindowsTest::invalidParametersAreRefused_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("property");
    QTest::newRow("long name") << 0 << "CurrentDeviceName";
    QTest::newRow("port 0") << 1 << "PortNumber";
    QTest::newRow("speed code 6") << 2 << "BaudRate";
    QTest::newRow("model 15") << 3 << "Model";
    QTest::newRow("ROM 3.0") << 4 << "ROMVersion";
    QTest::newRow("code page 100") << 5 << "UCodePage";
    QTest::newRow("device type -1") << 6 << "UType";
    QTest::newRow("sub-mode 16") << 7 << "AdvancedMode";
}

void WindowsTest::invalidParametersAreRefused()
{
    QFETCH(int, field);
    QFETCH(QString, property);
    DeviceSettings settings;
    switch (field) {
    case 0: settings.name = QString(21, QLatin1Char('x')); break;
    case 1: settings.port = 0; break;
    case 2: settings.baudRate = 6; break;
    case 3: settings.model = 15; break;
    case 4: settings.romVersion = QStringLiteral("3.0"); break;
    case 5: settings.hardware.codePage = 100; break;
    case 6: settings.hardware.deviceType = -1; break;
    default: settings.pendingSubMode = 16; break;
    }
    QString bad;
    QCOMPARE(LogicalDevices::validate(settings, &bad).code, device::code::BadParameter);
    QCOMPARE(bad, property);
    QTemporaryDir dir;
    LogicalDevices devices(dir.path());
    QVERIFY(!devices.update(settings).ok());
    QCOMPARE(devices.current().port, 1); // unchanged
}

void WindowsTest::progressWindowFollowsTheReport()
{
    QTemporaryDir dir;
    kkm::KkmDriver driver(dir.path(), std::make_unique<kkm::DriverWindows>());
    driver.setProperty(QStringLiteral("Mode"), 1);
    driver.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    QCOMPARE(driver.call(QStringLiteral("SetMode")).toInt(), 0);
    driver.setProperty(QStringLiteral("Price"), 1.0);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(driver.call(QStringLiteral("Registration")).toInt(), 0);
        QCOMPARE(driver.call(QStringLiteral("CloseCheck")).toInt(), 0);
    }
    auto progress = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w))
                return p;
        return static_cast<QProgressDialog *>(nullptr);
    };
    driver.setProperty(QStringLiteral("ReportType"), 12);
    QCOMPARE(driver.call(QStringLiteral("BeginReport")).toInt(), 0);
    QVERIFY(!progress()); // off by default

    driver.setProperty(QStringLiteral("ShowProgress"), true);
    QCOMPARE(driver.call(QStringLiteral("BeginReport")).toInt(), 0);
    QVERIFY(progress());
    QVERIFY(progress()->isVisible());
    QCOMPARE(progress()->maximum(), 9);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(driver.call(QStringLiteral("GetRecord")).toInt(), 0);
    QCOMPARE(progress()->value(), 9);
    QVERIFY(driver.call(QStringLiteral("GetRecord")).toInt() != 0);
    QVERIFY(!progress()); // closed at the end of the records
    QCOMPARE(driver.call(QStringLiteral("BeginReport")).toInt(), 0);
    QVERIFY(progress());
    QCOMPARE(driver.call(QStringLiteral("EndReport")).toInt(), 0);
    QVERIFY(!progress());
}

void WindowsTest::showPropertiesAppliesTheAcceptedDialog()
{
    QTemporaryDir dir;
    kkm::KkmDriver driver(dir.path(), std::make_unique<kkm::DriverWindows>());
    testsupport::whenModalShown([](QWidget *modal) {
        auto *dialog = qobject_cast<kkm::DeviceSettingsDialog *>(modal);
        QVERIFY(dialog);
        findControl<QLineEdit>(dialog, QStringLiteral("edtName"))->setText(QStringLiteral("Касса 1"));
        findControl<QSpinBox>(dialog, QStringLiteral("spnPort"))->setValue(7);
        dialog->accept();
    });
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    QCOMPARE(driver.property(QStringLiteral("CurrentDeviceName")).toString(), QStringLiteral("Касса 1"));
    QCOMPARE(driver.property(QStringLiteral("PortNumber")).toInt(), 7);

    // Cancel leaves the device as it was.
    testsupport::whenModalShown(
        [](QWidget *modal) { findControl<QSpinBox>(modal, QStringLiteral("spnPort"))->setValue(2); });
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    QCOMPARE(driver.property(QStringLiteral("PortNumber")).toInt(), 7);
}

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
