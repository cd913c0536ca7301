// Late-bound property access of the loaded KKM driver plugin against a direct
// virtual call doing the same work, in one run: reading and writing Price by
// member name (kept, built anew for each call, and in capitals as the
// driver's documentation spells it), by cached member id, through an
// early-bound face, and through the tracing decorator into a trace file. The
// late-bound rows are the driver as the programs hold it with tracing off.
// The variants take turns, round by round, so that a noisy stretch of the
// machine falls on all of them alike.
//
// "built each call" is what a caller pays who makes the name from Latin-1
// text for every access: the string's allocation and conversion, then the
// look-up. "building alone" times that string without the access, and
// "reused buffer" the look-up of a name whose text lies in one buffer
// rewritten for every call (QString::fromRawData, nothing allocated), so
// the look-up by content is seen apart from the building; "look-up alone"
// is the name's look-up in capitals without the access.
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

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// Short rounds, many of them, and the median round: on a busy machine a
// round that another process interrupted is an outlier, not part of the sum.
constexpr long kRounds = 500;
constexpr long kCallsPerRound = 10000;
// Each traced access writes a line of about 40 bytes to the trace file.
constexpr long kTracedCallsPerRound = 500;

struct Variant
{
    const char *what;
    std::function<void(long)> body;
    int base; // the variant this one is compared with
    long callsPerRound = kCallsPerRound;
    std::vector<qint64> roundNanoseconds = {};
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
    char16_t buffer[5];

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
        {"      building the name alone: ", [&](long) { sink += double(QString(QLatin1String("Price")).size()); }, 0},
        {"read  by name, reused buffer:  ",
         [&](long) {
             std::copy(std::begin(u"Price"), std::end(u"Price") - 1, buffer);
             sink += kkm.property(QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 5)).toDouble();
         },
         0},
        {"      look-up alone (memberId):", [&](long) { sink += kkm.memberId(capitals); }, 0},
        {"read  by name in capitals:     ", [&](long) { sink += kkm.property(capitals).toDouble(); }, 0},
        {"read  traced by name:          ", [&](long) { sink += traced.property(name).toDouble(); }, 0,
         kTracedCallsPerRound},
        {"write direct virtual call:     ", [&](long i) { direct->setPrice(double(i & 1023)); }, 9},
        {"write late-bound by id:        ", [&](long i) { kkm.setPropertyById(id, double(i & 1023)); }, 9},
        {"write late-bound by name:      ", [&](long i) { kkm.setProperty(name, double(i & 1023)); }, 9},
        {"write traced by name:          ", [&](long i) { traced.setProperty(name, double(i & 1023)); }, 9,
         kTracedCallsPerRound},
    };
    for (long round = 0; round < kRounds; ++round) {
        for (Variant &variant : variants) {
            QElapsedTimer timer;
            timer.start();
            for (long i = 0; i < variant.callsPerRound; ++i)
                variant.body(i);
            variant.roundNanoseconds.push_back(timer.nsecsElapsed());
        }
    }

    out << "Price, " << kRounds << " rounds of " << kCallsPerRound << " accesses each (traced: " << kTracedCallsPerRound
        << "), the median round\n";
    const auto perCall = [](Variant variant) {
        std::vector<qint64> &rounds = variant.roundNanoseconds;
        std::nth_element(rounds.begin(), rounds.begin() + qsizetype(rounds.size() / 2), rounds.end());
        return double(rounds[rounds.size() / 2]) / double(variant.callsPerRound);
    };
    for (const Variant &variant : variants) {
        const double ns = perCall(variant);
        const double base = perCall(variants[size_t(variant.base)]);
        out << variant.what << QString::number(ns, 'f', 2) << " ns  (x" << QString::number(ns / base, 'f', 2) << ")\n";
    }
    out << "(checksum " << sink << ")\n";
    return 0;
}
