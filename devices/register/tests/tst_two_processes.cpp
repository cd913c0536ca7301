// Two processes selling on one device at once: every confirmed sale is
// kept, the cash counts them all, and no check number is given twice.
#include "CashRegister.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace device;

class TwoProcessesTest : public QObject
{
    Q_OBJECT

private slots:
    void salesOfBothAreKept();
    void statusShowsTheOtherProcessesSales();
};

void TwoProcessesTest::salesOfBothAreKept()
{
    constexpr int kSales = 60;
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    QProcess first, second;
    first.start(QStringLiteral(SALE_BATCH), {state, QString::number(kSales)});
    second.start(QStringLiteral(SALE_BATCH), {state, QString::number(kSales)});
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);

    QSet<int> numbers;
    int confirmed = 0;
    for (QProcess *child : {&first, &second}) {
        for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            ++confirmed;
            numbers.insert(line.toInt());
        }
    }
    QCOMPARE(confirmed, 2 * kSales);
    QCOMPARE(numbers.size(), 2 * kSales);

    CashRegister reg(state, {});
    QVERIFY(reg.load().ok());
    QCOMPARE(reg.cash(), 2.0 * kSales);
    QCOMPARE(reg.checkNumber(), 2 * kSales);
    int closed = 0;
    for (const TapeRecord &r : reg.controlTape())
        closed += r.type == tx::SaleClosed ? 1 : 0;
    QCOMPARE(closed, 2 * kSales);
}

void TwoProcessesTest::statusShowsTheOtherProcessesSales()
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    CashRegister watcher(state, {});
    QVERIFY(watcher.load().ok());
    QVERIFY(watcher.setMode(1, QStringLiteral("30")).ok());
    QProcess seller;
    seller.start(QStringLiteral(SALE_BATCH), {state, QStringLiteral("3")});
    QVERIFY(seller.waitForFinished(60000));
    QCOMPARE(seller.exitCode(), 0);
    watcher.sync();
    QCOMPARE(watcher.cash(), 3.0);
    QCOMPARE(watcher.checkNumber(), 3);
    QCOMPARE(watcher.controlTape().size(), size_t(9));
    // Its own next sale follows theirs.
    watcher.hold();
    QVERIFY(watcher.registration({2, 1, 1, 0, {}}).ok());
    QVERIFY(watcher.closeCheck(0, false).ok());
    watcher.release();
    QCOMPARE(watcher.checkNumber(), 4);
    CashRegister reader(state, {});
    QVERIFY(reader.load().ok());
    QCOMPARE(reader.cash(), 5.0);
}

QTEST_GUILESS_MAIN(TwoProcessesTest)
#include "tst_two_processes.moc"
