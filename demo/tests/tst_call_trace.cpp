// The demo with a call trace: every call of the check-base library and
// every event it raises, in the order the demo made and got them.
#include "Cp1251.h"
#include "DemoFixture.h"
#include "TracingCheckBaseLibrary.h"

#include "automation/CallTrace.h"
#include "automation/TraceLine.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

// Runs the demo form on a scripted library wrapped in a tracing one, then reads the trace file
// back and compares it line by line. Calls go from the form through the tracing wrapper to the
// fake; events raised on the fake travel the other way, through the wrapper's handlers to the
// form. Each test scripts answers first, clicks or raises events, and reads the file last, because
// reading it tears down the form, the wrapper and the trace.
class CallTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpDemoApplication(); }
    void init();
    void cleanup();

    void checkWithItsEventsIsTracedInOrder();
    void eventHandlersAreTheDemosOwn();

private:
    FakeCheckBaseLibrary &library() const { return *m_fake; }
    testsupport::FakeDialogs &dialogs() const { return *m_fakeDialogs; }
    // kind, name, arguments and result of each line after the header.
    QStringList closeAndReadLines();

    QTemporaryDir m_folder;
    // Declared in the order they are built, since later ones hold references to earlier ones.
    // Members are destroyed in reverse, so the form goes before the library and dialogs it uses.
    std::unique_ptr<FakeCheckBaseLibrary> m_fake;
    std::unique_ptr<testsupport::FakeDialogs> m_fakeDialogs;
    std::unique_ptr<automation::CallTrace> m_trace;
    std::unique_ptr<TracingCheckBaseLibrary> m_traced;
    std::unique_ptr<TDemoForm> m_form;
};

void CallTraceTest::init()
{
    m_fake = std::make_unique<FakeCheckBaseLibrary>();
    m_fakeDialogs = std::make_unique<testsupport::FakeDialogs>();
    m_trace = std::make_unique<automation::CallTrace>(m_folder.filePath(QStringLiteral("trace.log")),
                                                      QStringLiteral("Demo"), QStringLiteral("1.0.0.0"));
    QVERIFY(m_trace->isOpen());
    m_traced = std::make_unique<TracingCheckBaseLibrary>(*m_fake, *m_trace);
    m_form = std::make_unique<TDemoForm>(*m_traced, *m_fakeDialogs);
    m_form->show();
}

void CallTraceTest::cleanup()
{
    // A modal box still open would be running on top of the form, so it is closed before the form
    // is destroyed. After closeAndReadLines() the form, wrapper and trace are already null and
    // their resets do nothing.
    testsupport::closeLeftoverModal();
    m_form.reset();
    m_traced.reset();
    m_trace.reset();
    m_fakeDialogs.reset();
    m_fake.reset();
}

