// The check-base library through its C functions, as a program uses it: one
// check of 40 lines printed on the register's request, on an empty control
// tape and on one of 100,000 records; and ConnectKKM, which opens the
// register's window, on a paper tape of 100,000 lines.
//
// Build and run (not part of the test suite):
//   cmake --build build --target vermo100_check_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/vermo100_check_benchmark
// Every operation is synced to disk, so filling the tape takes long on a slow
// disk; ZELTA_BENCHMARK_FOLDER=/dev/shm puts the register in memory.
#include "vermo100.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLines = 40;
constexpr int kTimedChecks = 15;
constexpr long kTapeRecords = 100000;
constexpr int kPaperLines = 100000;

bool closed = false;

void VERMO100_STDCALL onCloseCheck()
{
    closed = true;
}

QAbstractButton *requestKey()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("RegisterWindow"))
            return window->findChild<QAbstractButton *>(QStringLiteral("RequestKeyButton"));
    return nullptr;
}

// One check of kLines lines, printed; its time in milliseconds, or -1.
double printCheck()
{
    QElapsedTimer timer;
    timer.start();
    cbClearSales();
    for (int line = 0; line < kLines; ++line)
        if (cbAddSale("Bread", 10 + line, 1, 1 + line % 4) != 1)
            return -1;
    closed = false;
    QAbstractButton *key = requestKey();
    if (!key || StartWaiting(1) != 1)
        return -1;
    key->click();
    while (!closed)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return double(timer.nsecsElapsed()) / 1e6;
}

double medianCheck()
{
    std::vector<double> times;
    for (int i = 0; i < kTimedChecks; ++i)
        times.push_back(printCheck());
    std::nth_element(times.begin(), times.begin() + kTimedChecks / 2, times.end());
    return times[kTimedChecks / 2];
}

double connectMs()
{
    DisconnectKKM();
    QElapsedTimer timer;
    timer.start();
    if (ConnectKKM(1) != 1)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home(qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
                           ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER") + QStringLiteral("/benchmark-XXXXXX")
                           : QDir::tempPath() + QStringLiteral("/benchmark-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    SetCloseCheckEvent(onCloseCheck);
    SetSupplierCode("12345");
    // Names on the sale's own line only: a check of 40 sales fits the base.
    cbSetLinesInSale(0);
    if (ConnectKKM(1) != 1) {
        out << "ConnectKKM: " << GetErrorMsg() << Qt::endl;
        return 1;
    }
    const double emptyConnect = connectMs();
    const double emptyCheck = medianCheck();
    out << "empty tape: 40-line check " << emptyCheck << " ms, ConnectKKM " << emptyConnect << " ms" << Qt::endl;

    QElapsedTimer fill;
    fill.start();
    long records = long(kTimedChecks) * (kLines + 2);
    for (; records < kTapeRecords; records += kLines + 2)
        if (printCheck() < 0)
            return 1;
    out << "filled to " << records << " records in " << fill.elapsed() / 1000 << " s" << Qt::endl;
    const double fullCheck = medianCheck();
    out << records << " records: 40-line check " << fullCheck << " ms (" << fullCheck / emptyCheck << " x empty)"
        << Qt::endl;

    for (int fed = 0; fed < kPaperLines; fed += 1220)
        if (Feed(1220) != 1)
            return 1;
    out << "paper tape of " << kPaperLines << "+ lines: ConnectKKM " << connectMs() << " ms" << Qt::endl;
    DisconnectKKM();
    return 0;
}
