// The bench with a call trace: what start-up and a mode change ask of the
// driver, line by line, as the engineer reads it in the trace file.
#include "BenchFixture.h"
#include "BenchWindows.h"

#include "automation/CallTrace.h"
#include "automation/TraceLine.h"
#include "automation/TracingObject.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using testsupport::FakeAutomationObject;

namespace {

// Creates a fake driver behind the tracing decorator, as the system binding
// does with the real one when a trace is open.
class TracedBinding : public DriverBinding
{
public:
    explicit TracedBinding(automation::CallTrace &trace)
        : m_trace(trace)
    {
    }

    std::unique_ptr<automation::AutomationObject> createObject(const QString &) override
    {
        auto created = std::make_unique<FakeAutomationObject>();
        fake = created.get();
        fake->setValue(QStringLiteral("ResultCode"), 0);
        return automation::TracingObject::wrap(std::move(created), &m_trace);
    }
    bool registerServerLibrary(const QString &, QString *) override { return false; }
    bool registerServerExe(const QString &, QString *) override { return false; }

    FakeAutomationObject *fake = nullptr;

private:
    // Not owned: the trace has to outlive the binding and the object made with it.
    automation::CallTrace &m_trace;
};

} // namespace

class CallTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpIsTraced();
    void modeChangeWithItsPassword();

private:
    // Kind, name, arguments, result and ResultCode of the lines so far.
    QStringList traceLines(const QStringList &kinds = {"get", "set", "call"}, int lastColumn = 5);

    // Lives as long as the test class, so both tests use the same path for trace.log.
    QTemporaryDir m_folder;
    std::unique_ptr<automation::CallTrace> m_trace;
    std::unique_ptr<TracedBinding> m_binding;
    ObservedDialogs m_dialogs;
    FixedClock m_clock;
    std::unique_ptr<TfrmMain> m_main;
    std::unique_ptr<BenchWindows> m_windows;
};

void CallTraceTest::init()
{
    QApplication::setApplicationName(QStringLiteral("Zelta_T"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_trace = std::make_unique<automation::CallTrace>(m_folder.filePath(QStringLiteral("trace.log")),
                                                      QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"));
    QVERIFY(m_trace->isOpen());
    m_binding = std::make_unique<TracedBinding>(*m_trace);
    m_main = std::make_unique<TfrmMain>(*m_binding, m_dialogs);
    QCOMPARE(m_main->FormCreate(), TfrmMain::StartUp::Run);
    m_windows = std::make_unique<BenchWindows>(m_main->driver(), m_dialogs, m_clock, m_main.get());
    m_main->setWindows(m_windows.get());
    buildControls(*m_windows);
}

void CallTraceTest::cleanup()
{
    closeLeftoverModal();
    // The reverse of the order in init(), so that nothing outlives an object it refers to.
    m_windows.reset();
    m_main.reset();
    m_binding.reset();
    m_trace.reset();
    // The default locale belongs to the whole process, so it is put back for code that runs later.
    QLocale::setDefault(QLocale::c());
}

QStringList CallTraceTest::traceLines(const QStringList &kinds, int lastColumn)
{
    m_trace->flush();
    QFile file(m_folder.filePath(QStringLiteral("trace.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (automation::TraceLine::parse(line) && kinds.contains(line.section(QLatin1Char('\t'), 1, 1)))
            lines.append(line.section(QLatin1Char('\t'), 1, lastColumn));
    }
    return lines;
}

void CallTraceTest::startUpIsTraced()
{
    const QStringList lines = traceLines();
    QVERIFY(lines.size() > 2);
    // The binding's check comes first.
    QCOMPARE(lines.mid(0, 2), QStringList({"get\tServerVersion\t\tempty\t", "get\tResultCode\t\t0\t"}));
    // Asked by each window as it is created, the main window first.
    QStringList windows;
    for (const QString &line : traceLines({"get", "set", "call"}, 7)) {
        const QString window = line.section(QLatin1Char('\t'), 6);
        if (windows.isEmpty() || windows.constLast() != window)
            windows.append(window);
    }
    QCOMPARE(windows.mid(0, 7),
             QStringList(
                 {"TfrmMain", "TfrmStatus", "TfrmDevices", "TfrmProgramming", "TfrmLenta", "TfrmFiscal", "TfrmRoute"}));
    // Then the defaults, each with the type it travels as.
    QCOMPARE(traceLines({"set", "call"}),
             QStringList({
                 "set\tOutboundStream\t\"000\"\t\t",
                 "set\tTimeout\t10\t\t",
                 "set\tRouteCode\t24\t\t",
                 "set\tName\t\"ЧИПСЫ БЕКОН\"\t\t",
                 "set\tCaption\t\"СТРОКА ДЛЯ ПЕЧАТИ\"\t\t",
                 "set\tSumm\t102.0\t\t",
                 "set\tPercents\t12.1\t\t",
                 "set\tPrice\t43.2\t\t",
                 "set\tQuantity\t2.0\t\t",
                 // A password is no text for the trace file.
                 "set\tPassword\t***\t\t",
                 "set\tReportType\t1\t\t",
                 "set\tApplicationHandle\t0\t\t",
                 // The tax inspector window's design values, as it is created.
                 "set\tSerialNumber\t\"1000\"\t\t",
                 "set\tMachineNumber\t\"2345\"\t\t",
                 "set\tINN\t\"123456\"\t\t",
                 "set\tEndSession\t5\t\t",
                 "set\tEndDay\t15\t\t",
                 "set\tEndMonth\t7\t\t",
                 "set\tEndYear\t2001\t\t",
             }));
}

void CallTraceTest::modeChangeWithItsPassword()
{
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    FakeAutomationObject &fake = *m_binding->fake;
    fake.onCall(QStringLiteral("SetMode"), [](FakeAutomationObject &driver) {
        driver.setValue(QStringLiteral("ResultCode"), -16);
        driver.setValue(QStringLiteral("ResultDescription"), QStringLiteral("Неверный режим"));
    });
    fake.setCallResult(QStringLiteral("SetMode"), -16);
    const qsizetype before = traceLines({"set", "call"}).size();

    auto *password = m_main->findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    password->setFocus();
    password->selectAll();
    QTest::keyClicks(password, QStringLiteral("12\"3"));
    // The user goes to the mode list: the password leaves its field first.
    auto *mode = m_main->findChild<QComboBox *>(QStringLiteral("cbMode"));
    mode->setFocus();
    choose(mode, 2);
    QTest::mouseClick(m_main->findChild<QPushButton *>(QStringLiteral("btnSetMode")), Qt::LeftButton);

    QCOMPARE(traceLines({"set", "call"}).mid(before),
             QStringList({
                 "set\tPassword\t***\t\t",
                 "set\tMode\t2\t\t",
                 // What the driver said of it, read for the trace.
                 "call\tSetMode\t\t-16\t-16 \"Неверный режим\"",
             }));
    // Each made by a handler of the main window.
    for (const QString &line : traceLines({"set", "call"}, 7).mid(before))
        QCOMPARE(line.section(QLatin1Char('\t'), 6), QStringLiteral("TfrmMain"));
}

QTEST_MAIN(CallTraceTest)
#include "tst_call_trace.moc"
