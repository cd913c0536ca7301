// The shift's counters kept up from a growing control tape: what they count
// as records come, a check that is still open, and a tape that was cleared
// or replaced between two reads.
#include "ShiftCounters.h"

#include <QTest>

using namespace vermo100;
namespace tx = device::tx;

namespace {

device::TapeRecord record(int type, double summ, int department = 0, double percents = 0)
{
    device::TapeRecord r;
    r.type = quint8(type);
    r.summ = summ;
    r.department = quint8(department);
    r.percents = percents;
    return r;
}

void append(device::TapeLog &tape, std::initializer_list<device::TapeRecord> records)
{
    for (const device::TapeRecord &r : records)
        tape.push_back(r);
}

// A cash check of one line, its number on every record.
void sell(device::TapeLog &tape, int number, double summ, int department)
{
    for (device::TapeRecord r :
         {record(tx::Sale, summ, department), record(tx::Payment, summ), record(tx::SaleClosed, summ)}) {
        r.checkNumber = number;
        tape.push_back(r);
    }
}

} // namespace

class ShiftCountersTest : public QObject
{
    Q_OBJECT

private slots:
    void countsTheTapeAsItGrows();
    void aClearedOrReplacedTapeIsCountedAfresh_data();
    void aClearedOrReplacedTapeIsCountedAfresh();
};

void ShiftCountersTest::countsTheTapeAsItGrows()
{
    device::TapeLog tape;
    sell(tape, 1, 60, 2);
    append(tape, {record(tx::CashIncome, 100), record(tx::CashOutcome, 30), record(tx::CashOutcome, 5)});
    ShiftCounters counters;
    counters.follow(tape, 0);
    QCOMPARE(counters.purchaseCount(), 1);
    QCOMPARE(counters.brought(), 100.0);
    QCOMPARE(counters.removedCount(), 2);
    QCOMPARE(counters.removed(), 35.0);
    QCOMPARE(counters.sold(), 60.0);
    QCOMPARE(counters.sectionSales(2), 60.0);

    // A check with a discount, open at the first read and closed by the next.
    append(tape, {record(tx::Sale, 40, 3), record(tx::Sale, 10, 2), record(tx::CheckPercentDiscount, 0, 0, 10)});
    counters.follow(tape, 0);
    QCOMPARE(counters.purchaseCount(), 1);
    QCOMPARE(counters.sectionSaleCount(3), 0);
    append(tape, {record(tx::Payment, 45, 1), record(tx::SaleClosed, 45)});
    // A return, and a check cancelled: nothing of the cancelled one counts.
    append(tape, {record(tx::Return, 20, 3), record(tx::Payment, 20), record(tx::ReturnClosed, 20)});
    append(tape, {record(tx::Sale, 99, 4), record(tx::CheckCancelled, 0)});
    counters.follow(tape, 0);

    QCOMPARE(counters.purchaseCount(), 4);
    QCOMPARE(counters.sold(), 105.0);
    QCOMPARE(counters.returned(), 20.0);
    QCOMPARE(counters.soldBeforeDiscounts(), 110.0);
    QCOMPARE(counters.sectionSales(2), 70.0);
    QCOMPARE(counters.sectionSaleCount(2), 2);
    QCOMPARE(counters.sectionSales(3), 40.0);
    QCOMPARE(counters.sectionReturns(3), 20.0);
    QCOMPARE(counters.sectionSaleCount(4), 0);
    const std::optional<device::Purchase> discounted = counters.purchase(2);
    QVERIFY(discounted);
    QCOMPARE(discounted->department, 3);
    QCOMPARE(discounted->paymentType, 1);
    QCOMPARE(discounted->percents, 10.0);
    QVERIFY(counters.purchase(4)->isReturn);
    QVERIFY(!counters.purchase(5));
    QVERIFY(!counters.purchase(0));

    // Read in steps or all at once, the counters agree with the register's
    // own reading of the tape.
    ShiftCounters once;
    once.follow(tape, 0);
    const std::vector<device::Purchase> all = device::purchases(tape);
    QCOMPARE(once.purchaseCount(), int(all.size()));
    for (int n = 1; n <= once.purchaseCount(); ++n) {
        QCOMPARE(once.purchase(n)->summ, all[size_t(n - 1)].summ);
        QCOMPARE(counters.purchase(n)->summ, all[size_t(n - 1)].summ);
        QCOMPARE(counters.purchase(n)->percents, all[size_t(n - 1)].percents);
    }
    QCOMPARE(once.sold(), counters.sold());
    QCOMPARE(once.sectionSales(2), counters.sectionSales(2));
}

void ShiftCountersTest::aClearedOrReplacedTapeIsCountedAfresh_data()
{
    QTest::addColumn<int>("session");
    QTest::addColumn<int>("checks");
    // Two checks of 10 were read; the new tape holds checks of 7.
    QTest::newRow("next shift, a longer tape") << 1 << 3;
    QTest::newRow("same shift, a shorter tape") << 0 << 1;
    QTest::newRow("same shift, a tape as long") << 0 << 2;
    QTest::newRow("same shift, a longer tape") << 0 << 3;
}

void ShiftCountersTest::aClearedOrReplacedTapeIsCountedAfresh()
{
    QFETCH(int, session);
    QFETCH(int, checks);
    device::TapeLog tape;
    sell(tape, 1, 10, 1);
    sell(tape, 2, 10, 1);
    ShiftCounters counters;
    counters.follow(tape, 0);
    QCOMPARE(counters.sold(), 20.0);

    device::TapeLog replaced;
    for (int n = 1; n <= checks; ++n)
        sell(replaced, 2 + n, 7, 2);
    counters.follow(replaced, session);
    QCOMPARE(counters.purchaseCount(), checks);
    QCOMPARE(counters.sold(), 7.0 * checks);
    QCOMPARE(counters.sectionSaleCount(1), 0);
    QCOMPARE(counters.sectionSaleCount(2), checks);
}

QTEST_GUILESS_MAIN(ShiftCountersTest)
#include "tst_shift_counters.moc"
