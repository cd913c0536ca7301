// The control tape window against the bare record loop, 100,000 records.
//
// Build and run (not part of the test suite):
//   cmake --build build --target bench_tape_window_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/bench_tape_window_benchmark
// Each round times, one after the other: (a) BeginReport, GetRecord and ten
// properties per record through the automation interface, no window;
// (b) "Снять отчёт" of the window for the decoded tape (type 12); (c) the
// same for the dump (type 14). It prints the best of the rounds, the ratios
// b/a and c/a, and the memory the window's rows take.
#include "BenchWindows.h"
#include "BenchmarkSupport.h"
#include "Clock.h"

#include "ui/Dialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace {

constexpr int Records = 100000;
constexpr int Rounds = 3;

const QStringList ReadPerRecord{"CheckNumber", "TransactionType", "Summ", "Department", "Quantity",
                                "Percents",    "PLUNumber",       "Day",  "Hour",       "Operator"};

// Resident memory of this process in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

double bareLoopSeconds(automation::AutomationObject &kkm, long &records)
{
    QElapsedTimer timer;
    timer.start();
    kkm.setProperty(QStringLiteral("ReportType"), 12);
    kkm.call(QStringLiteral("BeginReport"));
    double checksum = 0;
    records = 0;
    while (kkm.call(QStringLiteral("GetRecord")).toInt() == 0) {
        for (const QString &name : ReadPerRecord)
            checksum += kkm.property(name).toDouble();
        ++records;
    }
    kkm.call(QStringLiteral("EndReport"));
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    return checksum == std::numeric_limits<double>::infinity() ? 0 : seconds;
}

double windowSeconds(automation::AutomationObject &kkm, TfrmLenta &window, int reportType)
{
    kkm.setProperty(QStringLiteral("ReportType"), reportType);
    auto *report = window.findChild<QPushButton *>(QStringLiteral("btnLenta"));
    QElapsedTimer timer;
    timer.start();
    report->click();
    return double(timer.nsecsElapsed()) / 1e9;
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

    double best[3] = {1e30, 1e30, 1e30};
    long records = 0;
    qint64 rowBytes = 0;
    for (int round = 0; round < Rounds; ++round) {
        best[0] = std::min(best[0], bareLoopSeconds(kkm, records));
        window.findChild<QPushButton *>(QStringLiteral("btnClear"))->click();
        const qint64 before = residentBytes();
        best[1] = std::min(best[1], windowSeconds(kkm, window, 12));
        rowBytes = std::max<qint64>(rowBytes, (residentBytes() - before) / std::max(1, rowsOf(window, "gridReport")));
        best[2] = std::min(best[2], windowSeconds(kkm, window, 14));
    }

    out << records << " records, best of " << Rounds << " rounds\n";
    out << "(a) bare loop:         " << QString::number(best[0] * 1000, 'f', 1) << " ms\n";
    out << "(b) window, decoded:   " << QString::number(best[1] * 1000, 'f', 1) << " ms, "
        << rowsOf(window, "gridReport") << " rows before the dump emptied them, ratio b/a "
        << QString::number(best[1] / best[0], 'f', 2) << '\n';
    out << "(c) window, dump:      " << QString::number(best[2] * 1000, 'f', 1) << " ms, "
        << rowsOf(window, "memoReport") << " rows, ratio c/a " << QString::number(best[2] / best[0], 'f', 2) << '\n';
    out << "memory per decoded row: about " << rowBytes << " bytes\n";
    return 0;
}
