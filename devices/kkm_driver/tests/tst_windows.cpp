// The driver's own windows (settings dialog, report progress) and the
// logical-device data behind the dialog.
#include "DeviceSettingsDialog.h"
#include "DriverWindows.h"
#include "KkmDriver.h"
#include "LogicalDevices.h"
#include "PaperTape.h"
#include "PaperWindow.h"

#include "FixtureSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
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
    // Qt Test runs this slot after each test function, also after a failed one, so a dialog left
    // open by a failed check cannot block the next test.
    void cleanup();

    void dialogShowsAndReturnsTheParameters();
    void modelAndRomReachTheRegister();
    void invalidParametersAreRefused_data();
    void invalidParametersAreRefused();
    void progressWindowFollowsTheReport();
    void showPropertiesAppliesTheAcceptedDialog();
    void dialogSetsWhatTheDeviceAnswers();
    void factoryResetFromTheDialog();
    void paperWindowFollowsThePaperAcrossStarts();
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
    kkm::SettingsSession session;
    session.settings = settings;
    session.paperFile = paper;
    kkm::DeviceSettingsDialog dialog(session);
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
    QVERIFY(edited.hardware.printerLinkLost);
    QCOMPARE(edited.hardware.codePage, 3);
    QCOMPARE(edited.hardware.deviceType, 2);
    QCOMPARE(edited.pendingSubMode, DeviceSettings::NoPending);
}

void WindowsTest::modelAndRomReachTheRegister()
{
    QTemporaryDir dir;
    {
        // The inner scope destroys the first object before a second one opens the same folder, so
        // the later checks see only what was written to disk.
        LogicalDevices devices(dir.path());
        QVERIFY(devices.load().ok());
        QCOMPARE(devices.currentRegister().model(), 12);
        DeviceSettings settings = devices.current();
        settings.model = 3;
        settings.romVersion = QStringLiteral("1.2");
        QVERIFY(devices.update(settings).ok());
        QCOMPARE(devices.currentRegister().model(), 3);
        // The register derives the major version from the text before the dot, so "1.2" gives 1.
        QCOMPARE(devices.currentRegister().metrics().majorVersion, 1);
        QVERIFY(devices.add().ok());
        QCOMPARE(devices.currentRegister().model(), 12); // a new device, a new register
    }
    LogicalDevices devices(dir.path());
    QVERIFY(devices.load().ok());
    QCOMPARE(devices.count(), 2);
    // Device 1 is selected explicitly, because add() had made the new device, with model 12, the
    // current one.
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
    QTest::newRow("model 100") << 3 << "Model";
    QTest::newRow("ROM of 17 characters") << 4 << "ROMVersion";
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
    case 3: settings.model = 100; break;
    case 4: settings.romVersion = QString(17, QLatin1Char('2')); break;
    case 5: settings.hardware.codePage = 100; break;
    case 6: settings.hardware.deviceType = -1; break;
    default: settings.pendingSubMode = 16; break;
    }
    QString bad;
    QCOMPARE(LogicalDevices::validate(settings, &bad).code, kkm::code::BadParameter);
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
    // Each round leaves three tape records: the sale, the payment and the closing of the check.
    // Three rounds give the 9 records that the progress window counts below.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(driver.call(QStringLiteral("Registration")).toInt(), 0);
        QCOMPARE(driver.call(QStringLiteral("CloseCheck")).toInt(), 0);
    }
    // Searches the top-level widgets afresh on each call, because the window is created and closed
    // during the test; a kept pointer could dangle.
    auto progress = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w))
                return p;
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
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
    // The tenth call finds no record left; that failed read, not the ninth good one, is what
    // closes the window.
    QVERIFY(driver.call(QStringLiteral("GetRecord")).toInt() != 0);
    QVERIFY(!progress()); // closed at the end of the records
    QCOMPARE(driver.call(QStringLiteral("BeginReport")).toInt(), 0);
    QVERIFY(progress());
    // Here the report is abandoned before a single record is read, and EndReport has to close the
    // window as well.
    QCOMPARE(driver.call(QStringLiteral("EndReport")).toInt(), 0);
    QVERIFY(!progress());
}

void WindowsTest::showPropertiesAppliesTheAcceptedDialog()
{
    QTemporaryDir dir;
    kkm::KkmDriver driver(dir.path(), std::make_unique<kkm::DriverWindows>());
    // The handler is set before ShowProperties is called, because that call does not return while
    // the modal dialog is open.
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
    // Leaving the dialog without accepting it is not an error: the result is 0 again, and the port
    // stays 7 although 2 was entered.
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    QCOMPARE(driver.property(QStringLiteral("PortNumber")).toInt(), 7);
}

