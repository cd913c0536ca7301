// A bench session recorded with a call trace on the stand-in and replayed
// with trace-replay: against a fresh stand-in it answers the same but for
// the clock; against the template driver, which answers otherwise by
// design, the differences are the ones listed beside this test.
#include "StandInBench.h"

#include "automation/CallTrace.h"
#include "automation/ObjectFactory.h"

#include "TraceReplayRun.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

class ReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void sessionReplaysTheSameOnAFreshStandIn();
    void traceOfTheEarlierColumnsReplaysTheSame();
    void callsOnlyTraceReplaysTheSame();
    void templateDriverAnswersWithTheListedDifferences();

private:
    // Clears the stand-in's state in the private home: the next replay
    // meets a register fresh from the factory.
    static void freshStandIn();

    // The traces live here and are deleted together with the test object.
    QTemporaryDir m_folder;
    QString m_trace;
    // The same session traced with --trace-calls.
    QString m_callsTrace;
};

namespace {

// Passed as one comma-separated argument to --ignore. The pattern for clock lines further down
// names the same members, so the two must be changed together.
const QString ClockMembers = QStringLiteral("Date,Time,Day,Month,Year,Hour,Minute,Second");

// Start-up, a sale, a report and each secondary window opened once.
void recordSession(StandInBench &bench)
{
    QVERIFY(bench.start());
    bench.setMode(1);
    typeAndLeave(bench.main.get(), QStringLiteral("edtPrice"), QStringLiteral("12,5"), QStringLiteral("btnProperties"));
    click(bench.main.get(), QStringLiteral("btnRegistration"));
    // The result is checked after each main step, so that a session which went wrong is not
    // recorded and then replayed as the model.
    QCOMPARE(text(bench.main.get(), QStringLiteral("edtResultCode")), NoErrors);
    click(bench.main.get(), QStringLiteral("btnCloseCheck"));
    QCOMPARE(text(bench.main.get(), QStringLiteral("edtResultCode")), NoErrors);
    // The daily report with cleaning.
    bench.setMode(3);
    choose(testsupport::findControl<QComboBox>(bench.main.get(), QStringLiteral("cbReportType")), 1);
    click(bench.main.get(), QStringLiteral("btnReport"));
    QCOMPARE(text(bench.main.get(), QStringLiteral("edtResultCode")), NoErrors);
    for (const char *button : {"btnStatus", "btnAdvanced", "btnLenta", "btnProgramming", "btnFiscal", "btnRoute",
                               "btnOrders", "btnRecords", "btnAbout"}) {
        // Set anew for each button and before the click, since the click does not return until the
        // modal window has closed. The check after it stops the session if one stayed open.
        whenModalShown([](QWidget *) {});
        click(bench.main.get(), QString::fromLatin1(button));
        QVERIFY2(!QApplication::activeModalWidget(), button);
    }
}

} // namespace

void ReplayTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QVERIFY2(StandInBench::registerEquipmentServer(), "the equipment server could not be registered");
    m_trace = m_folder.filePath(QStringLiteral("session.trace"));
    // The trace is declared before the bench that holds a pointer to it, so it is destroyed after
    // the bench.
    automation::CallTrace trace(m_trace, QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"));
    QVERIFY(trace.isOpen());
    StandInBench bench(&trace);
    recordSession(bench);
    // The trace is still open when the file is read below, so anything buffered has to be written
    // out first.
    trace.flush();

    // Each window's handlers name it in the trace.
    QFile file(m_trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QSet<QString> windows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith('#') && !line.isEmpty())
            windows.insert(QString::fromUtf8(line.split('\t').value(7)));
    }
    for (const char *window : {"TfrmMain", "TfrmStatus", "TfrmDevices", "TfrmLenta", "TfrmProgramming", "TfrmFiscal",
                               "TfrmRoute", "TfrmOrder", "TfrmPLU"})
        QVERIFY2(windows.contains(QLatin1String(window)), window);

    m_callsTrace = m_folder.filePath(QStringLiteral("calls.trace"));
    automation::CallTrace callsTrace(m_callsTrace, QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"),
                                     automation::CallTraceOptions{false, true});
    StandInBench callsBench(&callsTrace);
    recordSession(callsBench);
}

void ReplayTest::cleanup()
{
    closeLeftoverModal();
}

void ReplayTest::freshStandIn()
{
    // The whole generic data folder goes, not one subfolder of it, so this must run only with the
    // private home in place.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
}

