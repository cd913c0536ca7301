// trace-replay as a driver vendor runs it: a trace performed again against
// a class from the registry, its differences, its summary and exit status,
// and the damaged traces it refuses with the line and the reason.
#include "TraceReplayRun.h"

#include "automation/ObjectFactory.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TraceReplayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void damagedLineIsNamedWithItsReason_data();
    void damagedLineIsNamedWithItsReason();
    void answersAreCompared_data();
    void answersAreCompared();
    void accessesArePerformedInTheOrderTheyBegan();
    void hiddenSecretNeedsItsValue();
    void recordedRunReplaysTheSame();
    void whatCannotBeReplayedIsRefused_data();
    void whatCannotBeReplayedIsRefused();
    void commandLineErrors_data();
    void commandLineErrors();

private:
    using Run = testsupport::TraceReplayRun;
    // Replays lines as a trace against the sample counter.
    Run replay(const QStringList &lines, const QStringList &options = {});

    QTemporaryDir m_folder;
};

namespace {

const QString Header = QStringLiteral("# Zelta_T 1.0.0.0 call trace, started 2027-01-02T10:00:00Z");
const QString Columns = QStringLiteral("# time_ms\tkind\tname\targuments\tresult\tresult_code\tduration_us\twindow");

// Step 2, one advance, the total read: what the sample counter answers.
const QStringList Counting = {
    Header,
    Columns,
    QStringLiteral("1.000\tset\tStep\t2\t\t\t3\tTfrmMain"),
    QStringLiteral("2.000\tcall\tAdvance\t\t0\t\t5\tTfrmMain"),
    QStringLiteral("3.000\tget\tTotal\t\t2\t\t1\tTfrmMain"),
};

} // namespace

void TraceReplayTest::initTestCase()
{
    QString error;
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(SAMPLE_SERVER), &error), qPrintable(error));
}

TraceReplayTest::Run TraceReplayTest::replay(const QStringList &lines, const QStringList &options)
{
    const QString path = m_folder.filePath(QStringLiteral("replayed.trace"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    file.close();
    return testsupport::runTraceReplay(QStringList{QStringLiteral("--progid"), QStringLiteral("Sample.Counter")}
                                       + options + QStringList{path});
}

void TraceReplayTest::damagedLineIsNamedWithItsReason_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");

    QTest::newRow("columns missing") << "1.000\tget\tTotal\t\t2"
                                     << "столбцов через табуляцию 5, а нужно 7 или 8";
    QTest::newRow("time not a number") << "1,5\tget\tTotal\t\t2\t\t1\t"
                                       << "время «1,5» не число миллисекунд с тремя знаками после точки (до 9e12)";
    QTest::newRow("time beyond what fits") << "99999999999999999991.000\tget\tTotal\t\t2\t\t1\t"
                                           << "время «99999999999999999991.000» не число миллисекунд с тремя знаками "
                                              "после точки (до 9e12)";
    QTest::newRow("unknown kind") << "1.000\tput\tTotal\t\t2\t\t1\t"
                                  << "неизвестный вид обращения «put»: нужен get, set, call или event";
    QTest::newRow("negative duration") << "1.000\tget\tTotal\t\t2\t\t-1\t"
                                       << "длительность «-1» не целое число микросекунд (до 9e15)";
    QTest::newRow("duration beyond what fits")
        << "1.000\tget\tTotal\t\t2\t\t9223372036854775807\t"
        << "длительность «9223372036854775807» не целое число микросекунд (до 9e15)";
    QTest::newRow("value not one a trace writes") << "1.000\tset\tStep\tдва\t\t\t1\t"
                                                  << "записанное значение «два» не читается";
    QTest::newRow("text not closed") << "1.000\tset\tStep\t\"2\t\t\t1\t"
                                     << "записанное значение «\"2» не читается";
    QTest::newRow("error not quoted") << "1.000\tget\tTotal\t\terror boom\t\t1\t"
                                      << "ошибка «error boom» не текст в кавычках";
    QTest::newRow("empty line") << ""
                                << "пустая строка";
    QTest::newRow("call with arguments") << "1.000\tcall\tAdvance\t1\t0\t\t1\t"
                                         << "вызов Advance с аргументами: у методов объекта их нет";
}

void TraceReplayTest::damagedLineIsNamedWithItsReason()
{
    QFETCH(QString, line);
    QFETCH(QString, reason);

    QStringList lines = Counting;
    lines.insert(3, line);
    const Run result = replay(lines);
    QCOMPARE(result.status, 2);
    const QString path = m_folder.filePath(QStringLiteral("replayed.trace"));
    QCOMPARE(result.err, QStringLiteral("%1, строка 4: %2\n").arg(path, reason));
}

void TraceReplayTest::answersAreCompared_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out");

    QTest::newRow("the same") << Counting << QStringList() << 0
                              << QStringList{"Воспроизведено обращений: 3, различий: 0, ошибок: 0"};
    QStringList otherTotal = Counting;
    otherTotal[4] = QStringLiteral("3.000\tget\tTotal\t\t5\t\t1\tTfrmMain");
    QTest::newRow("a value read") << otherTotal << QStringList() << 1
                                  << QStringList{"строка 5: get Total: в трассе 5, сейчас 2",
                                                 "Воспроизведено обращений: 3, различий: 1, ошибок: 0"};
    QTest::newRow("a value read, ignored") << otherTotal << QStringList{"--ignore", "Date,total"} << 0
                                           << QStringList{"Воспроизведено обращений: 3, различий: 0, ошибок: 0"};
    QStringList unknown = Counting;
    unknown.append(QStringLiteral("4.000\tget\tSum\t\t60.0\t\t1\tTfrmMain"));
    unknown.append(QStringLiteral("5.000\tset\tTotal\t1\terror \"Свойство Total доступно только для чтения\"\t\t1\t"));
    QTest::newRow("an error now, and one as recorded")
        << unknown << QStringList() << 1
        << QStringList{"строка 6: get Sum: в трассе 60.0, сейчас error \"Неизвестное имя: Sum\"",
                       "Воспроизведено обращений: 5, различий: 1, ошибок: 2"};
    QStringList twoDifferences = otherTotal;
    twoDifferences[3] = QStringLiteral("2.000\tcall\tAdvance\t\t1\t\t5\tTfrmMain");
    QTest::newRow("stop at the first") << twoDifferences << QStringList{"--stop-at-first"} << 1
                                       << QStringList{"строка 4: call Advance: в трассе 1, сейчас 0",
                                                      "Воспроизведено обращений: 2, различий: 1, ошибок: 0"};
    QStringList twoRuns = Counting + Counting;
    QTest::newRow("each start a fresh object")
        << twoRuns << QStringList() << 0 << QStringList{"Воспроизведено обращений: 6, различий: 0, ошибок: 0"};
}

