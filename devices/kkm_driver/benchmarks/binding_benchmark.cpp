// Late-bound property access of the loaded KKM driver plugin against a direct
// virtual call doing the same work, in one run: reading and writing Price by
// member name (kept, built anew for each call, and in capitals as the
// driver's documentation spells it), by cached member id, through an
// early-bound face, and through the tracing decorator into a trace file. The
// late-bound rows are the driver as the programs hold it with tracing off.
// The variants take turns, round by round, so that a noisy stretch of the
// machine falls on all of them alike.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_binding_benchmark && build/bin/kkm_binding_benchmark
#include "BenchmarkSupport.h"
#include "KkmDirect.h"

#include "automation/CallTrace.h"
#include "automation/TracingObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr long kRounds = 50;
constexpr long kCallsPerRound = 100000;
// Each traced access writes a line of about 40 bytes to the trace file.
constexpr long kTracedCallsPerRound = 5000;

struct Variant
{
    const char *what;
    std::function<void(long)> body;
    int base; // the variant this one is compared with
    long callsPerRound = kCallsPerRound;
    qint64 nanoseconds = 0;
};

// Hands the benchmark's driver to the tracing decorator without giving it
// away; one more virtual call per access.
class Borrowed : public automation::AutomationObject
{
public:
    explicit Borrowed(automation::AutomationObject &object)
        : m_object(object)
    {
    }
    automation::MemberId memberId(const QString &name) const override { return m_object.memberId(name); }
    QVariant propertyById(automation::MemberId id) override { return m_object.propertyById(id); }
    void setPropertyById(automation::MemberId id, const QVariant &value) override
    {
        m_object.setPropertyById(id, value);
    }
    QVariant callById(automation::MemberId id) override { return m_object.callById(id); }

private:
    automation::AutomationObject &m_object;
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

    QTemporaryDir traceFolder;
    automation::CallTrace trace(traceFolder.filePath(QStringLiteral("trace.log")), QStringLiteral("benchmark"),
                                QStringLiteral("1"));
    automation::TracingObject traced(std::make_unique<Borrowed>(kkm), trace);

    std::vector<Variant> variants{
        {"read  direct virtual call:     ", [&](long) { sink += direct->price(); }, 0},
        {"read  late-bound by id:        ", [&](long) { sink += kkm.propertyById(id).toDouble(); }, 0},
        {"read  late-bound by name:      ", [&](long) { sink += kkm.property(name).toDouble(); }, 0},
        {"read  by name built each call: ",
         [&](long) { sink += kkm.property(QString(QLatin1String("Price"))).toDouble(); }, 0},
        {"read  by name in capitals:     ", [&](long) { sink += kkm.property(capitals).toDouble(); }, 0},
        {"read  traced by name:          ", [&](long) { sink += traced.property(name).toDouble(); }, 0,
         kTracedCallsPerRound},
        {"write direct virtual call:     ", [&](long i) { direct->setPrice(double(i & 1023)); }, 6},
        {"write late-bound by id:        ", [&](long i) { kkm.setPropertyById(id, double(i & 1023)); }, 6},
        {"write late-bound by name:      ", [&](long i) { kkm.setProperty(name, double(i & 1023)); }, 6},
        {"write traced by name:          ", [&](long i) { traced.setProperty(name, double(i & 1023)); }, 6,
         kTracedCallsPerRound},
    };
    for (long round = 0; round < kRounds; ++round) {
        for (Variant &variant : variants) {
            QElapsedTimer timer;
            timer.start();
            for (long i = 0; i < variant.callsPerRound; ++i)
                variant.body(i);
            variant.nanoseconds += timer.nsecsElapsed();
        }
    }

    out << "Price, " << kRounds << " rounds of " << kCallsPerRound << " accesses each (traced: " << kTracedCallsPerRound
        << ")\n";
    const auto perCall
        = [](const Variant &variant) { return double(variant.nanoseconds) / double(kRounds * variant.callsPerRound); };
    for (const Variant &variant : variants) {
        const double ns = perCall(variant);
        const double base = perCall(variants[size_t(variant.base)]);
        out << variant.what << QString::number(ns, 'f', 2) << " ns  (x" << QString::number(ns / base, 'f', 2) << ")\n";
    }
    out << "(checksum " << sink << ")\n";
    return 0;
}