void ReplayTest::sessionReplaysTheSameOnAFreshStandIn()
{
    QString error;
    // ZELTA_BIN_DIR must name the folder with the built library. The two tests that follow this
    // one register nothing themselves.
    QVERIFY2(automation::registerServerLibrary(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Zelta1C.dll"),
                                               &error),
             qPrintable(error));
    freshStandIn();
    // The password the bench sent is no text of the trace.
    const testsupport::TraceReplayRun hidden = testsupport::runTraceReplay({m_trace});
    // Status 2 means the replay could not be carried out, as opposed to 1 for differences and 0
    // for none. A masked value has to be supplied with --secret, as the next run does.
    QCOMPARE(hidden.status, 2);
    QVERIFY2(hidden.err.contains(QStringLiteral("значение Password скрыто в трассе (***)")), qPrintable(hidden.err));

    // Each replay carries out the sale and the report on the register, so the state is cleared
    // again before the next one.
    freshStandIn();
    const testsupport::TraceReplayRun result = testsupport::runTraceReplay(
        {QStringLiteral("--ignore"), ClockMembers, QStringLiteral("--secret"), QStringLiteral("Password=30"), m_trace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out.size(), 1);
    // At least three digits, that is 100 accesses or more, guard against a nearly empty trace that
    // would trivially show no differences. The number of errors is left open.
    QVERIFY2(QRegularExpression(QStringLiteral("^Воспроизведено обращений: \\d{3,}, различий: 0, ошибок: \\d+$"))
                 .match(result.out.constFirst())
                 .hasMatch(),
             qPrintable(result.out.join(QLatin1Char('\n'))));
    QCOMPARE(result.status, 0);

    // Without the clock ignored, only the clock differs.
    freshStandIn();
    const testsupport::TraceReplayRun clock
        = testsupport::runTraceReplay({QStringLiteral("--secret"), QStringLiteral("Password=30"), m_trace});
    static const QRegularExpression clockMember(
        QStringLiteral("^строка \\d+: get (Day|Month|Year|Hour|Minute|Second|Date|Time): "));
    // The last line is the summary and is cut off: of four lines the first three are checked. No
    // difference at all also passes, since the clock may happen to agree.
    for (const QString &line : clock.out.mid(0, clock.out.size() - 1))
        QVERIFY2(clockMember.match(line).hasMatch(), qPrintable(line));
}

void ReplayTest::traceOfTheEarlierColumnsReplaysTheSame()
{
    // The session as a trace of an earlier version wrote it: no window
    // column, ResultCode alone after a method.
    QFile recorded(m_trace);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QString earlier = m_folder.filePath(QStringLiteral("earlier.trace"));
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray &line : recorded.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        if (line.startsWith('#')) {
            file.write(line + '\n');
            continue;
        }
        QList<QByteArray> columns = line.split('\t');
        // With the window column at index 7 gone, index 5 is still in place. There only the part
        // before the first space is kept, so "0 abc" would become "0"; a column without a space
        // stays as it is.
        columns.removeLast();
        columns[5] = columns[5].split(' ').constFirst();
        file.write(columns.join('\t') + '\n');
    }
    // Closed before the replay reads it, so that the last buffered lines are in the file.
    file.close();

    freshStandIn();
    const testsupport::TraceReplayRun result = testsupport::runTraceReplay(
        {QStringLiteral("--ignore"), ClockMembers, QStringLiteral("--secret"), QStringLiteral("Password=30"), earlier});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out.size(), 1);
    QVERIFY2(result.out.constFirst().contains(QStringLiteral("различий: 0")), qPrintable(result.out.join('\n')));
    QCOMPARE(result.status, 0);
}

void ReplayTest::callsOnlyTraceReplaysTheSame()
{
    QFile file(m_callsTrace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Counts the lines that are neither empty nor comments. The replay must report this same
    // number below, which shows that no line was skipped.
    qsizetype accesses = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        ++accesses;
        // Only the reads that raised an error are left.
        const QList<QByteArray> columns = line.split('\t');
        if (columns.value(1) == "get")
            QVERIFY2(columns.value(4).startsWith("error "), line.constData());
    }
    QVERIFY2(accesses > 20, qPrintable(QString::number(accesses)));

    freshStandIn();
    // Nothing is ignored here: successful reads, the clock's among them, are absent from this
    // trace and so cannot differ.
    const testsupport::TraceReplayRun result
        = testsupport::runTraceReplay({QStringLiteral("--secret"), QStringLiteral("Password=30"), m_callsTrace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out,
             QStringList{QStringLiteral("Воспроизведено обращений: %1, различий: 0, ошибок: 0").arg(accesses)});
    QCOMPARE(result.status, 0);
}

void ReplayTest::templateDriverAnswersWithTheListedDifferences()
{
    QString error;
    // TEMPLATE_DRIVER and FIXTURES_DIR must be defined by the build as quoted strings; the second
    // is joined to the file name as adjacent literals.
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_DRIVER), &error), qPrintable(error));
    const testsupport::TraceReplayRun result = testsupport::runTraceReplay(
        {QStringLiteral("--ignore"), ClockMembers, QStringLiteral("--secret"), QStringLiteral("Password=30"), m_trace});
    QCOMPARE(result.err, QString());
    // Differences are expected here, so 0 would be a failure too.
    QCOMPARE(result.status, 1);

    // Line numbers are removed so that a longer or shorter session does not invalidate the list
    // while the answers stay the same.
    const QStringList differences = testsupport::differencesWithoutLineNumbers(result);
    QCOMPARE(
        differences,
        testsupport::listedDifferences(QStringLiteral(FIXTURES_DIR "/template-driver-differences.txt"), differences));
}

QTEST_MAIN(ReplayTest)
#include "tst_replay.moc"
