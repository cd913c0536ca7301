// The call trace: each access to an automation object as one line of the
// trace file, what the line holds, and how the file is written.
#include "automation/CallTrace.h"
#include "automation/DispatchObject.h"
#include "automation/TraceLine.h"
#include "automation/TracingObject.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace automation;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed memory aside.
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// A small driver: a few properties and one method that reports through
// ResultCode, as the real drivers do.
class Register : public DispatchObject
{
public:
    // The lambdas hold this, so a Register must stay where it was built; the tests create it on
    // the heap or use it in place. They read the fields at the time of the access, so ResultCode
    // answers what the last method left there.
    Register()
    {
        addRealProperty(QStringLiteral("Price"), price);
        addTextProperty(QStringLiteral("Name"), name);
        // Write-only, so that one member can be used both for hiding a written secret and for an
        // access the object itself refuses: reading it raises an error.
        addIntProperty(QStringLiteral("Password"), password, 0, 99999999, Access::WriteOnly);
        addFlagProperty(QStringLiteral("Enabled"), enabled);
        addDateTimeProperty(QStringLiteral("Date"), date);
        addReadOnlyProperty(QStringLiteral("ResultCode"), [this] { return QVariant(resultCode); });
        addReadOnlyProperty(QStringLiteral("ResultDescription"), [this] { return QVariant(resultDescription); });
        addReadOnlyProperty(QStringLiteral("BadParam"), [this] { return QVariant(badParam); });
        addReadOnlyProperty(QStringLiteral("BadParamDescription"), [this] { return QVariant(badParamDescription); });
        // Fails the way a driver does, without throwing: the details are stored first, then the
        // assignment serves both as the value the call returns and as the later ResultCode. The
        // trace line should therefore show -3 twice, once as result and once at the head of the
        // result code column.
        addMethod(QStringLiteral("Beep"), [this] {
            resultDescription = QStringLiteral("Неверный параметр");
            badParam = 3;
            badParamDescription = QStringLiteral("Цена");
            return resultCode = -3;
        });
        // Sets badParam to 0 but leaves badParamDescription alone, so after a Beep the old
        // description is still there. Zero in badParam is what marks the call as having no bad
        // parameter.
        addMethod(QStringLiteral("Cut"), [this] {
            resultDescription = QStringLiteral("Ошибок нет");
            badParam = 0;
            return resultCode = 0;
        });
    }

    double price = 43.2;
    // The quotes inside the name make each trace of it depend on escaping.
    QString name = QStringLiteral("Хлеб \"Бородинский\"");
    int password = 0;
    bool enabled = true;
    QDateTime date{QDate(2026, 3, 14), QTime(9, 26, 53)};
    int resultCode = 0;
    QString resultDescription;
    int badParam = 0;
    QString badParamDescription;
};

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Each line ends in a line break, so splitting leaves one empty piece at the end: "a\nb\n"
    // gives three pieces and two lines. An empty file gives no lines, the same as one that cannot
    // be opened, and a last line cut short is kept.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes the resident size from the VmRSS line of the Linux process status, where "VmRSS:   1234
// kB" gives 1234. Returns -1 when the file or the line is not there, which the caller has to tell
// from a real size.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// Each test function, and each data row of it, runs between its own init and cleanup, so it starts
// with a fresh folder, an open trace and a Register wrapped to write into that trace. Accesses go
// through m_object; most tests then close the trace and compare the lines in the file. The wrapper
// gets the trace as a plain pointer, so the object has to go before the trace wherever the two are
// torn down.
class CallTraceTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void accessIsOneLine_data();
    void accessIsOneLine();
    void optionsLeaveOut_data();
    void optionsLeaveOut();
    void errorIsWrittenAndRaisedAsBefore_data();
    void errorIsWrittenAndRaisedAsBefore();
    void textReadsBackUnchanged_data();
    void textReadsBackUnchanged();
    void membersAreNamedAsLookedUpThoughTheBufferIsReused();
    void eachStartAppendsItsHeader();
    void noTraceLeavesTheObjectAsItIs();
    void linesReachTheFileWithinASecond();
    void millionAccessesHoldLittleMemory();
    void crashSignalWritesWhatWasBuffered_data();
    void crashSignalWritesWhatWasBuffered();
    void traceIsReadableByItsOwnerOnly();

private:
    // The lines of the trace after its header, once it is closed.
    QStringList closeAndReadLines();

    // Holds the trace files of one test. Declared first, so it is destroyed last, after the trace
    // that writes into it.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
    std::unique_ptr<CallTrace> m_trace;
    Register *m_register = nullptr;
    // The wrapper, which owns the Register inside it. Null after closeAndReadLines, so a test
    // makes all its accesses before that.
    std::unique_ptr<AutomationObject> m_object;
};

void CallTraceTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_path = m_folder->filePath(QStringLiteral("trace.log"));
    m_trace = std::make_unique<CallTrace>(m_path, QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"));
    // A failure here makes Qt Test skip the test function, so the tests need not check again that
    // the trace is open.
    QVERIFY(m_trace->isOpen());
    auto created = std::make_unique<Register>();
    m_register = created.get();
    m_object = TracingObject::wrap(std::move(created), m_trace.get());
}

void CallTraceTest::cleanup()
{
    // Object, then trace, then folder: the wrapper points to the trace, and the trace has its file
    // in the folder. Tests that closed the first two themselves leave null pointers, on which
    // reset does nothing.
    m_object.reset();
    m_trace.reset();
    m_folder.reset();
}

void CallTraceTest::traceIsReadableByItsOwnerOnly()
{
    // What the program wrote, a password among it, is no one else's to read.
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The trace is still open here, so the file has to be private while it is being written and
    // not only once closed. Mode 0600 passes; 0644 fails on the read bits of group and others.
    QCOMPARE(QFileInfo(m_path).permissions() & others, QFile::Permissions());
    QVERIFY(QFileInfo(m_path).permissions() & QFile::WriteOwner);
}

QStringList CallTraceTest::closeAndReadLines()
{
    // Closing the trace is what puts the buffered lines into the file, so both resets have to come
    // before the read. The object goes first because it still points to the trace.
    m_object.reset();
    m_trace.reset();
    QStringList lines = fileLines(m_path);
    // Header lines start with a number sign. Dropping them by that mark also works when a file was
    // started more than once, as in optionsLeaveOut.
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1Char('#')); });
    return lines;
}

void CallTraceTest::accessIsOneLine_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("resultCode");

    QTest::newRow("get real") << "get"
                              << "Price" << QVariant() << "get"
                              << ""
                              << "43.2"
                              << "";
    // The object finds Name whatever the case of the letters, but the line keeps the spelling of
    // the caller. The value shows the escaping: the text is put in quotes, and each quote inside
    // gets a backslash.
    QTest::newRow("get text, spelled as the program did") << "get"
                                                          << "nAmE" << QVariant() << "get"
                                                          << ""
                                                          << "\"Хлеб \\\"Бородинский\\\"\""
                                                          << "";
    QTest::newRow("get flag") << "get"
                              << "Enabled" << QVariant() << "get"
                              << ""
                              << "true"
                              << "";
    QTest::newRow("get date") << "get"
                              << "Date" << QVariant() << "get"
                              << ""
                              << "2026-03-14T09:26:53"
                              << "";
    // The default options hide the value, though the Register itself still receives 30.
    QTest::newRow("set password, hidden") << "set"
                                          << "Password" << QVariant(30) << "set"
                                          << "***"
                                          << ""
                                          << "";
    // The decimal part stays even when it is zero, which tells the real 102.0 from a whole number;
    // optionsLeaveOut has the integer 30 written as plain 30.
    QTest::newRow("set whole real") << "set"
                                    << "Price" << QVariant(102.0) << "set"
                                    << "102.0"
                                    << ""
                                    << "";
    // An empty variant is written as a bare word. Text is always quoted, so a text that reads
    // empty would look different.
    QTest::newRow("set empty") << "set"
                               << "Name" << QVariant() << "set"
                               << "empty"
                               << ""
                               << "";
    // The result column holds what the method returned. The result code column holds what the
    // driver reported afterwards: code, description, number of the bad parameter and its
    // description.
    QTest::newRow("call with what the driver said, the bad parameter too") << "call"
                                                                           << "Beep" << QVariant() << "call"
                                                                           << ""
                                                                           << "-3"
                                                                           << "-3 \"Неверный параметр\" 3 \"Цена\"";
    QTest::newRow("call that went well: no bad parameter") << "call"
                                                           << "Cut" << QVariant() << "call"
                                                           << ""
                                                           << "0"
                                                           << "0 \"Ошибок нет\"";
}

