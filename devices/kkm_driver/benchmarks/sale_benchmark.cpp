// One sale (Registration + CloseCheck) through the automation interface on
// an empty control tape and on tapes of 100,000 and 1,000,000 records, filled
// by confirmed sales as a cashier's would be (not in the test mode); and, each
// in a new process, the first command after a start and the peak memory, on
// an empty register and on the full one.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_sale_benchmark && build/bin/kkm_sale_benchmark [records...]
// Every operation is synced to disk, so filling a million records takes long
// on a slow disk; ZELTA_BENCHMARK_FOLDER=/dev/shm puts the register in memory.
#include "BenchmarkSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kTimedSales = 300;

struct Sale
{
    automation::AutomationObject &kkm;
    automation::MemberId registration;
    automation::MemberId closeCheck;

    explicit Sale(automation::AutomationObject &object)
        : kkm(object)
        , registration(kkm.memberId(QStringLiteral("Registration")))
        , closeCheck(kkm.memberId(QStringLiteral("CloseCheck")))
    {
    }

    bool operator()() { return kkm.callById(registration).toInt() == 0 && kkm.callById(closeCheck).toInt() == 0; }
};

bool setUp(automation::AutomationObject &kkm)
{
    kkm.setProperty(QStringLiteral("Mode"), 1);
    kkm.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    kkm.setProperty(QStringLiteral("Price"), 12.5);
    kkm.setProperty(QStringLiteral("Quantity"), 1.0);
    return kkm.call(QStringLiteral("SetMode")).toInt() == 0;
}

// The median of kTimedSales sales, in microseconds.
double medianSale(Sale &sale)
{
    std::vector<double> micros;
    for (int i = 0; i < kTimedSales; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!sale())
            return -1;
        micros.push_back(double(timer.nsecsElapsed()) / 1000);
    }
    std::nth_element(micros.begin(), micros.begin() + kTimedSales / 2, micros.end());
    return micros[kTimedSales / 2];
}

// In a new process: the driver created, the first command timed, a few sales.
int restarted(const QString &home)
{
    BenchmarkDriver driver(home);
    QElapsedTimer timer;
    timer.start();
    if (!driver.create())
        return 1;
    automation::AutomationObject &kkm = driver.object();
    if (!setUp(kkm))
        return 1;
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    Sale sale(kkm);
    for (int i = 0; i < 50; ++i)
        if (!sale())
            return 1;
    QTextStream(stdout) << firstMs << ' ' << processKilobytes("VmHWM:") << '\n';
    return 0;
}

struct Restart
{
    double firstMs = -1;
    long peakKb = 0;
};

Restart restart(const QString &home)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--restart"), home});
    child.waitForFinished(-1);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || parts.size() != 2)
        return {};
    return {parts[0].toDouble(), parts[1].toLong()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--restart") {
        QCoreApplication app(argc, argv);
        return restarted(QString::fromLocal8Bit(argv[2]));
    }
    BenchmarkDriver driver;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    std::vector<long> sizes;
    for (const QString &arg : app.arguments().mid(1))
        sizes.push_back(arg.toLong());
    if (sizes.empty())
        sizes = {100000, 1000000};

    if (!driver.create())
        return 1;
    if (!setUp(driver.object()))
        return 1;
    auto sale = std::make_unique<Sale>(driver.object());
    const Restart emptyStart = restart(driver.home() + QStringLiteral("/empty"));
    const double emptySale = medianSale(*sale);
    out << "empty tape: sale " << emptySale << " us, first command after start " << emptyStart.firstMs << " ms, peak "
        << emptyStart.peakKb << " KiB" << Qt::endl;
    long records = 3 * (kTimedSales + 1);
    for (long size : sizes) {
        QElapsedTimer fill;
        fill.start();
        for (; records < size; records += 3)
            if (!(*sale)())
                return 1;
        out << "filled to " << records << " records in " << fill.elapsed() / 1000 << " s" << Qt::endl;
        const double fullSale = medianSale(*sale);
        records += 3 * kTimedSales;
        // One process on the register at a time: this one lets go while the other starts.
        sale.reset();
        driver.release();
        const Restart fullStart = restart(driver.home());
        out << records << " records: sale " << fullSale << " us (" << fullSale / emptySale
            << " x empty), first command after start " << fullStart.firstMs << " ms, peak " << fullStart.peakKb
            << " KiB (" << double(fullStart.peakKb) / double(emptyStart.peakKb) << " x empty)" << Qt::endl;
        if (!driver.create() || !setUp(driver.object()))
            return 1;
        sale = std::make_unique<Sale>(driver.object());
    }
    return 0;
}
