// Control tape read through the automation interface, as the control tape
// window does it: GetRecord and ten properties per record, 100,000 records.
//
// Build and run (not part of the test suite):
//   cmake --build build --target kkm_tape_benchmark && build/bin/kkm_tape_benchmark
// It prints records per second, reading by cached member ids (what a window
// that looks its members up once would do) and by member name.
#include "BenchmarkSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kRecords = 100000;

const char *const kReadPerRecord[] = {"CheckNumber", "TransactionType", "Summ", "Department", "Quantity",
                                      "Percents",    "PLUNumber",       "Day",  "Hour",       "Operator"};

} // namespace

int main(int argc, char *argv[])
{
    BenchmarkDriver driver;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (!driver.create())
        return 1;
    automation::AutomationObject &kkm = driver.object();

    if (!fillControlTape(kkm, kRecords))
        return 1;

    const automation::MemberId getRecord = kkm.memberId(QStringLiteral("GetRecord"));
    std::vector<automation::MemberId> ids;
    QStringList names; // kept, as string literals in a window's code are
    for (const char *name : kReadPerRecord) {
        names << QString::fromLatin1(name);
        ids.push_back(kkm.memberId(names.last()));
    }
    const QString getRecordName = QStringLiteral("GetRecord");

    const auto run = [&](bool byName) {
        kkm.setProperty(QStringLiteral("ReportType"), 12);
        kkm.call(QStringLiteral("BeginReport"));
        QElapsedTimer timer;
        timer.start();
        long records = 0;
        double checksum = 0;
        if (byName) {
            while (kkm.call(getRecordName).toInt() == 0 && records < kRecords) {
                for (const QString &name : names)
                    checksum += kkm.property(name).toDouble();
                ++records;
            }
        } else {
            while (kkm.callById(getRecord).toInt() == 0 && records < kRecords) {
                for (const automation::MemberId id : ids)
                    checksum += kkm.propertyById(id).toDouble();
                ++records;
            }
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        kkm.call(QStringLiteral("EndReport"));
        out << (byName ? "by member name: " : "by cached ids:  ") << records << " records in "
            << QString::number(seconds * 1000, 'f', 1) << " ms = " << QString::number(records / seconds, 'f', 0)
            << " records/s (checksum " << QString::number(checksum, 'g', 12) << ")\n";
    };
    run(false);
    run(true);
    return 0;
}
