// The control tape window against the bare record loop, on a stored tape of
// a million records (the first argument changes the count).
//
// Build and run (not part of the test suite):
//   cmake --build build --target bench_tape_window_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/bench_tape_window_benchmark [records] [folder]
// The tape is filled once, by confirmed sales stored in the register's
// database as a cashier's would be; a folder given keeps it for the next
// run. Every round times, one after the other, on the same driver: (a) the
// bare loop of a decoded report (type 12), BeginReport, then per record
// GetRecord and the properties the window reads for its kind, by name
// through the automation interface, no window; (b) "Снять отчёт" of the
// window for the same report; (a') the bare loop of a dump (type 14),
// CheckNumber and Caption per record; (c) the window's dump. It does so on
// a home without the list of logical devices and again with it. It prints
// the median of the rounds, the ratios b/a and c/a', and what a row keeps:
// the peak resident size over the report less the resident size before it,
// a row's share. Times are the process's CPU time, so that other load on
// the machine skews neither side of a ratio.
#include "BenchWindows.h"
#include "BenchmarkSupport.h"
#include "Clock.h"
#include "TapeRecordTable.h"

#include "ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {

constexpr int DefaultRecords = 1000000;
constexpr int Rounds = 3;

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Starts the peak resident size again from the present one, with the
// memory freed by the report before given back.
void resetPeak()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + qsizetype(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double bareDecodedSeconds(automation::AutomationObject &kkm, long &records)
{
    const double start = cpuSeconds();
    kkm.setProperty(QStringLiteral("ReportType"), 12);
    kkm.call(QStringLiteral("BeginReport"));
    double checksum = 0;
    records = 0;
    while (kkm.call(QStringLiteral("GetRecord")).toInt() == 0) {
        checksum += kkm.property(QStringLiteral("CheckNumber")).toInt();
        const int type = kkm.property(QStringLiteral("TransactionType")).toInt();
        for (const TapeRecordTable::Column column : TapeRecordTable::columnsOf(type))
            for (const QString &property : TfrmLenta::propertiesOf(column))
                checksum += kkm.property(property).toDouble();
        ++records;
    }
    kkm.call(QStringLiteral("EndReport"));
    const double seconds = cpuSeconds() - start;
    return checksum < 0 ? 0 : seconds;
}

double bareDumpSeconds(automation::AutomationObject &kkm)
{
    const double start = cpuSeconds();
    kkm.setProperty(QStringLiteral("ReportType"), 14);
    kkm.call(QStringLiteral("BeginReport"));
    qsizetype checksum = 0;
    while (kkm.call(QStringLiteral("GetRecord")).toInt() == 0) {
        checksum += kkm.property(QStringLiteral("CheckNumber")).toInt();
        checksum += kkm.property(QStringLiteral("Caption")).toString().size();
    }
    kkm.call(QStringLiteral("EndReport"));
    const double seconds = cpuSeconds() - start;
    return checksum < 0 ? 0 : seconds;
}

struct WindowReport
{
    double seconds = 0;
    int rows = 0;
    qint64 bytesPerRow = 0;
};

WindowReport windowReport(automation::AutomationObject &kkm, TfrmLenta &window, int reportType, const char *list)
{
    window.findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
    kkm.setProperty(QStringLiteral("ReportType"), reportType);
    auto *report = window.findChild<QPushButton *>(QStringLiteral("btnLenta"));
    resetPeak();
    const qint64 before = processKilobytes("VmRSS:") * 1024;
    WindowReport result;
    const double start = cpuSeconds();
    report->click();
    result.seconds = cpuSeconds() - start;
    result.rows = window.findChild<QTableView *>(QLatin1String(list))->model()->rowCount();
    result.bytesPerRow = (processKilobytes("VmHWM:") * 1024 - before) / std::max(1, result.rows);
    return result;
}

void measure(automation::AutomationObject &kkm, TfrmLenta &window, QTextStream &out)
{
    std::vector<double> bareDecoded, windowDecoded, bareDump, windowDump;
    long records = 0;
    WindowReport decoded, dump;
    for (int round = 0; round < Rounds; ++round) {
        bareDecoded.push_back(bareDecodedSeconds(kkm, records));
        const WindowReport decodedRound = windowReport(kkm, window, 12, "gridReport");
        windowDecoded.push_back(decodedRound.seconds);
        decoded.rows = decodedRound.rows;
        decoded.bytesPerRow = std::max(decoded.bytesPerRow, decodedRound.bytesPerRow);
        bareDump.push_back(bareDumpSeconds(kkm));
        const WindowReport dumpRound = windowReport(kkm, window, 14, "memoReport");
        windowDump.push_back(dumpRound.seconds);
        dump.rows = dumpRound.rows;
        dump.bytesPerRow = std::max(dump.bytesPerRow, dumpRound.bytesPerRow);
    }
    const auto ms = [](double seconds) { return QString::number(seconds * 1000, 'f', 0) + QStringLiteral(" ms"); };
    const double a = median(bareDecoded), b = median(windowDecoded), a2 = median(bareDump), c = median(windowDump);
    out << "  " << records << " records, median of " << Rounds << " rounds\n";
    out << "  (a)  bare loop, decoded: " << ms(a) << '\n';
    out << "  (b)  window, decoded:    " << ms(b) << ", " << decoded.rows << " rows, ratio b/a "
        << QString::number(b / a, 'f', 2) << ", " << decoded.bytesPerRow << " bytes a row\n";
    out << "  (a') bare loop, dump:    " << ms(a2) << '\n';
    out << "  (c)  window, dump:       " << ms(c) << ", " << dump.rows << " rows, ratio c/a' "
        << QString::number(c / a2, 'f', 2) << ", " << dump.bytesPerRow << " bytes a row\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchmarkDriver driver(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : DefaultRecords;
    const QString stateFile = kkmFirstDeviceStateFile();
    if (!QFile::exists(stateFile)) {
        out << "filling " << records << " records into " << stateFile << '\n';
        out.flush();
        if (!fillStoredRegister(stateFile, records))
            return 1;
    }
    const QString deviceList = QFileInfo(stateFile).absolutePath() + QStringLiteral("/devices.json");
    QFile::remove(deviceList);
    if (!driver.create())
        return 1;
    automation::AutomationObject &kkm = driver.object();
    ui::QtDialogs dialogs;
    SystemClock clock;
    TfrmLenta window(kkm, dialogs, clock);
    // Its controls come with its first show, which the benchmark does not need.
    window.buildControls();

    out << "without the list of logical devices:\n";
    measure(kkm, window, out);
    kkm.setProperty(QStringLiteral("CurrentDeviceName"), QStringLiteral("Касса 1"));
    if (!QFile::exists(deviceList)) {
        QTextStream(stderr) << "the driver wrote no list of logical devices\n";
        return 1;
    }
    out << "with the list of logical devices:\n";
    measure(kkm, window, out);
    return 0;
}
