// The programs' command line: --help and --version in Russian, a wrong
// option refused with the usage, and where the call trace goes.
#include "ui/CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// Three of the tests call CommandLine::read() with streams over strings, so both outputs can be
// checked without ending the process. The last builds a whole CommandLine from an argv, since it
// checks what the constructor does when the trace cannot be opened. Each test takes its rows from
// the _data function of the same name.
class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void answersOnTheTerminal_data();
    void answersOnTheTerminal();
    void traceFile_data();
    void traceFile();
    void traceOptions_data();
    void traceOptions();
    void unopenableTraceEndsTheProgram_data();
    void unopenableTraceEndsTheProgram();

private:
    // The application keeps only a pointer to it, so it must live as long as the tests; as a local
    // of initTestCase() it would be gone before the first one.
    QTranslator m_translator;
};

namespace {

// The expected texts below repeat these strings: the name opens the usage, the version line and
// each error, and the last string stands in the help on --trace. Change them together.
const ui::ProgramInfo Program{QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"),
                              QStringLiteral("Тестовая программа драйвера ККМ."), QStringLiteral("к драйверу ККМ")};

// What the process writes to its error output while alive, read back from a file.
class CapturedErrorOutput
{
public:
    // Points the descriptor itself at the file, so output is caught whether it is written through
    // stderr or straight to the descriptor.
    explicit CapturedErrorOutput(const QString &path)
        : m_path(path)
    {
        // Text buffered earlier belongs to the real error output and must leave before the switch.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // Gives the error output back even when the scope is left before text() is called.
    ~CapturedErrorOutput() { restore(); }

    QString text()
    {
        // Ends the capture first, so that the file is complete when read; whatever is written
        // later goes to the real error output.
        restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still points at the file, or the last buffered text would
        // miss it.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        // Marks the capture as ended, so the destructor after text() does nothing.
        m_saved = -1;
    }

    QString m_path;
    int m_saved = -1;
};

} // namespace

// Qt's own texts appear in Russian only with its catalogue installed. If it cannot be loaded, this
// check fails and Qt Test runs none of the test functions.
void CommandLineTest::initTestCase()
{
    QVERIFY(m_translator.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&m_translator);
}

// out and err list fragments expected in each stream; an empty list means that the stream must
// stay empty.
void CommandLineTest::answersOnTheTerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");

    // Fragments, not the whole help, so its line breaks and column widths may change freely. The
    // same list is expected on the normal output when help is asked for and on the error output
    // after a mistake.
    const QStringList usage{QStringLiteral("Использование: Zelta_T [параметры]\nТестовая программа драйвера ККМ.\n"),
                            QStringLiteral("Параметры:\n"),
                            QStringLiteral("-h, --help"),
                            QStringLiteral("Показать эту справку и выйти."),
                            QStringLiteral("-v, --version"),
                            QStringLiteral("--trace <ФАЙЛ>"),
                            QStringLiteral("Записывать каждое обращение к драйверу ККМ в ФАЙЛ"),
                            QStringLiteral("--trace-secrets"),
                            QStringLiteral("пароли как есть"),
                            QStringLiteral("--trace-calls"),
                            QStringLiteral("без чтения свойств")};
    QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << QStringList();
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QStringList{"Zelta_T 1.0.0.0\n"} << QStringList();
    QTest::newRow("-v") << QStringList{"-v"} << 0 << QStringList{"Zelta_T 1.0.0.0\n"} << QStringList();
    // The mistyped option leaves "t.log" as a stray argument as well; the message must be about
    // the option.
    QTest::newRow("unknown option") << QStringList{"--tarce", "t.log"} << 2 << QStringList()
                                    << (QStringList{"Zelta_T: Неизвестный параметр «tarce».\n\n"} + usage);
    QTest::newRow("trace without a file")
        << QStringList{"--trace"} << 2 << QStringList()
        << (QStringList{"Zelta_T: Отсутствует значение после «--trace».\n\n"} + usage);
    QTest::newRow("argument") << QStringList{"t.log"} << 2 << QStringList()
                              << (QStringList{"Zelta_T: лишний аргумент «t.log».\n\n"} + usage);
}

void CommandLineTest::answersOnTheTerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);

    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    // The first argument is the test's own program path, yet the texts must begin with "Zelta_T":
    // the name shown comes from Program.
    const ui::CommandLine::Request request = ui::CommandLine::read(
        QStringList{QCoreApplication::arguments().constFirst()} + arguments, QString(), Program, outStream, errStream);

    QCOMPARE(request.exitStatus, std::optional<int>(status));
    QVERIFY(request.traceFile.isEmpty());
    for (const QString &part : out)
        QVERIFY2(outText.contains(part), qPrintable(outText));
    for (const QString &part : err)
        QVERIFY2(errText.contains(part), qPrintable(errText));
    // The error has to come first, ahead of the usage.
    if (!err.isEmpty())
        QVERIFY2(errText.startsWith(err.first()), qPrintable(errText));
    // A single part that is a whole line, as in the version rows, must be the entire output; the
    // usage has several parts and is checked only by fragments.
    if (!out.isEmpty() && out.first().endsWith(QLatin1Char('\n')) && out.size() == 1)
        QCOMPARE(outText, out.first());
    QCOMPARE(outText.isEmpty(), out.isEmpty());
    QCOMPARE(errText.isEmpty(), err.isEmpty());
}