void WindowsTest::dialogSetsWhatTheDeviceAnswers()
{
    QTemporaryDir dir;
    kkm::SettingsSession session;
    session.paperFile = dir.filePath(QStringLiteral("device-1.state"));
    session.memberNames = {QStringLiteral("Beep"), QStringLiteral("Price")};
    session.raisedError = {QStringLiteral("Beep"), QStringLiteral("Сбой"), true};
    kkm::DeviceSettingsDialog dialog(session);
    auto *rom = findControl<QComboBox>(&dialog, QStringLiteral("cbRomVersion"));
    rom->lineEdit()->selectAll();
    QTest::keyClicks(rom->lineEdit(), QStringLiteral("0.9 beta"));
    auto *model = findControl<QComboBox>(&dialog, QStringLiteral("cbModel"));
    model->setCurrentIndex(model->findData(20));
    QCOMPARE(model->currentText(), QStringLiteral("20 - Модель 20"));
    findControl<QSpinBox>(&dialog, QStringLiteral("spnPendingMode"))->setValue(7);
    findControl<QSpinBox>(&dialog, QStringLiteral("spnPendingSubMode"))->setValue(12);
    findControl<QSpinBox>(&dialog, QStringLiteral("spnPendingCheckState"))->setValue(4);
    auto *onLine = findControl<QComboBox>(&dialog, QStringLiteral("cbAnswerOnLine"));
    onLine->setCurrentIndex(onLine->findText(QStringLiteral("нет ответа")));
    auto *member = findControl<QComboBox>(&dialog, QStringLiteral("cbFaultMember"));
    QCOMPARE(member->currentText(), QStringLiteral("Beep"));
    QVERIFY(findControl<QCheckBox>(&dialog, QStringLiteral("chkFaultUntilCleared"))->isChecked());
    QTest::mouseClick(findControl<QPushButton>(&dialog, QStringLiteral("btnFaultClear")), Qt::LeftButton);
    QVERIFY(dialog.raisedError().member.isEmpty());
    member->setCurrentText(QStringLiteral("Price"));
    QTest::keyClicks(findControl<QLineEdit>(&dialog, QStringLiteral("edtFaultText")), QStringLiteral("Price refused"));

    const DeviceSettings edited = dialog.settings();
    QCOMPARE(edited.romVersion, QStringLiteral("0.9 beta"));
    QCOMPARE(edited.model, 20);
    QCOMPARE(edited.pendingMode, 7);
    QCOMPARE(edited.pendingSubMode, 12);
    QCOMPARE(edited.pendingCheckState, 4);
    QCOMPARE(edited.modeAnswers[1], DeviceSettings::ModeAnswer::NoAnswer);
    QCOMPARE(edited.modeAnswers[0], DeviceSettings::ModeAnswer::AsModel);
    QVERIFY(LogicalDevices::validate(edited, nullptr).ok());
    const kkm::RaisedError error = dialog.raisedError();
    QCOMPARE(error.member, QStringLiteral("Price"));
    QCOMPARE(error.text, QStringLiteral("Price refused"));
    QVERIFY(!error.untilCleared);
}

void WindowsTest::factoryResetFromTheDialog()
{
    QTemporaryDir dir;
    kkm::KkmDriver driver(dir.path(), std::make_unique<kkm::DriverWindows>());
    driver.setProperty(QStringLiteral("Mode"), 5);
    driver.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    QCOMPARE(driver.call(QStringLiteral("SetMode")).toInt(), 0);
    driver.setProperty(QStringLiteral("SerialNumber"), QStringLiteral("1000"));
    QCOMPARE(driver.call(QStringLiteral("SetSerialNumber")).toInt(), 0);
    QString shown;
    testsupport::whenModalShown([&](QWidget *modal) {
        testsupport::whenModalShown([](QWidget *question) {
            QVERIFY(qobject_cast<QMessageBox *>(question));
            QTest::keyClick(question, Qt::Key_Y, Qt::AltModifier);
            qobject_cast<QMessageBox *>(question)->button(QMessageBox::Yes)->click();
        });
        QTest::mouseClick(findControl<QPushButton>(modal, QStringLiteral("btnFactoryReset")), Qt::LeftButton);
        shown = findControl<QLabel>(modal, QStringLiteral("lblResetResult"))->text();
        qobject_cast<QDialog *>(modal)->accept();
    });
    QCOMPARE(driver.call(QStringLiteral("ShowProperties")).toInt(), 0);
    QVERIFY2(shown.startsWith(QStringLiteral("ККМ возвращена к заводскому состоянию. Прежнее состояние сохранено")),
             qPrintable(shown));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("device-1.state.reset-*")}, QDir::Files).size(), 1);
    driver.setProperty(QStringLiteral("Mode"), 5);
    driver.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    QCOMPARE(driver.call(QStringLiteral("SetMode")).toInt(), 0);
    QCOMPARE(driver.call(QStringLiteral("SetSerialNumber")).toInt(), 0); // entered once more
}

void WindowsTest::paperWindowFollowsThePaperAcrossStarts()
{
    QTemporaryDir dir;
    const QString paper = dir.filePath(QStringLiteral("device-1.state"));
    QVERIFY(device::PaperTape(paper).print({QStringLiteral("ЧЕК 1")}));
    auto paperWindow = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<kkm::PaperWindow *>(w); p && p->isVisible())
                return p;
        return static_cast<kkm::PaperWindow *>(nullptr);
    };
    QWidget program;
    program.setGeometry(10, 10, 300, 200);
    program.show();
    {
        kkm::DriverWindows windows;
        QVERIFY(!windows.paperRemembered());
        windows.showPaper(paper, qint64(program.winId()));
        QTRY_VERIFY(paperWindow());
        kkm::PaperWindow *window = paperWindow();
        QVERIFY(!window->isModal());
        QVERIFY(window->frameGeometry().left() >= program.frameGeometry().right()); // beside, not over it
        auto *lines = findControl<QAbstractItemView>(window, QStringLiteral("lstPaper"));
        QCOMPARE(lines->model()->rowCount(), 1);
        QVERIFY(device::PaperTape(paper).print({QStringLiteral("ИТОГ  =5.00")}));
        QTRY_COMPARE(lines->model()->rowCount(), 2);
        QVERIFY(windows.paperRemembered());
    }
    QVERIFY(!paperWindow()); // closed with the program, remembered
    kkm::DriverWindows next;
    QVERIFY(next.paperRemembered());
    next.showPaper(paper, 0);
    QTRY_VERIFY(paperWindow());
    // Closed by the user: not opened at the next start.
    paperWindow()->close();
    QVERIFY(!next.paperRemembered());
}

// Unlike a guiless main, this one creates the QApplication that the windows need.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
