// A wizard session recorded with a call trace on the FR driver stand-in and
// replayed with trace-replay: against a registrar fresh from the factory it
// answers the same but for the clock; a driver of another kind differs
// from the first call on.
#include "Unit1.h"

#include "FakeDialogs.h"
#include "FixtureSupport.h"

#include "automation/CallTrace.h"
#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A wizard session is recorded once, in initTestCase(), by driving the real window against a
// driver wrapped for tracing; the tests then run the trace-replay program on that file and check
// its output and exit code. The trace path and the registrar's stored state are what the steps
// share. freshRegistrar() has to come before the recording and before a replay meant to match it,
// since a session leaves the registrar fiscalized. The last test registers another driver library
// and nothing undoes that, so a slot added after it would start from there.
class ReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { testsupport::closeLeftoverModal(); }

    void sessionReplaysTheSameOnAFreshRegistrar();
    void driverOfAnotherKindDiffersAtTheFirstCall();

private:
    struct Run
    {
        // Stays -1 when the program did not start, ran out of time or crashed, so it cannot be
        // mistaken for an exit code of 0 or 1.
        int status = -1;
        QStringList out;
        QString err;
    };
    static Run replay(const QStringList &arguments);
    static void freshRegistrar();
    void recordSession();

    QString page() const
    {
        return testsupport::findControl<QStackedWidget>(m_window.get(), QStringLiteral("Pages"))
            ->currentWidget()
            ->objectName();
    }
    QLineEdit *edit(const char *name) const
    {
        return testsupport::findControl<QLineEdit>(m_window.get(), QString::fromLatin1(name));
    }
    void click(const char *name)
    {
        testsupport::findControl<QPushButton>(m_window.get(), QString::fromLatin1(name))->click();
    }
    void next() { click("Button12"); }

    QTemporaryDir m_folder;
    QString m_trace;
    testsupport::FakeDialogs m_dialogs;
    // Declared after m_dialogs so that it is destroyed before it: the window is built on those
    // dialogs.
    std::unique_ptr<TfrmMain> m_window;
};

namespace {

// Values read from the clock differ between recording and replay, so these names are handed to
// --ignore as one comma-separated argument.
const QString ClockMembers = QStringLiteral("Date,Time,Day,Month,Year,Hour,Minute,Second");

} // namespace

void ReplayTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString error;
    // A failure here or in recordSession() fails initTestCase(), and Qt Test then skips the tests,
    // which would have no trace to replay.
    QVERIFY2(
        automation::registerServerLibrary(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/mirel.dll"), &error),
        qPrintable(error));
    m_trace = m_folder.filePath(QStringLiteral("session.trace"));
    // The recording must start from the same empty state as the replay, or the answers would
    // differ from the first changed value on.
    freshRegistrar();
    recordSession();
}

void ReplayTest::freshRegistrar()
{
    // The whole generic data location goes, so a driver started afterwards finds no state stored
    // there.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
}

