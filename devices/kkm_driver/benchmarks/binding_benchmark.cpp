// Late-bound property access of the loaded KKM driver plugin against a direct
// virtual call doing the same work, in one run: reading and writing Price by
// member name, by cached member id, and through an early-bound face.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_binding_benchmark && build/bin/kkm_binding_benchmark
// It prints nanoseconds per access and the ratio late-bound : direct.
#include "BenchmarkSupport.h"
#include "KkmDirect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr long kRounds = 5000000;

template <typename Body>
double nanosecondsPerCall(Body &&body)
{
    QElapsedTimer timer;
    timer.start();
    for (long i = 0; i < kRounds; ++i)
        body(i);
    return double(timer.nsecsElapsed()) / kRounds;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchmarkDriver driver;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (!driver.create())
        return 1;
    automation::AutomationObject &kkm = driver.object();
    const std::unique_ptr<KkmDirect> direct = createKkmDirect();
    const QString name = QStringLiteral("Price");
    const automation::MemberId id = kkm.memberId(name);
    kkm.setProperty(name, 43.2);
    direct->setPrice(43.2);
    double sink = 0;

    const double directRead = nanosecondsPerCall([&](long) { sink += direct->price(); });
    const double idRead = nanosecondsPerCall([&](long) { sink += kkm.propertyById(id).toDouble(); });
    const double nameRead = nanosecondsPerCall([&](long) { sink += kkm.property(name).toDouble(); });
    const double directWrite = nanosecondsPerCall([&](long i) { direct->setPrice(double(i & 1023)); });
    const double idWrite = nanosecondsPerCall([&](long i) { kkm.setPropertyById(id, double(i & 1023)); });
    const double nameWrite = nanosecondsPerCall([&](long i) { kkm.setProperty(name, double(i & 1023)); });

    const auto line = [&](const char *what, double ns, double base) {
        out << what << QString::number(ns, 'f', 2) << " ns  (x" << QString::number(ns / base, 'f', 2) << ")\n";
    };
    out << "Price, " << kRounds << " accesses each\n";
    line("read  direct virtual call:  ", directRead, directRead);
    line("read  late-bound by id:     ", idRead, directRead);
    line("read  late-bound by name:   ", nameRead, directRead);
    line("write direct virtual call:  ", directWrite, directWrite);
    line("write late-bound by id:     ", idWrite, directWrite);
    line("write late-bound by name:   ", nameWrite, directWrite);
    out << "(checksum " << sink << ")\n";
    return 0;
}
