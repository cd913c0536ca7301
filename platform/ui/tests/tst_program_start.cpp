// The three programs started from a terminal: a wrong option ends them
// before any window (even without a display), and a trace file appears only
// when one is asked for.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the path of a program from the ZELTA_BIN_DIR environment variable, which must name the
// folder with the built programs. When it is not set the path starts at the root folder.
QString program(const QString &name)
{
    return qEnvironmentVariable("ZELTA_BIN_DIR") + QLatin1Char('/') + name;
}

} // namespace

// Runs the real executables as child processes and judges them from outside: by exit code, output
// streams and the files they leave. The test itself needs no display, hence the main without a
// GUI.
class ProgramStartTest : public QObject
{
    Q_OBJECT

private slots:
    void wrongOptionOpensNoWindow_data();
    void wrongOptionOpensNoWindow();
    void traceFileOnlyWhenAskedFor_data();
    void traceFileOnlyWhenAskedFor();
};

void ProgramStartTest::wrongOptionOpensNoWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Zelta_T") << "Zelta_T";
    QTest::newRow("Nalvis") << "Nalvis";
    QTest::newRow("Demo") << "Demo";
}

void ProgramStartTest::wrongOptionOpensNoWindow()
{
    QFETCH(QString, name);
    QProcess process;
    // No display at all: a program that tried to open a window would fail
    // in another way.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Naming the xcb platform keeps Qt from choosing one that works without a display. Creating
    // the GUI application would then abort, so a normal exit with code 2 shows that the options
    // were checked earlier.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    // The option the programs know is --trace, so this similar name must be refused, not taken as
    // an abbreviation or ignored.
    process.start(program(name), {QStringLiteral("--trace-file"), QStringLiteral("t.log")});
    QVERIFY(process.waitForFinished(10000));
    // Checked before the exit code, which means something only after a normal exit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Only the beginning is compared, as the list of options follows it. On failure the whole
    // error output is printed.
    QVERIFY2(err.startsWith(name + QStringLiteral(": Неизвестный параметр «trace-file».\n\nИспользование: ") + name
                            + QStringLiteral(" [параметры]\n")),
             qPrintable(err));
}

void ProgramStartTest::traceFileOnlyWhenAskedFor_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("traced");

    QTest::newRow("off") << QStringList() << QString() << false;
    QTest::newRow("--trace") << QStringList{"--trace", "demo.log"} << QString() << true;
    // The environment variable alone, without any option, has to start the trace too.
    QTest::newRow("ZELTA_TRACE") << QStringList() << "demo.log" << true;
}

void ProgramStartTest::traceFileOnlyWhenAskedFor()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(bool, traced);

    QTemporaryDir folder;
    QProcess process;
    process.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The painting log tells when the main window has been drawn, by then
    // the trace, if any, has been opened and its first lines written.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
    if (variable.isEmpty())
        environment.remove(QStringLiteral("ZELTA_TRACE"));
    else
        environment.insert(QStringLiteral("ZELTA_TRACE"), variable);
    process.setProcessEnvironment(environment);
    process.start(program(QStringLiteral("Demo")), arguments);
    QVERIFY(process.waitForStarted());
    QByteArray painting;
    QTRY_VERIFY_WITH_TIMEOUT((painting += process.readAllStandardError()).contains("name=\"DemoForm\") at"), 10000);
    const QString tracePath = folder.filePath(QStringLiteral("demo.log"));
    const auto traceText = [&] {
        QFile file(tracePath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // The demo's window registers its event handlers first thing; the trace
    // is written out once a second.
    const QString registration = QStringLiteral("\tcall\tSetChPrepareEvent\thandler\t\t\t");
    if (traced)
        QTRY_VERIFY_WITH_TIMEOUT(traceText().contains(registration), 10000);
    process.terminate();
    QVERIFY(process.waitForFinished(10000));

    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    if (!traced) {
        QCOMPARE(files, QStringList());
        return;
    }
    QCOMPARE(files, QStringList{"demo.log"});
    const QString text = traceText();
    QVERIFY2(text.startsWith(QStringLiteral("# Demo ")), qPrintable(text));
    QVERIFY2(text.contains(registration), qPrintable(text));
}

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "tst_program_start.moc"
