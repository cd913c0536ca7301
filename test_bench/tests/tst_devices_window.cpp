// The logical devices window: its read order, the list mappings, the
// up-down arrows, Enter in the number edits, the name written on every
// keystroke, and adding and deleting devices without a lock.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include "ui/UpDown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

// The log lines one refresh must leave. Tests compare the whole list, so an extra, missing or
// swapped read fails. PortNumber and BaudRate stand twice, in line with the list and the edit that
// show each of them.
const QStringList Refresh{
    "get ResultCode",
    "get ResultDescription",
    "get BadParam",
    "get BadParamDescription",
    "get PortNumber",
    "get PortNumber",
    "get BaudRate",
    "get BaudRate",
    "get MachineName",
    "get CurrentDeviceIndex",
    "get CurrentDeviceNumber",
    "get DeviceCount",
    "get CurrentDeviceName",
    "get DeviceEnabled",
};

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so no driver state
// passes from one row to the next. A test sets values in the fake driver, works one control, then
// compares the driver's access log and the contents of the controls.
class DevicesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refreshReadsInOrder();
    void listsShowDriverValues_data();
    void listsShowDriverValues();
    void listsWriteMappedValues_data();
    void listsWriteMappedValues();
    void upDownWritesNeighbourOfDriverValue_data();
    void upDownWritesNeighbourOfDriverValue();
    void enterWritesNumberAtOnceAndKeepsFocus();
    void nameIsWrittenOnEveryKeystrokeKeepingCaret();
    void addAndDeleteRunUnlockedThenRefresh();
    void addErrorIsReportedWithoutRefresh();

private:
    // Goes through m_bench, so it may be called only between a successful start in init and the
    // reset in cleanup.
    TfrmDevices *window() const { return &m_bench->windows->devices; }
    template <typename T>
    T *control(const char *name) const
    {
        return testsupport::findControl<T>(window(), name);
    }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void showWindow();

    std::unique_ptr<Bench> m_bench;
};

// The values are set after start, so a test must refresh or show the window before its controls
// can hold them. The log is cleared last, which lets a test compare it from its first entry.
void DevicesWindowTest::init()
{
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    driver().setValue("PortNumber", 1);
    driver().setValue("BaudRate", 3);
    driver().setValue("CurrentDeviceNumber", 1);
    driver().setValue("DeviceCount", 1);
    driver().setValue("CurrentDeviceName", "Kassa 1");
    driver().clearLog();
}

// A failed check returns from the test body at once, so a dialog may still be open here. It is
// dealt with first, while the Bench still exists.
void DevicesWindowTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
}

// A failed QVERIFY returns from this helper, not from the test that called it. Clearing the log at
// the end drops what showing and activating the window caused.
void DevicesWindowTest::showWindow()
{
    window()->show();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    driver().clearLog();
}

void DevicesWindowTest::refreshReadsInOrder()
{
    window()->refreshWindow();
    QCOMPARE(driver().logLines(), Refresh);
    QCOMPARE(control<QLineEdit>("edtDeviceName")->text(), QStringLiteral("Kassa 1"));
    QCOMPARE(control<QLineEdit>("edtDeviceCount")->text(), QStringLiteral("1"));
}

void DevicesWindowTest::listsShowDriverValues_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("portItem");
    QTest::addColumn<QString>("speedItem");

    QTest::newRow("COM 3, 1200") << 3 << 3 << "COM 3"
                                 << "1200 бод";
    QTest::newRow("COM 32, 115200") << 32 << 18 << "COM 32"
                                    << "115200 бод";
    // Ports 40 and 0 have no list item, so the list goes blank while the edit still shows the
    // number. Speed code 10 shows the same item as code 5, and listsWriteMappedValues expects that
    // item to write 5.
    QTest::newRow("port 40, code 10") << 40 << 10 << ""
                                      << "4800 бод";
    QTest::newRow("port 0, code 5") << 0 << 5 << ""
                                    << "4800 бод";
    QTest::newRow("code 14") << 1 << 14 << "COM 1"
                             << "57600 бод";
}

void DevicesWindowTest::listsShowDriverValues()
{
    QFETCH(int, port);
    QFETCH(int, speed);
    QFETCH(QString, portItem);
    QFETCH(QString, speedItem);
    driver().setValue("PortNumber", port);
    driver().setValue("BaudRate", speed);

    window()->refreshWindow();

    QCOMPARE(control<QComboBox>("cbPortNumber")->currentText(), portItem);
    QCOMPARE(control<QLineEdit>("edtPortNumber")->text(), QString::number(port));
    QCOMPARE(control<QComboBox>("cbBaudRate")->currentText(), speedItem);
    QCOMPARE(control<QLineEdit>("edtBaudRate")->text(), QString::number(speed));
}

void DevicesWindowTest::listsWriteMappedValues_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("written");

    // The port and number lists write the item's index plus one: item 2 gives 3, item 98 gives 99.
    // The index list writes the index itself. Speeds are mapped to codes: item 7 gives 18, item 2
    // gives 5.
    QTest::newRow("COM 3") << "cbPortNumber" << 2 << "set PortNumber=3";
    QTest::newRow("115200") << "cbBaudRate" << 7 << "set BaudRate=18";
    QTest::newRow("4800") << "cbBaudRate" << 2 << "set BaudRate=5";
    QTest::newRow("number 1") << "cbDeviceNumber" << 0 << "set CurrentDeviceNumber=1";
    QTest::newRow("number 99") << "cbDeviceNumber" << 98 << "set CurrentDeviceNumber=99";
    QTest::newRow("index 0") << "cbDeviceIndex" << 0 << "set CurrentDeviceIndex=0";
}