void CommandLineTest::traceFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Stands for the environment's value and is handed to read() as an argument, so the process's
    // real environment plays no part.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("traceFile");

    QTest::newRow("off") << QStringList() << QString() << QString();
    QTest::newRow("option") << QStringList{"--trace", "a.log"} << QString() << "a.log";
    QTest::newRow("option with =") << QStringList{"--trace=a.log"} << QString() << "a.log";
    // A single dash must still be read as the long option, not as a row of one-letter options.
    QTest::newRow("single dash") << QStringList{"-trace", "a.log"} << QString() << "a.log";
    QTest::newRow("environment") << QStringList() << "b.log"
                                 << "b.log";
    QTest::newRow("option before environment") << QStringList{"--trace", "a.log"} << "b.log"
                                               << "a.log";
    // Options meant for Qt must neither end the program nor have their values taken for stray
    // arguments: "offscreen" passes here, while a lone "t.log" above is refused.
    QTest::newRow("toolkit options pass")
        << QStringList{"-platform", "offscreen", "-style=fusion", "-reverse"} << QString() << QString();
}

void CommandLineTest::traceFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, traceFile);

    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    const ui::CommandLine::Request request
        = ui::CommandLine::read(QStringList{"Zelta_T"} + arguments, variable, Program, outStream, errStream);

    // No exit status means that the program goes on; in that case nothing may be printed either.
    QCOMPARE(request.exitStatus, std::nullopt);
    QCOMPARE(request.traceFile, traceFile);
    QVERIFY(outText.isEmpty() && errText.isEmpty());
}

void CommandLineTest::traceOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("secrets");
    QTest::addColumn<bool>("callsOnly");

    QTest::newRow("neither: passwords hidden, every access") << QStringList{"--trace", "a.log"} << false << false;
    QTest::newRow("secrets") << QStringList{"--trace", "a.log", "--trace-secrets"} << true << false;
    // The switches may stand before --trace as well as after it.
    QTest::newRow("calls") << QStringList{"--trace-calls", "--trace", "a.log"} << false << true;
    // Without a file the switches are still accepted and recorded.
    QTest::newRow("both") << QStringList{"--trace-calls", "--trace-secrets"} << true << true;
}

void CommandLineTest::traceOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, secrets);
    QFETCH(bool, callsOnly);

    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    const ui::CommandLine::Request request
        = ui::CommandLine::read(QStringList{"Zelta_T"} + arguments, QString(), Program, outStream, errStream);

    QCOMPARE(request.exitStatus, std::nullopt);
    QCOMPARE(request.traceOptions.secrets, secrets);
    QCOMPARE(request.traceOptions.callsOnly, callsOnly);
}

void CommandLineTest::unopenableTraceEndsTheProgram_data()
{
    QTest::addColumn<QString>("file"); // %1: a folder of the test's own
    QTest::addColumn<QString>("reason");
    // Has no %1, so the path is used as it stands.
    QTest::newRow("missing folder") << "/nonexistent-folder/trace.log"
                                    << "нет такого файла или папки";
    QTest::newRow("a folder") << "%1"
                              << "это папка, а не файл";
}

void CommandLineTest::unopenableTraceEndsTheProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    file = file.arg(folder.path());
    // argv needs writable characters, so the three byte arrays own them and must outlive
    // commandLine.
    QByteArray program = QCoreApplication::arguments().constFirst().toLocal8Bit();
    QByteArray option = "--trace";
    QByteArray path = file.toLocal8Bit();
    char *argv[] = {program.data(), option.data(), path.data(), nullptr};

    // Started before the constructor runs, since the message is written there. Declared after
    // folder, so the error output is restored before the folder with err.txt is removed.
    CapturedErrorOutput err(folder.filePath(QStringLiteral("err.txt")));
    const ui::CommandLine commandLine(3, argv, Program);
    // Compares the whole output, so a second message or a usage text after it would fail the test.
    QCOMPARE(err.text(), QStringLiteral("Zelta_T: не удалось открыть файл трассировки «%1»: %2\n").arg(file, reason));
    // Status 1 tells a trace that cannot be opened from a wrong command line, which gives 2.
    QCOMPARE(commandLine.exitStatus(), std::optional<int>(1));
    QVERIFY(!commandLine.trace());
}

// Creates a QCoreApplication, which the translator and arguments() need, but no GUI, so the tests
// run without a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