QStringList CallTraceTest::closeAndReadLines()
{
    // Closing comes before the resets so that the DisconnectKKM call it causes still reaches the
    // trace. The trace object is destroyed before the file is opened for reading.
    m_form->close();
    m_form.reset();
    m_traced.reset();
    m_trace.reset();
    QFile file(m_folder.filePath(QStringLiteral("trace.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Text that does not parse, such as the empty piece after the last newline, is dropped.
        // Field 0 is cut off and fields 1 to 4 are kept, so an empty result still shows as a
        // trailing tab.
        if (const std::optional<automation::TraceLine> parsed = automation::TraceLine::parse(line))
            lines.append(line.section(QLatin1Char('\t'), 1, 4));
    }
    return lines;
}

void CallTraceTest::checkWithItsEventsIsTracedInOrder()
{
    auto *code = testsupport::findControl<QLineEdit>(m_form.get(), QStringLiteral("CodeEdit"));
    code->setText(QStringLiteral("12345"));
    library().will(QStringLiteral("GetErrorMsg"), QStringLiteral("Соединение с ККМ на порту COM1 установлено."));
    dialogs().answerMessage(QMessageBox::Ok);
    QTest::mouseClick(testsupport::findControl<QPushButton>(m_form.get(), QStringLiteral("ConnectButton")),
                      Qt::LeftButton);

    // The register asks for the check and prints it while the demo polls.
    QTest::mouseClick(testsupport::findControl<QCheckBox>(m_form.get(), QStringLiteral("CloseCheckBox")),
                      Qt::LeftButton);
    library().will(QStringLiteral("WaitingStatus"), 1);
    // Runs inside the first poll, while the wait window is open. QueryEvent makes the demo call
    // StopWaiting from within the handler, which is why that line precedes the event's own.
    library().during(QStringLiteral("WaitingStatus"), [this] {
        library().QueryEvent();
        library().ChPrepareEvent(0);
        library().ChPrepareEvent(100);
        library().CloseCheckEvent();
    });
    // With the answer above this makes four polls returning 1, hence "1, polls=4"; the 0 that
    // follows ends the loop and gets its own line.
    for (int poll = 0; poll < 3; ++poll)
        library().will(QStringLiteral("WaitingStatus"), 1);
    library().will(QStringLiteral("WaitingStatus"), 0);
    dialogs().answerMessage(QMessageBox::Ok);
    QTest::mouseClick(testsupport::findControl<QPushButton>(m_form.get(), QStringLiteral("PrintCheckButton")),
                      Qt::LeftButton);

    library().will(QStringLiteral("GetCashSum"), 1, {60.0});
    dialogs().answerMessage(QMessageBox::Ok);
    QTest::mouseClick(testsupport::findControl<QPushButton>(m_form.get(), QStringLiteral("GetCashSumButton")),
                      Qt::LeftButton);
    QVERIFY(library().allUsed());

    const QStringList lines = closeAndReadLines();
    QCOMPARE(lines,
             QStringList({
                 "call\tSetChPrepareEvent\thandler\t",
                 "call\tSetErrorEvent\thandler\t",
                 "call\tSetQueryEvent\thandler\t",
                 "call\tSetCloseCheckEvent\thandler\t",
                 "call\tSetSupplierCode\t\"12345\"\t",
                 "call\tConnectKKM\t1\t",
                 "call\tGetErrorMsg\t\t\"Соединение с ККМ на порту COM1 установлено.\"",
                 "call\tStartWaiting\t1\t",
                 // Events raised inside a call end before it, and are written first.
                 "call\tStopWaiting\t\t",
                 "event\tQueryEvent\t\t",
                 "event\tChPrepareEvent\t0\t",
                 "event\tChPrepareEvent\t100\t",
                 "event\tCloseCheckEvent\t\t",
                 // The same answer polled again and again is one line.
                 "call\tWaitingStatus\t\t1, polls=4",
                 "call\tWaitingStatus\t\t0",
                 "call\tStopWaiting\t\t",
                 "call\tGetCashSum\t\t1, sum=60.0",
                 "call\tDisconnectKKM\t\t",
             }));
}

void CallTraceTest::eventHandlersAreTheDemosOwn()
{
    // The library is handed the trace's own handlers; what it raises still
    // reaches the demo's windows.
    QVERIFY(library().ErrorEvent);
    dialogs().answerMessage(QMessageBox::Ok);
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for the whole call. The tab in the text reaches the message box unchanged, but the trace
    // writes it as a backslash and a t, so it cannot be taken for a field separator.
    library().ErrorEvent(-5, toCp1251(QStringLiteral("Нет связи\tс ККМ")).constData());
    QCOMPARE(dialogs().prompts().size(), 1);
    QCOMPARE(
        dialogs().prompts().first().text,
        QStringLiteral("vermo100.dll сгенерировала сообщение об ошибке.\r\nКод ошибки = -5  Текст: Нет связи\tс ККМ"));

    const QStringList lines = closeAndReadLines();
    QVERIFY(lines.contains(QStringLiteral("event\tErrorEvent\t-5, \"Нет связи\\tс ККМ\"\t")));
}

QTEST_MAIN(CallTraceTest)
#include "tst_call_trace.moc"
