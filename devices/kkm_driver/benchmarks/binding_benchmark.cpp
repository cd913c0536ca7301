// Late-bound property access of the loaded KKM driver plugin against a direct
// virtual call doing the same work, in one run: reading and writing Price by
// member name, by cached member id, and through an early-bound face. The
// late-bound rows are the driver as the programs hold it with tracing off;
// the traced rows go through the tracing decorator into a trace file.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_binding_benchmark && build/bin/kkm_binding_benchmark
// It prints nanoseconds per access and the ratio late-bound : direct.
#include "BenchmarkSupport.h"
#include "KkmDirect.h"

#include "automation/CallTrace.h"
#include "automation/TracingObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

constexpr long kRounds = 5000000;
// Each traced access writes a line of about 40 bytes.
constexpr long kTracedRounds = 500000;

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

template <typename Body>
double nanosecondsPerCall(Body &&body, long rounds = kRounds)
{
    QElapsedTimer timer;
    timer.start();
    for (long i = 0; i < rounds; ++i)
        body(i);
    return double(timer.nsecsElapsed()) / rounds;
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

    // The same driver behind the tracing decorator.
    QTemporaryDir traceFolder;
    automation::CallTrace trace(traceFolder.filePath(QStringLiteral("trace.log")), QStringLiteral("benchmark"),
                                QStringLiteral("1"));
    automation::TracingObject traced(std::make_unique<Borrowed>(kkm), trace);
    const double tracedRead
        = nanosecondsPerCall([&](long) { sink += traced.property(name).toDouble(); }, kTracedRounds);
    const double tracedWrite
        = nanosecondsPerCall([&](long i) { traced.setProperty(name, double(i & 1023)); }, kTracedRounds);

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
    line("read  traced by name:       ", tracedRead, directRead);
    line("write traced by name:       ", tracedWrite, directWrite);
    out << "(checksum " << sink << ")\n";
    return 0;
}
