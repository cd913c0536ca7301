// The paper tape read as a view of it does: the last lines, then only what
// was printed since, never the whole file again.
#include "PaperTape.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace device;

// Qt Test runs the private slots in turn and calls the first test once per row of its _data slot,
// each time with a fresh directory.
class PaperTapeTest : public QObject
{
    Q_OBJECT

private slots:
    void lastLinesStartWhereExpected_data();
    void lastLinesStartWhereExpected();
    void linesFromGivesOnlyWhatWasPrintedSince();
};

void PaperTapeTest::lastLinesStartWhereExpected_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::newRow("empty tape") << 0 << 3 << QString();
    QTest::newRow("fewer lines than asked") << 2 << 3 << QStringLiteral("line 0");
    QTest::newRow("exactly as many") << 3 << 3 << QStringLiteral("line 0");
    QTest::newRow("the last of many") << 5 << 2 << QStringLiteral("line 3");
    // Far more than one block read from the end.
    QTest::newRow("across blocks") << 20000 << 12000 << QStringLiteral("line 8000");
}

void PaperTapeTest::lastLinesStartWhereExpected()
{
    QFETCH(int, printed);
    QFETCH(int, count);
    QFETCH(QString, first);
    QTemporaryDir dir;
    const PaperTape tape(dir.filePath(QStringLiteral("paper.txt")));
    QStringList lines;
    for (int i = 0; i < printed; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // The empty row skips print, so the tape is read before anything was printed on it.
    if (printed > 0)
        QVERIFY(tape.print(lines));
    // The offset is both start and result: linesFrom reads from it and moves it past the lines it
    // returned.
    qint64 offset = tape.offsetOfLast(count);
    const QStringList shown = tape.linesFrom(offset);
    QCOMPARE(shown.size(), qMin(printed, count));
    // value(0) of an empty list is an empty string, which is what the empty row expects.
    QCOMPARE(shown.value(0), first);
    QCOMPARE(offset, QFileInfo(tape.filePath()).size());
}

void PaperTapeTest::linesFromGivesOnlyWhatWasPrintedSince()
{
    QTemporaryDir dir;
    const PaperTape tape(dir.filePath(QStringLiteral("paper.txt")));
    QVERIFY(tape.print({QStringLiteral("ЧЕК 1"), QString()}));
    qint64 offset = 0;
    // The empty string was printed as a line of its own, so it must come back as one.
    QCOMPARE(tape.linesFrom(offset), QStringList({QStringLiteral("ЧЕК 1"), QString()}));
    QCOMPARE(tape.linesFrom(offset), QStringList());
    QVERIFY(tape.print({QStringLiteral("ИТОГ  =1.00")}));
    // A line still being written is left for the next read.
    QFile file(tape.filePath());
    QVERIFY(file.open(QIODevice::Append));
    file.write("СДА");
    file.close();
    // The offset must stop before the unfinished bytes. Were it moved to the end of the file, the
    // next read would give only ЧА.
    QCOMPARE(tape.linesFrom(offset), QStringList({QStringLiteral("ИТОГ  =1.00")}));
    QVERIFY(file.open(QIODevice::Append));
    file.write("ЧА\n");
    file.close();
    QCOMPARE(tape.linesFrom(offset), QStringList({QStringLiteral("СДАЧА")}));
}

QTEST_GUILESS_MAIN(PaperTapeTest)
#include "tst_paper_tape.moc"
