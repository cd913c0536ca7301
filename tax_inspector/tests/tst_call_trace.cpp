// The wizard with a call trace: what its start asks of the FR driver, line
// by line, as the engineer reads it in the trace file.
#include "WizardFixture.h"

#include "automation/CallTrace.h"
#include "automation/TraceLine.h"
#include "automation/TracingObject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::FakeAutomationObject;

// Runs the main window over a fake driver wrapped in a TracingObject, then compares the trace file
// with the expected accesses. Calls pass from the window through the wrapper, which notes them in
// the CallTrace, to the fake. The window must go before the trace, since closing it makes the last
// call and the wrapper was given only a plain pointer to the trace.
class CallTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testsupport::closeLeftoverModal(); }

    void startIsTraced();
};

void CallTraceTest::startIsTraced()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("trace.log"));
    auto trace = std::make_unique<automation::CallTrace>(path, QStringLiteral("Nalvis"), QStringLiteral("1.0.0.275"));
    QVERIFY(trace->isOpen());
    testsupport::FakeDialogs dialogs;
    FakeAutomationObject *fake = nullptr;
    auto window = std::make_unique<TfrmMain>(
        dialogs,
        [&] {
            auto created = std::make_unique<FakeAutomationObject>();
            fake = created.get();
            // Set on the fake before it is wrapped, so these two writes do not appear in the
            // trace.
            fake->setValue(QStringLiteral("ResultCode"), 0);
            fake->setValue(QStringLiteral("ResultCodeDescription"), QStringLiteral("Ошибок нет"));
            return automation::TracingObject::wrap(std::move(created), trace.get());
        },
        Wizard::factorySettings());
    window->show();
    QVERIFY(fake);
    window->close();
    window.reset();
    trace.reset();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Lines that do not parse, such as the empty piece after a final newline, are skipped.
        // Fields count from 0, so 1 to 5 drops the first column and anything after the sixth.
        if (automation::TraceLine::parse(line))
            lines.append(line.section(QLatin1Char('\t'), 1, 5));
    }
    // Connected and beeped at start, disconnected when the window closes.
    QCOMPARE(lines,
             QStringList({
                 "call\tConnect\t\t0\t0 \"Ошибок нет\"",
                 "call\tBeep\t\t0\t0 \"Ошибок нет\"",
                 "get\tResultCode\t\t0\t",
                 "call\tDisconnect\t\t0\t0 \"Ошибок нет\"",
             }));
}

QTEST_MAIN(CallTraceTest)
#include "tst_call_trace.moc"