void CallTraceTest::accessIsOneLine()
{
    QFETCH(QString, access);
    QFETCH(QString, name);
    QFETCH(QVariant, written);
    QFETCH(QString, kind);
    QFETCH(QString, arguments);
    QFETCH(QString, result);
    QFETCH(QString, resultCode);

    if (access == QLatin1String("get"))
        m_object->property(name);
    else if (access == QLatin1String("set"))
        m_object->setProperty(name, written);
    else
        m_object->call(name);

    // The ResultCode read after a call is no line of its own.
    const QStringList lines = closeAndReadLines();
    QCOMPARE(lines.size(), 1);
    const QStringList columns = lines.first().split(QLatin1Char('\t'));
    // Empty columns keep their tabs, so the count is the same for each kind of access. It also
    // fails if a value lets a raw tab through.
    QCOMPARE(columns.size(), 8);
    // Made by no window's handler.
    QCOMPARE(columns.at(7), QString());
    QCOMPARE(columns.at(1), kind);
    QCOMPARE(columns.at(2), name);
    QCOMPARE(columns.at(3), arguments);
    QCOMPARE(columns.at(4), result);
    QCOMPARE(columns.at(5), resultCode);
    // Milliseconds with three decimals, whole microseconds.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3}$")).match(columns.at(0)).hasMatch(),
             qPrintable(columns.at(0)));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+$")).match(columns.at(6)).hasMatch(), qPrintable(columns.at(6)));
}

void CallTraceTest::optionsLeaveOut_data()
{
    QTest::addColumn<bool>("secrets");
    QTest::addColumn<bool>("callsOnly");
    QTest::addColumn<QStringList>("lines");

    // Columns one to five of a line: kind, name, arguments, result and result code. The
    // placeholder takes the password as the options should show it, either 30 or three asterisks.
    const QString setPassword = QStringLiteral("set\tPassword\t%1\t\t");
    const QString getName = QStringLiteral("get\tName\t\t\"Хлеб \\\"Бородинский\\\"\"\t");
    const QString getUnknown = QStringLiteral("get\tSum\t\terror \"Неизвестное имя: Sum\"\t");
    const QString call = QStringLiteral("call\tCut\t\t0\t0 \"Ошибок нет\"");
    QTest::newRow("everything, passwords hidden")
        << false << false << QStringList{setPassword.arg("***"), getName, getUnknown, call};
    QTest::newRow("passwords shown") << true << false << QStringList{setPassword.arg("30"), getName, getUnknown, call};
    // Despite the name of the option, writes stay in the trace, and so does a read that raised an
    // error.
    QTest::newRow("calls only: the read that went well is left out")
        << false << true << QStringList{setPassword.arg("***"), getUnknown, call};
}

void CallTraceTest::optionsLeaveOut()
{
    QFETCH(bool, secrets);
    QFETCH(bool, callsOnly);
    QFETCH(QStringList, lines);

    // The object that init made points to the trace about to be replaced, so it has to go first.
    m_object.reset();
    // The new trace opens the file before the assignment destroys the old one. The old one
    // recorded no access, so all it leaves is a header, which closeAndReadLines drops.
    m_trace = std::make_unique<CallTrace>(m_path, QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"),
                                          CallTraceOptions{secrets, callsOnly});
    m_object = TracingObject::wrap(std::make_unique<Register>(), m_trace.get());
    m_object->setProperty(QStringLiteral("Password"), 30);
    m_object->property(QStringLiteral("Name"));
    // The wrapper must pass the error on to the caller and still write the line for it.
    QVERIFY_THROWS_EXCEPTION(AutomationError, m_object->property(QStringLiteral("Sum")));
    m_object->call(QStringLiteral("Cut"));

    QStringList written;
    for (const QString &line : closeAndReadLines())
        written.append(line.section(QLatin1Char('\t'), 1, 5));
    QCOMPARE(written, lines);
}

void CallTraceTest::errorIsWrittenAndRaisedAsBefore_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");

    const QString unknown = QStringLiteral("error \"Неизвестное имя: Sum\"");
    QTest::newRow("get of an unknown name") << "get"
                                            << "Sum"
                                            << "get\tSum\t\t" + unknown + "\t";
    // The 12.5 is what the test writes in each set row. It is in the line although the write
    // failed, so the trace shows what was attempted.
    QTest::newRow("set of an unknown name") << "set"
                                            << "Sum"
                                            << "set\tSum\t12.5\t" + unknown + "\t";
    QTest::newRow("call of an unknown name") << "call"
                                             << "Sum"
                                             << "call\tSum\t\t" + unknown + "\t";
    QTest::newRow("member refuses") << "get"
                                    << "Password"
                                    << QStringLiteral(
                                           "get\tPassword\t\terror \"Свойство Password доступно только для записи\"\t");
}