void DevicesWindowTest::listsWriteMappedValues()
{
    QFETCH(QString, list);
    QFETCH(int, item);
    QFETCH(QString, written);

    choose(control<QComboBox>(qPrintable(list)), item);

    // One write, then one refresh. Since the whole log is compared, this also shows that the
    // refresh writes nothing back while it sets the lists again.
    QCOMPARE(driver().logLines(), QStringList{written} + Refresh);
}

void DevicesWindowTest::upDownWritesNeighbourOfDriverValue_data()
{
    QTest::addColumn<QString>("upDown");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QVariant>("written");

    QTest::newRow("port 32 up") << "udPortNumber"
                                << "PortNumber" << QVariant(32) << true << QVariant(33);
    QTest::newRow("port 1 down, no bound") << "udPortNumber"
                                           << "PortNumber" << QVariant(1) << false << QVariant(0);
    QTest::newRow("speed code 18 up") << "udBaudRate"
                                      << "BaudRate" << QVariant(18) << true << QVariant(19);
    // A double of 3.0 prints as "3", just like an int, so the log line cannot tell them apart. The
    // typeId check in the test does.
    QTest::newRow("real stays real") << "udBaudRate"
                                     << "BaudRate" << QVariant(4.0) << false << QVariant(3.0);
}

void DevicesWindowTest::upDownWritesNeighbourOfDriverValue()
{
    QFETCH(QString, upDown);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QFETCH(bool, up);
    QFETCH(QVariant, written);
    driver().setValue(property, value);

    control<ui::UpDown>(qPrintable(upDown))->click(up ? ui::UpDown::Button::Up : ui::UpDown::Button::Down);

    // The arrow reads the driver first and steps from that value, so the edit, not refreshed since
    // setValue, has no say. Port 32 up logs "get PortNumber", "set PortNumber=33", then the 14
    // refresh lines.
    QCOMPARE(driver().logLines().mid(0, 2),
             (QStringList{"get " + property, "set " + property + "=" + written.toString()}));
    QCOMPARE(driver().lastWritten(property).typeId(), written.typeId());
    QCOMPARE(driver().logLines().mid(2), Refresh);
}

void DevicesWindowTest::enterWritesNumberAtOnceAndKeepsFocus()
{
    showWindow();
    QLineEdit *edit = control<QLineEdit>("edtBaudRate");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    driver().clearLog();

    edit->selectAll();
    QTest::keyClicks(edit, "12");
    QTest::keyClick(edit, Qt::Key_Enter);

    // A single write of 12 means that typing "1" and "2" wrote nothing by itself; Enter did it,
    // without the field losing focus. The list then follows the refresh to the item for code 12.
    QCOMPARE(driver().logLines(), QStringList{"set BaudRate=12"} + Refresh);
    QVERIFY(edit->hasFocus());
    QCOMPARE(control<QComboBox>("cbBaudRate")->currentText(), QStringLiteral("38400 бод"));
    window()->hide();
}

void DevicesWindowTest::nameIsWrittenOnEveryKeystrokeKeepingCaret()
{
    showWindow();
    QLineEdit *edit = control<QLineEdit>("edtDeviceName");
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The field now holds "Kassa 1" from init, so position 5 is between "Kassa" and the space. Two
    // letters typed there must leave the caret at 7, not at the end.
    edit->setCursorPosition(5);
    driver().clearLog();

    QTest::keyClicks(edit, "LU");

    // The write uses the spelling CurrentDevicename, while reads and the check below use
    // CurrentDeviceName, so the fake has to match names regardless of case.
    QCOMPARE(driver().logLines({Access::Set}),
             (QStringList{"set CurrentDevicename=KassaL 1", "set CurrentDevicename=KassaLU 1"}));
    QCOMPARE(edit->text(), QStringLiteral("KassaLU 1"));
    QCOMPARE(edit->cursorPosition(), 7);

    edit->setText(QString());
    // Of 25 typed letters 20 reach the driver, which is the length limit of the name.
    QTest::keyClicks(edit, QString(25, QLatin1Char('N')));
    QCOMPARE(driver().value("CurrentDeviceName").toString(), QString(20, QLatin1Char('N')));
    window()->hide();
}

void DevicesWindowTest::addAndDeleteRunUnlockedThenRefresh()
{
    bool addEnabledDuringCall = false;
    // Runs inside the driver's AddDevice, the one moment when a lock would show. The flag starts
    // as false, so a call that never comes fails the test too. The lambda holds a reference to
    // this local, so the call must happen before the test returns.
    driver().onCall("AddDevice", [&](FakeAutomationObject &) {
        addEnabledDuringCall = control<QPushButton>("btnAdd")->isEnabled();
    });

    control<QPushButton>("btnAdd")->click();
    control<QPushButton>("btnDelete")->click();

    QVERIFY(addEnabledDuringCall);
    QCOMPARE(driver().logLines(), QStringList{"call AddDevice"} + Refresh + QStringList{"call DeleteDevice"} + Refresh);
}

void DevicesWindowTest::addErrorIsReportedWithoutRefresh()
{
    driver().throwOn(Access::Call, "AddDevice", "Список устройств заблокирован");
    // The answer is queued before the click, because click() returns only after the error has been
    // reported.
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    control<QPushButton>("btnAdd")->click();

    // The log is empty because a raising call is not logged and no refresh follows it.
    QCOMPARE(driver().logLines(), QStringList());
    QCOMPARE(m_bench->dialogs.prompts().last().text, QStringLiteral("Список устройств заблокирован"));
    QCOMPARE(m_bench->dialogs.prompts().last().icon, QMessageBox::Critical);
}

// QTEST_MAIN supplies main(). The class with Q_OBJECT is declared in this .cpp, so the moc output
// has to be included after it.
QTEST_MAIN(DevicesWindowTest)
#include "tst_devices_window.moc"
