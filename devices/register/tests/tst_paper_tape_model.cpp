// The paper tape as a list: rows read by block, and a refresh that only adds
// what was printed since.
#include "PaperTapeModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace device;

// Runs a list model over a tape file in a temporary folder, comparing rows with the lines printed
// there. The first test reads rows far apart and out of order, the second prints more and
// refreshes, the third clears the tape before refreshing. The model learns of a print or a
// clearing through refresh(), so signal spies are set up before it and their counts read after it.
// A QAbstractItemModelTester watches each model and turns a broken model contract into a test
// failure.
class PaperTapeModelTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsAreTheTapesLines_data();
    void rowsAreTheTapesLines();
    void refreshAppendsOnlyWhatWasPrinted();
    void aClearedTapeIsShownAnew();
};

namespace {

QStringList numbered(int first, int count)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

QString row(const PaperTapeModel &model, int number)
{
    return model.data(model.index(number)).toString();
}

} // namespace

void PaperTapeModelTest::rowsAreTheTapesLines_data()
{
    QTest::addColumn<int>("printed");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("empty tape") << 0 << QList<int>{};
    QTest::newRow("one short block") << 3 << QList<int>{2, 0, 1};
    // Far apart, more blocks than are kept, and back to the first one.
    QTest::newRow("many blocks") << 3000 << QList<int>{2999, 0, 256, 1500, 2048, 511, 767, 0, 2999};
}

void PaperTapeModelTest::rowsAreTheTapesLines()
{
    QFETCH(int, printed);
    QFETCH(QList<int>, asked);
    QTemporaryDir dir;
    PaperTape tape(dir.filePath(QStringLiteral("paper.txt")));
    if (printed > 0)
        QVERIFY(tape.print(numbered(0, printed)));
    PaperTapeModel model(tape);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), printed);
    for (int number : asked)
        QCOMPARE(row(model, number), QStringLiteral("line %1").arg(number));
    // One past the last row has to give an invalid value; for the empty tape this is row 0.
    QVERIFY(!model.data(model.index(printed)).isValid());
}

void PaperTapeModelTest::refreshAppendsOnlyWhatWasPrinted()
{
    QTemporaryDir dir;
    PaperTape tape(dir.filePath(QStringLiteral("paper.txt")));
    QVERIFY(tape.print(numbered(0, 300)));
    PaperTapeModel model(tape);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The last block is read while it is still short.
    QCOMPARE(row(model, 299), QStringLiteral("line 299"));

    // Nothing was printed since the model was made, so this refresh must announce no rows.
    model.refresh();
    QCOMPARE(inserted.count(), 0);

    QVERIFY(tape.print(numbered(300, 5)));
    model.refresh();
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, both inclusive: 300 rows
    // plus five make 300 to 304.
    QCOMPARE(inserted.at(0).at(1).toInt(), 300);
    QCOMPARE(inserted.at(0).at(2).toInt(), 304);
    QCOMPARE(model.rowCount(), 305);
    QCOMPARE(row(model, 300), QStringLiteral("line 300"));
    QCOMPARE(row(model, 304), QStringLiteral("line 304"));
    // Row 299 was read when it ended the tape, and has to stay the same now that lines follow it.
    QCOMPARE(row(model, 299), QStringLiteral("line 299"));
    QCOMPARE(reset.count(), 0);
}

void PaperTapeModelTest::aClearedTapeIsShownAnew()
{
    QTemporaryDir dir;
    PaperTape tape(dir.filePath(QStringLiteral("paper.txt")));
    QVERIFY(tape.print(numbered(0, 10)));
    PaperTapeModel model(tape);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(row(model, 9), QStringLiteral("line 9"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    QVERIFY(tape.clear());
    QVERIFY(tape.print({QStringLiteral("after clearing")}));
    model.refresh();
    // Ten rows became one with other text, which cannot be told as an insertion, so a reset is
    // expected.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(row(model, 0), QStringLiteral("after clearing"));
}

QTEST_GUILESS_MAIN(PaperTapeModelTest)
#include "tst_paper_tape_model.moc"