void CallTraceTest::errorIsWrittenAndRaisedAsBefore()
{
    QFETCH(QString, access);
    QFETCH(QString, name);
    QFETCH(QString, line);

    // What the program is told without a trace.
    Register plain;
    QString expected;
    QString raised;
    // The same access is made on a plain Register and on the wrapped one, so the expected text
    // comes from the object itself and not from a copy kept in the test.
    const auto run = [&](AutomationObject &object, QString &error) {
        try {
            if (access == QLatin1String("get"))
                object.property(name);
            else if (access == QLatin1String("set"))
                object.setProperty(name, 12.5);
            else
                object.call(name);
        } catch (const AutomationError &e) {
            error = e.text();
        }
    };
    run(plain, expected);
    run(*m_object, raised);
    // Without this, an access that raised nothing on either object would compare equal as two
    // empty texts.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(raised, expected);

    const QStringList lines = closeAndReadLines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().section(QLatin1Char('\t'), 1, 5), line);
}

void CallTraceTest::textReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("quotes and backslash") << QStringLiteral("ООО \"Ромашка\" \\ C:\\kkm");
    // The characters that would break the format if written as they are: a tab would start a new
    // column, a line break a new line.
    QTest::newRow("tabs and line breaks") << QStringLiteral("a\tb\r\nc\nd\re");
    QTest::newRow("other control characters") << QStringLiteral("\x01\x1b[0m\x7f");
    QTest::newRow("Unicode line separators") << QStringLiteral("one\u2028two\u2029three");
    // Text that already looks escaped. If its backslashes were not escaped in turn, reading back
    // would make a line break of the first two characters.
    QTest::newRow("escape look-alikes") << QStringLiteral("\\n \\u0041 \\\"");
    // A null QString; it compares equal to the empty text read back.
    QTest::newRow("empty") << QString();
}

void CallTraceTest::textReadsBackUnchanged()
{
    QFETCH(QString, text);

    // The write puts the text in the arguments column and the read puts it in the result column,
    // so one row checks both places.
    m_object->setProperty(QStringLiteral("Name"), text);
    m_object->property(QStringLiteral("Name"));

    const QStringList lines = closeAndReadLines();
    // More than two lines would mean that a line break in the text got through unescaped.
    QCOMPARE(lines.size(), 2);
    const std::optional<TraceLine> set = TraceLine::parse(lines.at(0));
    const std::optional<TraceLine> get = TraceLine::parse(lines.at(1));
    // Both must have parsed before they are dereferenced below.
    QVERIFY(set && get);
    QCOMPARE(untraceText(set->arguments), std::optional<QString>(text));
    QCOMPARE(untraceText(get->result), std::optional<QString>(text));
}

void CallTraceTest::membersAreNamedAsLookedUpThoughTheBufferIsReused()
{
    // A program that spells every name into one buffer and hands out a view of it.
    QChar buffer[8];
    // fromRawData makes a string that only points at the buffer, so the next lookup changes the
    // characters under any view still held. The buffer has room for eight characters; the longest
    // name used here has five.
    const auto lookUp = [&](const QString &name) {
        std::copy(name.begin(), name.end(), buffer);
        return m_object->memberId(QString::fromRawData(buffer, name.size()));
    };
    const MemberId price = lookUp(QStringLiteral("Price"));
    m_object->propertyById(price);
    const MemberId name = lookUp(QStringLiteral("Name"));
    // The access that would show a kept view. The buffer now holds "Name" over "Price", so a
    // five-character view of it reads "Namee", while the line has to say Price.
    m_object->propertyById(price);
    m_object->setPropertyById(name, QStringLiteral("Соль"));
    // The same member spelled otherwise is written as spelled last.
    m_object->propertyById(lookUp(QStringLiteral("PRICE")));

    const QStringList lines = closeAndReadLines();
    QStringList accesses;
    for (const QString &line : lines)
        accesses << line.section(QLatin1Char('\t'), 1, 3);
    QCOMPARE(accesses,
             QStringList({QStringLiteral("get\tPrice\t"), QStringLiteral("get\tPrice\t"),
                          QStringLiteral("set\tName\t\"Соль\""), QStringLiteral("get\tPRICE\t")}));
}

void CallTraceTest::eachStartAppendsItsHeader()
{
    m_object->call(QStringLiteral("Beep"));
    // The first trace is closed before the second opens the same path, so the order of the lines
    // in the file is certain.
    m_object.reset();
    m_trace.reset();
    {
        CallTrace again(m_path, QStringLiteral("Nalvis"), QStringLiteral("1.0.0.275"));
        QVERIFY(again.isOpen());
    }

    const QStringList lines = fileLines(m_path);
    // Two header lines and the call from the first trace, then two header lines from the second,
    // which made no access. Had the second start emptied the file, only two lines would be left.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).startsWith(QLatin1String("# Zelta_T 1.0.0.0 call trace, started ")), qPrintable(lines.at(0)));
    QCOMPARE(lines.at(1), QStringLiteral("# time_ms\tkind\tname\targuments\tresult\tresult_code\tduration_us\twindow"));
    QVERIFY(lines.at(2).contains(QLatin1String("\tcall\tBeep\t")));
    QVERIFY2(lines.at(3).startsWith(QLatin1String("# Nalvis 1.0.0.275 call trace, started ")), qPrintable(lines.at(3)));
    QCOMPARE(lines.at(4), lines.at(1));
}

