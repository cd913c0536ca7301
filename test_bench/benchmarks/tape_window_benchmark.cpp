// The control tape window against the bare record loop, 100,000 records.
//
// Build and run (not part of the test suite):
//   cmake --build build --target bench_tape_window_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/bench_tape_window_benchmark
// Each round times, one after the other: (a) the bare loop of a decoded
// report, BeginReport, GetRecord and ten properties per record through the
// automation interface, no window; (b) "Снять отчёт" of the window for the
// decoded tape (type 12); (a') the bare loop of a dump, CheckNumber and
// Caption per record (type 14); (c) the window's dump. It prints the best of
// the rounds, the ratios b/a and c/a', and the memory a decoded row takes.
// Times are the process's CPU time, so that other load on the machine does
// not skew one side of a ratio.
#include "BenchWindows.h"
#include "BenchmarkSupport.h"
#include "Clock.h"

#include "ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

constexpr int Records = 100000;
constexpr int Rounds = 3;

const QStringList DecodedProperties{"CheckNumber", "TransactionType", "Summ", "Department", "Quantity",
                                    "Percents",    "PLUNumber",       "Day",  "Hour",       "Operator"};
const QStringList DumpProperties{"CheckNumber", "Caption"};

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Resident memory of this process in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

double bareLoopSeconds(automation::AutomationObject &kkm, int reportType, const QStringList &properties, long &records)
{
    const double start = cpuSeconds();
    kkm.setProperty(QStringLiteral("ReportType"), reportType);
    kkm.call(QStringLiteral("BeginReport"));
    qsizetype checksum = 0;
    records = 0;
    while (kkm.call(QStringLiteral("GetRecord")).toInt() == 0) {
        for (const QString &name : properties)
            checksum += kkm.property(name).toString().size();
        ++records;
    }
    kkm.call(QStringLiteral("EndReport"));
    const double seconds = cpuSeconds() - start;
    return checksum < 0 ? 0 : seconds;
}

double windowSeconds(automation::AutomationObject &kkm, TfrmLenta &window, int reportType)
{
    kkm.setProperty(QStringLiteral("ReportType"), reportType);
    auto *report = window.findChild<QPushButton *>(QStringLiteral("btnLenta"));
    const double start = cpuSeconds();
    report->click();
    return cpuSeconds() - start;
}

int rowsOf(TfrmLenta &window, const char *list)
{
    return window.findChild<QTableView *>(QLatin1String(list))->model()->rowCount();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchmarkDriver driver;
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (!driver.create())
        return 1;
    automation::AutomationObject &kkm = driver.object();
    if (!fillControlTape(kkm, Records))
        return 1;

    ui::QtDialogs dialogs;
    SystemClock clock;
    TfrmLenta window(kkm, dialogs, clock);

    double bareDecoded = 1e30;
    double windowDecoded = 1e30;
    double bareDump = 1e30;
    double windowDump = 1e30;
    long records = 0;
    int decodedRows = 0;
    qint64 rowBytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        bareDecoded = std::min(bareDecoded, bareLoopSeconds(kkm, 12, DecodedProperties, records));
        window.findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
        const qint64 before = residentBytes();
        windowDecoded = std::min(windowDecoded, windowSeconds(kkm, window, 12));
        decodedRows = rowsOf(window, "gridReport");
        rowBytes = std::max<qint64>(rowBytes, (residentBytes() - before) / std::max(1, decodedRows));
        bareDump = std::min(bareDump, bareLoopSeconds(kkm, 14, DumpProperties, records));
        window.findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
        windowDump = std::min(windowDump, windowSeconds(kkm, window, 14));
    }

    const auto ms = [](double seconds) { return QString::number(seconds * 1000, 'f', 1) + QStringLiteral(" ms"); };
    out << records << " records, best of " << Rounds << " rounds\n";
    out << "(a)  bare loop, decoded: " << ms(bareDecoded) << '\n';
    out << "(b)  window, decoded:    " << ms(windowDecoded) << ", " << decodedRows << " rows, ratio b/a "
        << QString::number(windowDecoded / bareDecoded, 'f', 2) << '\n';
    out << "(a') bare loop, dump:    " << ms(bareDump) << '\n';
    out << "(c)  window, dump:       " << ms(windowDump) << ", " << rowsOf(window, "memoReport") << " rows, ratio c/a' "
        << QString::number(windowDump / bareDump, 'f', 2) << '\n';
    out << "memory per decoded row: about " << rowBytes << " bytes\n";
    return 0;
}
