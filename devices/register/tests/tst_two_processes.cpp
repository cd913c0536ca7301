// Two processes selling on one device at once: every confirmed sale is
// kept, the cash counts them all, and no check number is given twice; one
// that cannot get the device waits for the other's operation, or fails and
// changes nothing.
#include "CashRegister.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace device;

// The tests point several registers at one state file in a temporary directory of their own, so
// the file is all that the registers share. Two tests start the SALE_BATCH program as child
// processes; the other two put a second CashRegister into this process, on the same thread or on
// another, to decide exactly when the device is held. Each ends by loading the file into a fresh
// register, so the final checks see what was stored and not what one object remembers.
class TwoProcessesTest : public QObject
{
    Q_OBJECT

private slots:
    void salesOfBothAreKept();
    void statusShowsTheOtherProcessesSales();
    void busyDeviceChangesNothing();
    void holdWaitsForAnotherProgramsOperation();
};

void TwoProcessesTest::salesOfBothAreKept()
{
    constexpr int kSales = 60;
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    QProcess first, second;
    // Both children are started before either is waited for, as start() returns at once; waiting
    // in between would run the batches one after the other.
    first.start(QStringLiteral(SALE_BATCH), {state, QString::number(kSales)});
    second.start(QStringLiteral(SALE_BATCH), {state, QString::number(kSales)});
    QVERIFY(first.waitForFinished(120000));
    QVERIFY(second.waitForFinished(120000));
    for (QProcess *child : {&first, &second})
        QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());

    // The set drops repeats: if one check number were given twice, 120 confirmed lines would leave
    // only 119 entries.
    QSet<int> numbers;
    int confirmed = 0;
    for (QProcess *child : {&first, &second}) {
        for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
            // Splitting leaves an empty part after a closing line break, which is not a sale.
            if (line.isEmpty())
                continue;
            ++confirmed;
            numbers.insert(line.toInt());
        }
    }
    QCOMPARE(confirmed, 2 * kSales);
    QCOMPARE(numbers.size(), 2 * kSales);

    CashRegister reg(state);
    QVERIFY(reg.load().ok());
    // One unit of money per sale, so 60 sales from each child make 120.00 in the cash, and a sale
    // lost to an overwrite shows as a smaller sum.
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
    CashRegister watcher(state);
    QVERIFY(watcher.load().ok());
    QVERIFY(watcher.setMode(Mode::Registration, QStringLiteral("30")).ok());
    QProcess seller;
    seller.start(QStringLiteral(SALE_BATCH), {state, QStringLiteral("3")});
    QVERIFY(seller.waitForFinished(60000));
    QCOMPARE(seller.exitCode(), 0);
    // The watcher loaded the file before the seller wrote to it, so it has to sync before its
    // getters show the three sales.
    watcher.sync();
    QCOMPARE(watcher.cash(), 3.0);
    QCOMPARE(watcher.checkNumber(), 3);
    QCOMPARE(watcher.controlTape().size(), size_t(9));
    // Its own next sale follows theirs.
    watcher.hold();
    // One hold covers both the sale and its closing, so no other program gets between them. The
    // price of 2 brings the cash from 3 to the 5 that the reader checks below.
    QVERIFY(watcher.registration({2, 1, 1, 0, {}}).ok());
    QVERIFY(watcher.closeCheck(0, false).ok());
    watcher.release();
    QCOMPARE(watcher.checkNumber(), 4);
    CashRegister reader(state);
    QVERIFY(reader.load().ok());
    QCOMPARE(reader.cash(), 5.0);
}

