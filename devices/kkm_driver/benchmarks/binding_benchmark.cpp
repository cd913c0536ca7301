// Late-bound property access of the loaded KKM driver plugin against a direct
// virtual call doing the same work, in one run: reading and writing Price by
// member name (kept, built anew for each call, and in capitals as the
// driver's documentation spells it), by cached member id, and through an
// early-bound face. The variants take turns, round by round, so that a noisy
// stretch of the machine falls on all of them alike.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_binding_benchmark && build/bin/kkm_binding_benchmark
// It prints nanoseconds per access and the ratio late-bound : direct.
#include "BenchmarkSupport.h"
#include "KkmDirect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>
#include <vector>

namespace {

constexpr long kRounds = 50;
constexpr long kCallsPerRound = 100000;

struct Variant
{
    const char *what;
    std::function<void(long)> body;
    int base; // the variant this one is compared with
    qint64 nanoseconds = 0;
};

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
    const QString capitals = QStringLiteral("PRICE");
    const automation::MemberId id = kkm.memberId(name);
    kkm.setProperty(name, 43.2);
    direct->setPrice(43.2);
    double sink = 0;

    std::vector<Variant> variants{
        {"read  direct virtual call:     ", [&](long) { sink += direct->price(); }, 0},
        {"read  late-bound by id:        ", [&](long) { sink += kkm.propertyById(id).toDouble(); }, 0},
        {"read  late-bound by name:      ", [&](long) { sink += kkm.property(name).toDouble(); }, 0},
        {"read  by name built each call: ",
         [&](long) { sink += kkm.property(QString(QLatin1String("Price"))).toDouble(); }, 0},
        {"read  by name in capitals:     ", [&](long) { sink += kkm.property(capitals).toDouble(); }, 0},
        {"write direct virtual call:     ", [&](long i) { direct->setPrice(double(i & 1023)); }, 5},
        {"write late-bound by id:        ", [&](long i) { kkm.setPropertyById(id, double(i & 1023)); }, 5},
        {"write late-bound by name:      ", [&](long i) { kkm.setProperty(name, double(i & 1023)); }, 5},
    };
    for (long round = 0; round < kRounds; ++round) {
        for (Variant &variant : variants) {
            QElapsedTimer timer;
            timer.start();
            for (long i = 0; i < kCallsPerRound; ++i)
                variant.body(i);
            variant.nanoseconds += timer.nsecsElapsed();
        }
    }

    const double calls = double(kRounds * kCallsPerRound);
    out << "Price, " << kRounds << " rounds of " << kCallsPerRound << " accesses each\n";
    for (const Variant &variant : variants) {
        const double ns = double(variant.nanoseconds) / calls;
        const double base = double(variants[size_t(variant.base)].nanoseconds) / calls;
        out << variant.what << QString::number(ns, 'f', 2) << " ns  (x" << QString::number(ns / base, 'f', 2) << ")\n";
    }
    out << "(checksum " << sink << ")\n";
    return 0;
}