// Start and state, login, the serial number, fiscalization, a test sale
// with its daily report; the wizard writes two passwords, so the trace
// holds them.
void ReplayTest::recordSession()
{
    automation::CallTrace trace(m_trace, QStringLiteral("Nalvis"), QStringLiteral("1.0.0.275"),
                                automation::CallTraceOptions{true, false});
    QVERIFY(trace.isOpen());
    m_window = std::make_unique<TfrmMain>(
        m_dialogs,
        [&trace] {
            // Whatever the window asks of the driver passes through the wrapper, which writes to
            // the local trace; the window must therefore be gone before this function returns.
            return automation::TracingObject::wrap(automation::createObject(QStringLiteral("addin.mirel")), &trace);
        },
        NalvisSettings::load(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Nalvis.ini")));
    next();
    click("Button3");
    QCOMPARE(edit("Edit12")->text(), QStringLiteral("4"));
    next();
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel40"));
    QTest::keyClicks(edit("Edit1"), QStringLiteral("1234567"));
    // The answer is queued before the click, because click() runs the handler at once and the
    // message comes up inside it.
    m_dialogs.answerMessage(QMessageBox::Ok);
    click("Button15");
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel50"));
    QTest::keyClicks(edit("Edit22"), QStringLiteral("1234567890"));
    QTest::keyClicks(edit("Edit23"), QStringLiteral("771234567890"));
    for (const char *name : {"Edit31", "Edit32"}) {
        // keyClicks() adds to what the field holds, so an old value has to be cleared first.
        edit(name)->clear();
        QTest::keyClicks(edit(name), QStringLiteral("00004321"));
    }
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel52"));
    next();
    testsupport::findControl<QRadioButton>(m_window.get(), QStringLiteral("RadioButton5"))->click();
    next();
    QCOMPARE(page(), QStringLiteral("Panel90"));
    next();
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel100"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY(m_dialogs.verify());
    m_window->close();
    // The window and its wrapped driver are released while the trace still exists, and flush()
    // then puts the remaining lines on disk before the file is read below.
    m_window.reset();
    trace.flush();

    // The page whose step made an access is named with the window.
    QFile file(m_trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList windows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Column 2 is compared with the member names and column 7 holds the window and page.
        // value() gives an empty array for a missing column, so short lines and the empty piece
        // after the last newline are passed over.
        const QList<QByteArray> columns = line.split('\t');
        if (columns.value(2) == "Fiscalization" || columns.value(2) == "SetSerialNumber")
            windows.append(QString::fromUtf8(columns.value(2) + ' ' + columns.value(7)));
    }
    // Comparing the whole list also proves that each of the two calls was made exactly once and in
    // this order. Fiscalization carries Panel51, the page whose Next made the call, although the
    // wizard stands on Panel52 afterwards.
    QCOMPARE(windows, QStringList({"SetSerialNumber TfrmMain/Panel40", "Fiscalization TfrmMain/Panel51"}));
}

ReplayTest::Run ReplayTest::replay(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/trace-replay"), arguments);
    Run result;
    // Gives the program two minutes; a program that could not be started also ends here, with
    // empty output and status -1.
    if (!process.waitForFinished(120000))
        return result;
    // exitCode() means nothing after a crash, so that case is turned into -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Skipping empty parts keeps the final newline from counting as a line, which the checks on
    // the number of lines rely on.
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void ReplayTest::sessionReplaysTheSameOnAFreshRegistrar()
{
    // The recording has left a fiscalized registrar behind, and replaying on that would give
    // differences.
    freshRegistrar();
    const Run result = replay({QStringLiteral("--ignore"), ClockMembers, m_trace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out.size(), 1);
    // The number of calls is not fixed, only that it has at least two digits, so a nearly empty
    // trace cannot pass as a match.
    QVERIFY2(QRegularExpression(QStringLiteral("^Воспроизведено обращений: \\d{2,}, различий: 0, ошибок: 0$"))
                 .match(result.out.constFirst())
                 .hasMatch(),
             qPrintable(result.out.join(QLatin1Char('\n'))));
    QCOMPARE(result.status, 0);

    // The registrar that replay left is fiscalized: the same session differs on it.
    QCOMPARE(replay({QStringLiteral("--ignore"), ClockMembers, m_trace}).status, 1);
}

void ReplayTest::driverOfAnotherKindDiffersAtTheFirstCall()
{
    QString error;
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_DRIVER), &error), qPrintable(error));
    // Neither a fresh registrar nor --ignore is needed, as the replay stops at its first call,
    // before any clock value is read.
    const Run result = replay(
        {QStringLiteral("--progid"), QStringLiteral("AddIn.Zelta45"), QStringLiteral("--stop-at-first"), m_trace});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out,
             QStringList({
                 "строка 3: call Connect: в трассе 0, сейчас error \"Неизвестное имя: Connect\"",
                 "Воспроизведено обращений: 1, различий: 1, ошибок: 1",
             }));
    QCOMPARE(result.status, 1);
}

QTEST_MAIN(ReplayTest)
#include "tst_replay.moc"
