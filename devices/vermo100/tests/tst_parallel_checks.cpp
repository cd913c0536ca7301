// Several programs printing checks through the library on one register at
// once: every check confirmed is kept with a number of its own, the drawer
// holds the sum of them all, and each program's counters count the others'.
// The test makes a new register and starts copies of itself as the other
// programs on it; all have started before any of them sells.
#include "CheckBase.h"
#include "EmulatedRegister.h"

#include "CashRegister.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace vermo100;

namespace {

const char *const sellerOption = "--sell";
const char *const serviceOption = "--service";

// A started program tells so and waits for the word to go on.
void startedWaitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    char line[8];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(1);
}

CheckBase checkOf(double price, int section)
{
    CheckBase check;
    check.addTitleLine(QStringLiteral("Магазин"));
    check.addSale({QStringLiteral("Товар"), price, 1, section});
    return check;
}

// A seller: prints the price of every check the register confirmed.
int sell(int checks, double price, int section)
{
    EmulatedRegister device;
    startedWaitForGo();
    for (int i = 0; i < checks; ++i) {
        if (!device.printCheck(checkOf(price, section)).ok())
            return 1;
        std::printf("%g\n", price);
        std::fflush(stdout);
    }
    return 0;
}

// Locks and unlocks the keyboard and feeds paper meanwhile: each of these
// saves the register too, and must not take back a check saved since it
// last looked.
int serve(int rounds)
{
    EmulatedRegister device;
    startedWaitForGo();
    for (int i = 0; i < rounds; ++i)
        if (!device.setLocked(i % 2 == 0).ok() || !device.feed(1).ok())
            return 1;
    return device.setLocked(false).ok() ? 0 : 1;
}

} // namespace

class ParallelChecksTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void everyConfirmedCheckIsKept();
};

void ParallelChecksTest::init()
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelta/vermo100"))
        .removeRecursively();
}

void ParallelChecksTest::everyConfirmedCheckIsKept()
{
    constexpr int kSellers = 3;
    constexpr int kChecks = 40;
    constexpr int kOwnChecks = 15;
    const QString self = QCoreApplication::applicationFilePath();
    // Seller n sells at n roubles in section n, the test itself in section 4.
    EmulatedRegister device;
    std::vector<std::unique_ptr<QProcess>> children;
    for (int n = 1; n <= kSellers; ++n) {
        children.push_back(std::make_unique<QProcess>());
        children.back()->start(
            self,
            {QString::fromLatin1(sellerOption), QString::number(kChecks), QString::number(n), QString::number(n)});
    }
    children.push_back(std::make_unique<QProcess>());
    children.back()->start(self, {QString::fromLatin1(serviceOption), QString::number(kChecks)});

    for (const auto &child : children) {
        while (!child->canReadLine())
            QVERIFY(child->waitForReadyRead(30000));
        QCOMPARE(child->readLine(), QByteArray("ready\n"));
    }
    for (const auto &child : children)
        child->write("go\n");
    double ownTotal = 0;
    for (int i = 0; i < kOwnChecks; ++i) {
        QVERIFY(device.printCheck(checkOf(10, 4)).ok());
        ownTotal += 10;
    }
    double total = ownTotal;
    int confirmed = kOwnChecks;
    for (int n = 1; n <= kSellers + 1; ++n) {
        QProcess &child = *children[size_t(n - 1)];
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        int sold = 0;
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            if (line.isEmpty())
                continue;
            ++sold;
            total += line.toDouble();
        }
        QCOMPARE(sold, n <= kSellers ? kChecks : 0);
        confirmed += sold;
    }

    // This program's counters take in what the others did since.
    QCOMPARE(device.cashSum(), total);
    QCOMPARE(device.grandTotal(), total);
    QCOMPARE(device.salesWithDiscounts(), total);
    QCOMPARE(device.salesWithoutDiscounts(), total);
    QCOMPARE(device.nextPurchaseNumber(), confirmed + 1);
    QVERIFY(!device.isLocked());
    for (int n = 1; n <= kSellers; ++n) {
        QCOMPARE(device.sectionSaleCount(n), kChecks);
        QCOMPARE(device.sectionSales(n), double(n * kChecks));
    }
    QCOMPARE(device.sectionSaleCount(4), kOwnChecks);
    QCOMPARE(device.sectionSales(4), ownTotal);

    // The register itself: one closed check for each confirmed, none numbered twice.
    device::CashRegister reg(device.stateFilePath());
    QVERIFY(reg.load().ok());
    QCOMPARE(reg.cash(), total);
    QCOMPARE(reg.checkNumber(), confirmed);
    QSet<int> numbers;
    int closed = 0;
    for (const device::TapeRecord &r : reg.controlTape()) {
        if (r.type != device::tx::SaleClosed)
            continue;
        ++closed;
        numbers.insert(r.checkNumber);
    }
    QCOMPARE(closed, confirmed);
    QCOMPARE(numbers.size(), confirmed);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], sellerOption) == 0)
        return sell(std::atoi(argv[2]), std::atof(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], serviceOption) == 0)
        return serve(std::atoi(argv[2]));
    ParallelChecksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_parallel_checks.moc"
