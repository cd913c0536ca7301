// The paper tape in the register's database: read a range at a time, and
// printed in the transaction of the operation that prints.
#include "PaperTape.h"
#include "RegisterFixture.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace device;

// Makes the type known to QMetaType, through which addColumn() and QFETCH pass the values of a
// data column.
Q_DECLARE_METATYPE(PaperTape::Roll)

class PaperTapeTest : public QObject
{
    Q_OBJECT

private slots:
    void linesAreReadByRange_data();
    void linesAreReadByRange();
    void eachPrintIsOneDocument();
    void groupRolledBackLeavesNoReceipt();
    void otherProcessesPrintingIsSeen();
    void rollWithoutItsChecksIsDamage_data();
    void rollWithoutItsChecksIsDamage();
};

void PaperTapeTest::linesAreReadByRange_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");
    // Lines are counted from 0, and the text of each carries its own index, so a shifted range
    // shows at once.
    QTest::newRow("empty tape") << 0 << 0 << 3 << QStringList();
    QTest::newRow("fewer lines than asked") << 2 << 0 << 3 << QStringList{"line 0", "line 1"};
    QTest::newRow("inside") << 5 << 2 << 2 << QStringList{"line 2", "line 3"};
    // Five lines have indices 0 to 4, so 5 is the first position beyond them: an empty list, not
    // an error.
    QTest::newRow("past the end") << 5 << 5 << 2 << QStringList();
    // A negative start gives nothing; it is not moved up to 0, which would return lines nobody
    // asked for.
    QTest::newRow("negative first") << 5 << -1 << 2 << QStringList();
    QTest::newRow("deep in a long tape") << 20000 << 15000 << 2 << QStringList{"line 15000", "line 15001"};
}

void PaperTapeTest::linesAreReadByRange()
{
    QFETCH(int, printed);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    // A new directory for each row, so the lines of one row cannot be counted in the next.
    QTemporaryDir dir;
    const PaperTape tape(dir.filePath(QStringLiteral("r.state")));
    QStringList lines;
    for (int i = 0; i < printed; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // The empty row skips print(), so it covers a tape on which nothing was ever printed.
    if (printed > 0)
        QVERIFY(tape.print(lines));
    QCOMPARE(tape.lineCount(), qint64(printed));
    QCOMPARE(tape.lines(first, count), expected);
}

void PaperTapeTest::eachPrintIsOneDocument()
{
    RegisterFixture f;
    QVERIFY(f.reg.printLine(QStringLiteral("ПЕРВЫЙ")).ok());
    QVERIFY(f.reg.feed(2).ok());
    // One line of text and two blank ones from the feed: feeding paper counts as printing lines.
    QCOMPARE(f.reg.paper().lineCount(), qint64(3));
    QCOMPARE(f.reg.paper().lines(0, 1), QStringList{QStringLiteral("ПЕРВЫЙ")});
    QCOMPARE(f.reg.paperTape(), QStringLiteral("ПЕРВЫЙ\n\n\n"));

    SqliteDatabase db;
    QString error;
    QVERIFY2(db.open(f.statePath(), &error), qPrintable(error));
    // Read past the classes, straight from the table. The statement is declared after the database
    // and so is destroyed before it.
    SqliteStatement documents(db, "SELECT line, document FROM paper ORDER BY line");
    QList<QPair<qint64, qint64>> rows;
    while (documents.step() == SqliteStatement::Row)
        rows.append({documents.integer(0), documents.integer(1)});
    // Line numbers in the table start at 1, although lines() counts from 0. The two lines of the
    // feed came from one command and share document 2.
    QCOMPARE(rows, (QList<QPair<qint64, qint64>>{{1, 1}, {2, 2}, {3, 2}}));
}

void PaperTapeTest::groupRolledBackLeavesNoReceipt()
{
    RegisterFixture f;
    QVERIFY(f.reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
    const qint64 before = f.reg.paper().lineCount();
    // From here on, operations succeed and change the register, but their printing waits for
    // commitGroup().
    f.reg.beginGroup();
    QVERIFY(f.reg.registration({5, 1, 1, 0, QStringLiteral("ХЛЕБ")}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    // Nothing of the group is on the paper before it is committed.
    QCOMPARE(f.reg.paper().lineCount(), before);
    f.reg.rollbackGroup();
    QCOMPARE(f.reg.paper().lineCount(), before);
    // The rollback covers the money too, not just the paper.
    QCOMPARE(f.reg.cash(), 0.0);

    // The same check again, now committed. That it can be opened at all shows the rollback left no
    // check behind.
    f.reg.beginGroup();
    QVERIFY(f.reg.registration({5, 1, 1, 0, QStringLiteral("ХЛЕБ")}).ok());
    QVERIFY(f.reg.closeCheck(0, false).ok());
    QVERIFY(f.reg.commitGroup().ok());
    QVERIFY(f.reg.paperTape().contains(QStringLiteral("ХЛЕБ")));
    QCOMPARE(f.reg.cash(), 5.0);
}

void PaperTapeTest::otherProcessesPrintingIsSeen()
{
    RegisterFixture f;
    // A second register on the same file stands in for another program.
    CashRegister other(f.statePath());
    QVERIFY(other.load().ok());
    QVERIFY(other.printLine(QStringLiteral("ИЗ ДРУГОЙ ПРОГРАММЫ")).ok());
    // Nothing was reloaded in f.reg, so the line must come from the database and not from a copy
    // in memory.
    QCOMPARE(f.reg.paper().lines(0, 1), QStringList{QStringLiteral("ИЗ ДРУГОЙ ПРОГРАММЫ")});
    QVERIFY(f.reg.printLine(QStringLiteral("ОТСЮДА")).ok());
    // The two prints are added one after the other; neither register overwrites the line of its
    // neighbour.
    QCOMPARE(other.paper().lineCount(), qint64(2));
}

void PaperTapeTest::rollWithoutItsChecksIsDamage_data()
{
    QTest::addColumn<PaperTape::Roll>("roll");
    QTest::newRow("register") << PaperTape::Roll::Register;
    QTest::newRow("driver") << PaperTape::Roll::Driver;
}

void PaperTapeTest::rollWithoutItsChecksIsDamage()
{
    QFETCH(PaperTape::Roll, roll);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.state"));
    QVERIFY(PaperTape(path, roll).print({QStringLiteral("ИТОГ 3.00"), QStringLiteral("СПАСИБО")}));
    {
        // The inner block closes this connection before the tape is opened again below.
        SqliteDatabase db;
        QString error;
        QVERIFY2(db.open(path, &error), qPrintable(error));
        // Each roll has its own table in the same file, so the column must go from the one under
        // test.
        const QByteArray drop = roll == PaperTape::Roll::Register ? "ALTER TABLE paper DROP COLUMN crc"
                                                                  : "ALTER TABLE driver_paper DROP COLUMN crc";
        QVERIFY2(db.exec(drop.constData(), &error), qPrintable(error));
    }
    // Nothing read unchecked, and nothing printed past the damage.
    const PaperTape tape(path, roll);
    QCOMPARE(tape.lines(0, 2), QStringList());
    // Two lines are still in the table, yet the list came back empty. damaged() is what tells this
    // from a tape with nothing on it.
    QVERIFY(tape.damaged());
    QVERIFY(!tape.print({QStringLiteral("СТРОКА")}));
}

QTEST_GUILESS_MAIN(PaperTapeTest)
#include "tst_paper_tape.moc"
