// The bench against the real KKM driver stand-in and its emulated registers:
// what the device reports and refuses reaches the bench's windows.

#include "StandInBench.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Each test runs on a fresh StandInBench: init() builds and starts it, cleanup() destroys it. A
// test arranges the device through m_bench->driver(), presses buttons of the main window by name,
// and judges the outcome by the text that comes back in the result edit or in the status report.
// statusLines() does the round trip through the modal status window, so a test can query the
// device state with one call.
class StandInTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paperOutShowsInStatusAndRefusesTheSale();
    void newLogicalDeviceOnAnotherPortServesTheMainWindow();

private:
    // Searches under the main window. Controls of a modal window are looked up with
    // testsupport::findControl on the widget handed to the whenModalShown handler.
    template <typename T>
    T *find(const QString &name) const
    {
        return testsupport::findControl<T>(m_bench->main.get(), name);
    }
    void click(const QString &button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // The lines of "Запрос состояния" in the status window opened from the main window.
    QStringList statusLines();

    std::unique_ptr<StandInBench> m_bench;
};

void StandInTest::initTestCase()
{
    // Runs once before the tests. When this check fails, Qt Test runs none of the test functions,
    // so they don't each fail for the same reason.
    QVERIFY2(StandInBench::registerEquipmentServer(), "the equipment server could not be registered");
}

void StandInTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<StandInBench>();
    QVERIFY(m_bench->start());
}

void StandInTest::cleanup()
{
    // A check that fails halfway can leave a modal window open, so that goes first, before the
    // bench is destroyed.
    closeLeftoverModal();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

QStringList StandInTest::statusLines()
{
    QStringList lines;
    // The handler has to be in place before the click that opens the window. It fills lines by
    // reference; if no window appears, the list stays empty and the callers' contains() checks
    // fail.
    whenModalShown([&lines](QWidget *status) {
        QTest::mouseClick(testsupport::findControl<QPushButton>(status, QStringLiteral("btnGetStatus")),
                          Qt::LeftButton);
        lines = testsupport::findControl<QPlainTextEdit>(status, QStringLiteral("Report"))
                    ->toPlainText()
                    .split(QLatin1Char('\n'));
    });
    click(QStringLiteral("btnStatus"));
    return lines;
}

void StandInTest::paperOutShowsInStatusAndRefusesTheSale()
{
    // This is a local copy: edits to it reach the driver only through updateCurrentDevice(), which
    // is why the call is repeated below when the paper comes back.
    kkm::DeviceSettings device = m_bench->driver().currentDevice();
    device.model = 12;
    // The status window lists the paper lines for a ROM version starting with 2 and a model such
    // as 12.
    device.romVersion = QStringLiteral("2.5");
    device.hardware.checkPaperOut = true;
    QVERIFY(m_bench->driver().updateCurrentDevice(device).ok());

    const QStringList lines = statusLines();
    QVERIFY2(lines.contains(QStringLiteral("Бумаги принтера чеков нет")), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("Бумага принтера контрольной ленты есть")));
    QVERIFY(lines.contains(QStringLiteral("Модель: ОРДИС-ФР-Ф")));

    choose(find<QComboBox>(QStringLiteral("cbMode")), 1);
    click(QStringLiteral("btnSetMode"));
    // Changing the mode still succeeds without paper, so the refusal that follows belongs to the
    // sale itself.
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(0) Ошибок нет"));
    click(QStringLiteral("btnRegistration"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(-36) Нет бумаги"));

    // With the paper back the same sale goes through.
    device.hardware.checkPaperOut = false;
    QVERIFY(m_bench->driver().updateCurrentDevice(device).ok());
    click(QStringLiteral("btnRegistration"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(0) Ошибок нет"));
    // The device state confirms the sale: a receipt is now open, beyond the result code being 0.
    QVERIFY(statusLines().contains(QStringLiteral("Открыт чек продажи")));
}

void StandInTest::newLogicalDeviceOnAnotherPortServesTheMainWindow()
{
    QVERIFY(statusLines().contains(QStringLiteral("Соединение по порту: 1")));

    whenModalShown([](QWidget *devices) {
        QTest::mouseClick(testsupport::findControl<QPushButton>(devices, QStringLiteral("btnAdd")), Qt::LeftButton);
        // A failed QCOMPARE leaves just this handler, but the test is still marked as failed.
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtDeviceCount"))->text(),
                 QStringLiteral("2"));
        choose(testsupport::findControl<QComboBox>(devices, QStringLiteral("cbDeviceIndex")), 1);
        // The list index is zero-based while ports count from 1, so index 4 gives port 5. Likewise
        // index 1 above picks the second device, the one just added.
        choose(testsupport::findControl<QComboBox>(devices, QStringLiteral("cbPortNumber")), 4);
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtPortNumber"))->text(),
                 QStringLiteral("5"));
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtDeviceName"))->text(),
                 QStringLiteral("ККМ 2"));
    });
    click(QStringLiteral("btnAdvanced"));

    // The device chosen in the window stays current after it closes, and the main window's next
    // status query goes through its port.
    QCOMPARE(m_bench->driver().currentDevice().number, 2);
    QVERIFY(statusLines().contains(QStringLiteral("Соединение по порту: 5")));
}

QTEST_MAIN(StandInTest)
#include "tst_stand_in.moc"
