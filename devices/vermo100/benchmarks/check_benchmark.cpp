// The check-base library's two costs that must not grow with use:
// - one check of 40 lines on a control tape of 100,000 records against the
//   same check on an empty tape, both registers in one process, timed round
//   by round in turn so that a slow stretch of the machine falls on both;
// - ConnectKKM through the C functions on a paper tape of 100,000 lines:
//   the first one (the register is read, its window made) and again after a
//   DisconnectKKM.
//
// Build and run (not part of the test suite):
//   cmake --build build --target vermo100_check_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/vermo100_check_benchmark [rounds]
// Every check is synced to disk, so filling the tape takes long on a slow
// disk; ZELTA_BENCHMARK_FOLDER=/dev/shm puts the registers in memory.
#include "vermo100.h"

#include "CheckBase.h"
#include "EmulatedRegister.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 40;
constexpr long kTapeRecords = 100000;
constexpr int kPaperLines = 100000;
constexpr int kConnectRounds = 10;

// The register whose state lives under folder; the library's registers find
// their folder through XDG_DATA_HOME when they are made.
std::unique_ptr<vermo100::EmulatedRegister> registerIn(const QString &folder)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    return std::make_unique<vermo100::EmulatedRegister>();
}

vermo100::CheckBase fortyLines()
{
    vermo100::CheckBase check;
    check.setLinesInSale(0);
    for (int line = 0; line < kLines; ++line)
        check.addSale({QStringLiteral("Хлеб"), 10.0 + line, 1, 1 + line % 4});
    return check;
}

// One check printed; its time in milliseconds, or -1.
double timeCheck(vermo100::EmulatedRegister &device, const vermo100::CheckBase &check)
{
    QElapsedTimer timer;
    timer.start();
    if (!device.printCheck(check).ok())
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

double timeConnect()
{
    QElapsedTimer timer;
    timer.start();
    if (ConnectKKM(1) != 1)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString base = qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
        ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER")
        : QDir::tempPath();
    QTemporaryDir home(base + QStringLiteral("/benchmark-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const vermo100::CheckBase check = fortyLines();

    auto empty = registerIn(home.filePath(QStringLiteral("empty")));
    auto full = registerIn(home.filePath(QStringLiteral("full")));
    QElapsedTimer fill;
    fill.start();
    // Each check writes its lines, the payment and the closing on the tape.
    long records = 0;
    for (; records < kTapeRecords; records += kLines + 2) {
        if (timeCheck(*full, check) < 0) {
            out << "a check was refused while filling the tape" << Qt::endl;
            return 1;
        }
    }
    out << "filled to " << records << " records in " << fill.elapsed() / 1000 << " s" << Qt::endl;
    // Both registers have their shift open and their statements prepared.
    timeCheck(*empty, check);
    timeCheck(*full, check);

    std::vector<double> emptyTimes;
    std::vector<double> fullTimes;
    for (int round = 0; round < rounds; ++round) {
        emptyTimes.push_back(timeCheck(*empty, check));
        fullTimes.push_back(timeCheck(*full, check));
    }
    const double emptyCheck = median(emptyTimes);
    const double fullCheck = median(fullTimes);
    out << "40-line check, median of " << rounds << " rounds: empty tape " << emptyCheck << " ms, " << records
        << " records " << fullCheck << " ms, ratio " << fullCheck / emptyCheck << Qt::endl;
    empty.reset();
    full.reset();

    // The library's own register, its paper fed to kPaperLines lines before
    // the library first connects to it.
    const QString library = home.filePath(QStringLiteral("library"));
    {
        auto paper = registerIn(library);
        for (int fed = 0; fed < kPaperLines; fed += vermo100::EmulatedRegister::MaxFeed)
            if (!paper->feed(vermo100::EmulatedRegister::MaxFeed).ok())
                return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(library));
    SetSupplierCode("12345");
    const double first = timeConnect();
    std::vector<double> again;
    for (int round = 0; round < kConnectRounds; ++round) {
        DisconnectKKM();
        QCoreApplication::processEvents();
        again.push_back(timeConnect());
        QCoreApplication::processEvents();
    }
    DisconnectKKM();
    out << "ConnectKKM on " << kPaperLines << "+ paper lines: first " << first << " ms, again (median of "
        << kConnectRounds << ") " << median(again) << " ms" << Qt::endl;
    return 0;
}