void CallTraceTest::noTraceLeavesTheObjectAsItIs()
{
    auto object = std::make_unique<Register>();
    AutomationObject *raw = object.get();
    // Without a trace the very same object comes back, with no wrapper around it. The returned
    // pointer owns it only until the comparison is done, so raw serves as an address and must not
    // be used afterwards.
    QCOMPARE(TracingObject::wrap(std::move(object), nullptr).get(), raw);
}

void CallTraceTest::linesReachTheFileWithinASecond()
{
    // The trace stays open while the file is polled below. The three lines waited for are the two
    // of the header and this call, and the limit leaves half a second beyond the promised one for
    // a slow machine.
    m_object->call(QStringLiteral("Beep"));
    // Nothing else happens: the line must not wait for more lines or the end.
    QTRY_VERIFY_WITH_TIMEOUT(fileLines(m_path).size() == 3, 1500);
}

void CallTraceTest::millionAccessesHoldLittleMemory()
{
    if (UnderAddressSanitizer)
        QSKIP("the resident size says nothing while freed memory is kept aside");
    // Taken with the trace already open, so its fixed buffers are not counted as growth.
    const qint64 before = residentKilobytes();
    TraceLine line;
    line.kind = TraceLine::Kind::Get;
    line.name = QStringLiteral("ResultCodeDescription");
    line.result = QStringLiteral("\"Ошибок нет\"");
    for (int i = 0; i < 1000000; ++i) {
        // The product stays within int: the last one is 999999000.
        line.startNanoseconds = i * 1000;
        m_trace->write(line);
    }
    const qint64 grown = residentKilobytes() - before;
    // The limit comes to about four bytes for each access, far less than a line, so a trace that
    // kept its lines in memory would fail. The test for a positive start catches a resident size
    // that could not be read.
    QVERIFY2(before > 0 && grown < 4096, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));

    m_object.reset();
    m_trace.reset();
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    qint64 count = 0;
    // Read line by line, and compared with the full million so that staying small by dropping
    // lines does not pass.
    while (!file.atEnd())
        count += file.readLine().startsWith('#') ? 0 : 1;
    QCOMPARE(count, 1000000);
}

void CallTraceTest::crashSignalWritesWhatWasBuffered_data()
{
    QTest::addColumn<QString>("signal");
    QTest::newRow("segmentation fault") << "SEGV";
    QTest::newRow("abort") << "ABRT";
    QTest::newRow("terminate") << "TERM";
}

void CallTraceTest::crashSignalWritesWhatWasBuffered()
{
    QFETCH(QString, signal);
    const QString path = m_folder->filePath(QStringLiteral("crash.log"));

    QProcess writer;
    // An address sanitizer would take the segmentation fault before the trace
    // could; the program's own handlers are what is tested here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizerOptions = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Options are separated by colons and those already set are kept: "detect_leaks=0" becomes
    // "detect_leaks=0:handle_segv=0".
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizerOptions + (sanitizerOptions.isEmpty() ? "" : ":") + QStringLiteral("handle_segv=0"));
    writer.setProcessEnvironment(environment);
    // The helper writes three lines and raises the signal at once, without destroying its trace,
    // so closing cannot be what saves them.
    writer.start(QStringLiteral(TRACE_CRASH_WRITER), {path, signal});
    QVERIFY(writer.waitForFinished(10000));
    // Handling the signal must not swallow it: a helper that lived on would return from main and
    // count as a normal exit.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);

    const QStringList lines = fileLines(path);
    // Two header lines and the three accesses, none lost and none written twice.
    QCOMPARE(lines.size(), 5);
    for (int i = 0; i < 3; ++i) {
        // Skips the two header lines. Parsing each line shows that it was written whole, and the
        // names show that the order was kept.
        const std::optional<TraceLine> line = TraceLine::parse(lines.at(2 + i));
        QVERIFY(line);
        QCOMPARE(line->name, QStringList({"ResultCode", "Mode", "Beep"}).at(i));
    }
}

// Runs the tests with a core application, which QProcess can work with and which needs no display.
QTEST_GUILESS_MAIN(CallTraceTest)
#include "tst_call_trace.moc"