void TraceReplayTest::answersAreCompared()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QStringList, out);

    const Run result = replay(lines, options);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, status);
}

void TraceReplayTest::accessesArePerformedInTheOrderTheyBegan()
{
    // Written as each ended: the read first, though it began last.
    const Run result = replay({Header, Counting.at(4), Counting.at(2), Counting.at(3)});
    QCOMPARE(result.out, QStringList{"Воспроизведено обращений: 3, различий: 0, ошибок: 0"});
    QCOMPARE(result.status, 0);
}

void TraceReplayTest::hiddenSecretNeedsItsValue()
{
    QStringList hidden = Counting;
    hidden[2] = QStringLiteral("1.000\tset\tStep\t***\t\t\t3\tTfrmMain");
    const Run refused = replay(hidden);
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.endsWith(QStringLiteral(
                 "строка 3: значение Step скрыто в трассе (***): укажите его, --secret Step=ЗНАЧЕНИЕ\n")),
             qPrintable(refused.err));

    const Run given = replay(hidden, {QStringLiteral("--secret"), QStringLiteral("step=2")});
    QCOMPARE(given.out, QStringList{"Воспроизведено обращений: 3, различий: 0, ошибок: 0"});
    QCOMPARE(given.status, 0);
}

void TraceReplayTest::recordedRunReplaysTheSame()
{
    const QString record = m_folder.filePath(QStringLiteral("reference.trace"));
    QFile::remove(record);
    QCOMPARE(replay(Counting, {QStringLiteral("--record"), record}).status, 0);

    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList written = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(written.size(), 5);
    QVERIFY2(written.at(0).startsWith(QStringLiteral("# Zelta_T 1.0.0.0 call trace, started ")),
             qPrintable(written.at(0)));
    QCOMPARE(written.at(4).section(QLatin1Char('\t'), 1, 5), QStringLiteral("get\tTotal\t\t2\t"));

    const Run again
        = testsupport::runTraceReplay({QStringLiteral("--progid"), QStringLiteral("Sample.Counter"), record});
    QCOMPARE(again.out, QStringList{"Воспроизведено обращений: 3, различий: 0, ошибок: 0"});
    QCOMPARE(again.status, 0);
}

void TraceReplayTest::whatCannotBeReplayedIsRefused_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a class not registered") << Header << QStringList{"--progid", "No.Such"}
                                            << "не удалось создать объект No.Such: Класс не зарегистрирован: No.Such";
    QTest::newRow("the library of Demo, by default")
        << "# Demo 1.0.0.0 call trace, started 2027-01-02T10:00:00Z" << QStringList()
        << "трасса программы Demo не трасса автоматизационного объекта; укажите класс объекта (--progid)";
}

void TraceReplayTest::whatCannotBeReplayedIsRefused()
{
    QFETCH(QString, header);
    QFETCH(QStringList, options);
    QFETCH(QString, reason);

    const QString path = m_folder.filePath(QStringLiteral("refused.trace"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((header + QStringLiteral("\n1.000\tcall\tGetCashSum\t\t1, sum=60.0\t\t3\t\n")).toUtf8());
    file.close();
    const Run result = testsupport::runTraceReplay(options + QStringList{path});
    QCOMPARE(result.err, QStringLiteral("%1, строка 1: %2\n").arg(path, reason));
    QCOMPARE(result.out, QStringList());
    QCOMPARE(result.status, 2);
}

void TraceReplayTest::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("no trace") << QStringList() << "trace-replay: не указан файл трассировки";
    QTest::newRow("unknown option") << QStringList{"--fast", "a.trace"} << "trace-replay: неизвестный параметр --fast";
    QTest::newRow("option without its value")
        << QStringList{"a.trace", "--ignore"} << "trace-replay: после --ignore нужно значение";
    QTest::newRow("secret without a name")
        << QStringList{"--secret", "30", "a.trace"} << "trace-replay: --secret ждёт ИМЯ=ЗНАЧЕНИЕ, а не «30»";
    QTest::newRow("no such file") << QStringList{
        "/nonexistent/a.trace"} << "trace-replay: не удалось открыть «/nonexistent/a.trace»: No such file or directory";
}

void TraceReplayTest::commandLineErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);

    const Run result = testsupport::runTraceReplay(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err.section(QLatin1Char('\n'), 0, 0), firstLine);
}

QTEST_MAIN(TraceReplayTest)
#include "tst_trace_replay.moc"