void TwoProcessesTest::busyDeviceChangesNothing()
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    CashRegister other(state);
    QVERIFY(other.load().ok());
    QVERIFY(other.setMode(Mode::Registration, QStringLiteral("30")).ok());
    CashRegister reg(state);
    QVERIFY(reg.load().ok());
    // The holder is released further down on this same thread, so reg can only get on by giving up
    // its wait.
    reg.setBusyTimeout(200);

    // The other program's operation holds the device past the wait.
    other.hold();
    QVERIFY(other.cashIncome(100).ok());
    // A hold that fails returns nothing to check here; the operations called under it report the
    // refusal.
    reg.hold();
    const Outcome refused = reg.setMode(Mode::XReports, QStringLiteral("30"));
    QCOMPARE(refused.error, Error::StateNotSaved);
    // The text has to tell the operator both that the device is busy and which state file is
    // meant.
    QVERIFY2(refused.description.contains(QStringLiteral("занято")) && refused.description.contains(state),
             qPrintable(refused.description));
    QCOMPARE(reg.mode(), Mode::Registration);
    QCOMPARE(reg.registration({1, 1, 1, 0, {}}).error, Error::StateNotSaved);
    QCOMPARE(reg.checkState(), CheckKind::None);
    // A test run's copy stays as it was too.
    reg.setTestMode(true);
    QCOMPARE(reg.setMode(Mode::XReports, QStringLiteral("30")).error, Error::StateNotSaved);
    QCOMPARE(reg.mode(), Mode::Registration);
    reg.setTestMode(false);
    reg.release();
    other.release();

    reg.hold();
    // No sync is called: taking the hold alone brings in the 100 booked by the other register.
    QCOMPARE(reg.cash(), 100.0);
    QVERIFY(reg.setMode(Mode::XReports, QStringLiteral("30")).ok());
    reg.release();

    // Unheld, the other's save meets a state it did not read: it is
    // refused, what was stored is taken in, and the next try goes ahead.
    const Outcome stale = other.openDrawer();
    QCOMPARE(stale.error, Error::StateNotSaved);
    QVERIFY2(stale.description.contains(QStringLiteral("другая программа")), qPrintable(stale.description));
    // The mode set by reg appears here although this register never asked for it, which shows that
    // the refusal itself loaded the stored state.
    QCOMPARE(other.mode(), Mode::XReports);
    QVERIFY(other.openDrawer().ok());
    CashRegister reader(state);
    QVERIFY(reader.load().ok());
    QCOMPARE(reader.cash(), 100.0);
    QCOMPARE(reader.mode(), Mode::XReports);
    QVERIFY(reader.drawerOpened());
}

void TwoProcessesTest::holdWaitsForAnotherProgramsOperation()
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    {
        CashRegister first(state);
        QVERIFY(first.load().ok());
        QVERIFY(first.setMode(Mode::Registration, QStringLiteral("30")).ok());
    }
    CashRegister reg(state);
    QVERIFY(reg.load().ok());
    // Starts at zero, so the acquire below blocks until the thread has the device and has booked
    // its cash. Without it reg could take the device first and there would be nothing to wait for.
    QSemaphore held;
    std::thread seller([&state, &held] {
        CashRegister other(state);
        // Outcomes are not checked on this thread; a failed income shows in the cash comparisons
        // after the join.
        other.load();
        other.hold();
        other.cashIncome(100);
        held.release();
        QThread::msleep(1500);
        other.release();
    });
    held.acquire();
    QElapsedTimer waited;
    waited.start();
    reg.hold();
    const Outcome mode = reg.setMode(Mode::XReports, QStringLiteral("30"));
    reg.release();
    // Joined before the first check, because a failing QVERIFY returns from the function, and
    // destroying a std::thread that is still joinable ends the whole program.
    seller.join();
    QVERIFY(waited.elapsed() >= 1000);
    QVERIFY2(mode.ok(), qPrintable(mode.description));
    // reg was loaded before the income was booked, so the 100 can only have come in with its hold.
    QCOMPARE(reg.cash(), 100.0);
    CashRegister reader(state);
    QVERIFY(reader.load().ok());
    QCOMPARE(reader.cash(), 100.0);
    QCOMPARE(reader.mode(), Mode::XReports);
}

QTEST_GUILESS_MAIN(TwoProcessesTest)
#include "tst_two_processes.moc"
