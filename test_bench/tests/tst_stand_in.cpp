// The bench against the real KKM driver stand-in and its emulated registers:
// what the device reports and refuses reaches the bench's windows.

#include "BenchFixture.h"
#include "BenchWindows.h"
#include "KkmDriver.h"

#include "automation/ObjectFactory.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The stand-in's own windows are not part of these tests.
class NoDriverWindows : public kkm::DriverDialogs
{
public:
    bool canShowWindows() const override { return false; }
    std::optional<kkm::DeviceSettings> editDeviceSettings(const kkm::DeviceSettings &, const QString &, qint64) override
    {
        return std::nullopt;
    }
    void startProgress(std::size_t, qint64) override { }
    void advanceProgress() override { }
    void stopProgress() override { }
};

// Creates the stand-in over a private folder and keeps a way in to it, as
// an engineer at the device would have.
class StandInBinding : public DriverBinding
{
public:
    explicit StandInBinding(const QString &folder)
        : m_folder(folder)
    {
    }

    std::unique_ptr<automation::AutomationObject> createObject(const QString &progId) override
    {
        if (progId != QLatin1String("AddIn.Zelta45"))
            throw automation::AutomationError(QStringLiteral("Класс не зарегистрирован"));
        auto created = std::make_unique<kkm::KkmDriver>(m_folder, std::make_unique<NoDriverWindows>());
        driver = created.get();
        return created;
    }
    bool registerServerLibrary(const QString &) override { return false; }
    bool registerServerExe(const QString &) override { return false; }

    kkm::KkmDriver *driver = nullptr;

private:
    QString m_folder;
};

} // namespace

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
    template <typename T>
    T *find(const QString &name) const
    {
        return testsupport::findControl<T>(m_main.get(), name);
    }
    void click(const QString &button) const { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // The lines of "Запрос состояния" in the status window opened from the main window.
    QStringList statusLines();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<StandInBinding> m_binding;
    ObservedDialogs m_dialogs;
    FixedClock m_clock;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<BenchWindows> m_windows;
};

void StandInTest::initTestCase()
{
    const QString binDir = qEnvironmentVariable("ZELTA_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "ZELTA_BIN_DIR is not set");
    // The driver asks for its equipment server at start-up.
    QVERIFY(automation::registerServerExe(binDir + QStringLiteral("/ZeltaLS.exe")));
}

void StandInTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_folder = std::make_unique<QTemporaryDir>();
    m_binding = std::make_unique<StandInBinding>(m_folder->path());
    m_main = std::make_unique<TfrmMain>(*m_binding, m_dialogs);
    QCOMPARE(m_main->FormCreate(), TfrmMain::StartUp::Run);
    QVERIFY(m_binding->driver);
    m_windows = std::make_unique<BenchWindows>(m_main->driver(), m_dialogs, m_clock, m_main.get());
    m_main->setWindows(m_windows.get());
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
}

void StandInTest::cleanup()
{
    closeLeftoverModal();
    m_windows.reset();
    m_main.reset();
    m_binding.reset();
    m_folder.reset();
    QLocale::setDefault(QLocale::c());
}

QStringList StandInTest::statusLines()
{
    QStringList lines;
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
    kkm::DeviceSettings device = m_binding->driver->currentDevice();
    device.model = 12;
    device.romVersion = QStringLiteral("2.5");
    device.hardware.checkPaperOut = true;
    QVERIFY(m_binding->driver->updateCurrentDevice(device).ok());

    const QStringList lines = statusLines();
    QVERIFY2(lines.contains(QStringLiteral("Бумаги принтера чеков нет")), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(lines.contains(QStringLiteral("Бумага принтера контрольной ленты есть")));
    QVERIFY(lines.contains(QStringLiteral("Модель: ОРДИС-ФР-Ф")));

    choose(find<QComboBox>(QStringLiteral("cbMode")), 1);
    click(QStringLiteral("btnSetMode"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(0) Ошибок нет"));
    click(QStringLiteral("btnRegistration"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(-36) Нет бумаги"));

    // With the paper back the same sale goes through.
    device.hardware.checkPaperOut = false;
    QVERIFY(m_binding->driver->updateCurrentDevice(device).ok());
    click(QStringLiteral("btnRegistration"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("edtResultCode"))->text(), QStringLiteral("(0) Ошибок нет"));
    QVERIFY(statusLines().contains(QStringLiteral("Открыт чек продажи")));
}

void StandInTest::newLogicalDeviceOnAnotherPortServesTheMainWindow()
{
    QVERIFY(statusLines().contains(QStringLiteral("Соединение по порту: 1")));

    whenModalShown([](QWidget *devices) {
        QTest::mouseClick(testsupport::findControl<QPushButton>(devices, QStringLiteral("btnAdd")), Qt::LeftButton);
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtDeviceCount"))->text(),
                 QStringLiteral("2"));
        choose(testsupport::findControl<QComboBox>(devices, QStringLiteral("cbDeviceIndex")), 1);
        choose(testsupport::findControl<QComboBox>(devices, QStringLiteral("cbPortNumber")), 4);
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtPortNumber"))->text(),
                 QStringLiteral("5"));
        QCOMPARE(testsupport::findControl<QLineEdit>(devices, QStringLiteral("edtDeviceName"))->text(),
                 QStringLiteral("ККМ 2"));
    });
    click(QStringLiteral("btnAdvanced"));

    QCOMPARE(m_binding->driver->currentDevice().number, 2);
    QVERIFY(statusLines().contains(QStringLiteral("Соединение по порту: 5")));
}

QTEST_MAIN(StandInTest)
#include "tst_stand_in.moc"
