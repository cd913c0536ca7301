// The check-base library's costs that must not grow with use, a register
// fresh against one used long (a control tape of 100,000 records and a
// paper tape of a million lines), each with its window open and following
// the paper as a user sees it:
// - one check of 40 lines, and Feed(1220), both registers in one process,
//   timed round by round in turn so that a slow stretch of the machine falls
//   on both, each up to the window painted;
// - the first ConnectKKM through the C functions (the register read, its
//   window made), in a new process of this program for each, the fresh and
//   the used register in turn.
//
// Build and run (not part of the test suite):
//   cmake --build build --target vermo100_check_benchmark
//   QT_QPA_PLATFORM=offscreen build/bin/vermo100_check_benchmark [rounds] [paper lines]
// Every check is synced to disk, so filling the tape takes long on a slow
// disk; ZELTA_BENCHMARK_FOLDER=/dev/shm puts the registers in memory.
#include "vermo100.h"

#include "CheckBase.h"
#include "CheckLibrary.h"
#include "EmulatedRegister.h"
#include "RegisterWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 40;
constexpr long kTapeRecords = 100000;
constexpr int kPaperLines = 1000000;
constexpr int kFeed = 1220;
constexpr int kConnectRounds = 7;
const char *const ConnectOption = "--first-connect";

void useDataFolder(const QString &folder)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
}

vermo100::CheckBase fortyLines()
{
    vermo100::CheckBase check;
    check.setLinesInSale(0);
    for (int line = 0; line < kLines; ++line)
        check.addSale({QStringLiteral("Хлеб"), 10.0 + line, 1, 1 + line % 4});
    return check;
}

double median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The library connected to the register under its data folder, with the
// register's window open on it.
struct OpenRegister
{
    vermo100::CheckLibrary library;
    std::unique_ptr<vermo100::RegisterWindow> window;

    bool open(const QString &folder)
    {
        useDataFolder(folder);
        library.setSupplierCode(QStringLiteral("12345"));
        if (!library.connectPort(1).ok())
            return false;
        window = std::make_unique<vermo100::RegisterWindow>(library, *library.device());
        window->show();
        QCoreApplication::processEvents();
        return true;
    }

    vermo100::EmulatedRegister &device() { return *library.device(); }

    // What step took up to the window painted, in milliseconds; -1 when the
    // register refused it.
    template <typename Step>
    double time(Step step)
    {
        QElapsedTimer timer;
        timer.start();
        if (!step(device()).ok())
            return -1;
        QCoreApplication::processEvents();
        return double(timer.nsecsElapsed()) / 1e6;
    }
};

// The used register: its control tape filled by checks, its paper fed on to
// paperLines lines.
bool fill(const QString &folder, int paperLines, QTextStream &out)
{
    useDataFolder(folder);
    vermo100::EmulatedRegister device;
    const vermo100::CheckBase check = fortyLines();
    QElapsedTimer timer;
    timer.start();
    for (long records = 0; records < kTapeRecords; records += kLines + 2)
        if (!device.printCheck(check).ok())
            return false;
    while (device.paper().lineCount() < paperLines)
        if (!device.feed(vermo100::EmulatedRegister::MaxFeed).ok())
            return false;
    out << "filled to " << kTapeRecords << "+ records and " << device.paper().lineCount() << " paper lines in "
        << timer.elapsed() / 1000 << " s" << Qt::endl;
    return true;
}

// In this process, on a register no library connected to before.
int firstConnect(const QString &folder)
{
    useDataFolder(folder);
    SetSupplierCode("12345");
    QElapsedTimer timer;
    timer.start();
    if (ConnectKKM(1) != 1)
        return 1;
    const double connected = double(timer.nsecsElapsed()) / 1e6;
    QTextStream(stdout) << connected << Qt::endl;
    DisconnectKKM();
    return 0;
}

double timeFirstConnect(const QString &folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ConnectOption), folder});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

void ratio(QTextStream &out, const char *what, const std::vector<double> &fresh, const std::vector<double> &used)
{
    const double a = median(fresh);
    const double b = median(used);
    out << what << ": fresh " << a << " ms, used " << b << " ms, ratio " << b / a << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], ConnectOption) == 0)
        return firstConnect(QString::fromLocal8Bit(argv[2]));

    const QString base = qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
        ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER")
        : QDir::tempPath();
    QTemporaryDir home(base + QStringLiteral("/benchmark-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    QTextStream out(stdout);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const int paperLines = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : kPaperLines;
    const QString fresh = home.filePath(QStringLiteral("fresh"));
    const QString used = home.filePath(QStringLiteral("used"));
    QDir().mkpath(fresh);
    if (!fill(used, paperLines, out)) {
        out << "the register refused while filling" << Qt::endl;
        return 1;
    }

    std::vector<double> freshConnect, usedConnect;
    for (int round = 0; round < kConnectRounds; ++round) {
        freshConnect.push_back(timeFirstConnect(fresh));
        usedConnect.push_back(timeFirstConnect(used));
    }
    ratio(out, "first ConnectKKM, new process each", freshConnect, usedConnect);

    OpenRegister freshRegister, usedRegister;
    if (!freshRegister.open(fresh) || !usedRegister.open(used)) {
        out << "ConnectKKM refused" << Qt::endl;
        return 1;
    }
    const vermo100::CheckBase check = fortyLines();
    const auto printCheck = [&check](vermo100::EmulatedRegister &device) { return device.printCheck(check); };
    const auto feed = [](vermo100::EmulatedRegister &device) { return device.feed(kFeed); };
    // Both have their shift open and their statements prepared.
    freshRegister.time(printCheck);
    usedRegister.time(printCheck);
    std::vector<double> freshChecks, usedChecks, freshFeeds, usedFeeds;
    for (int round = 0; round < rounds; ++round) {
        freshChecks.push_back(freshRegister.time(printCheck));
        usedChecks.push_back(usedRegister.time(printCheck));
        freshFeeds.push_back(freshRegister.time(feed));
        usedFeeds.push_back(usedRegister.time(feed));
    }
    out << "median of " << rounds << " rounds, the register window open and following the paper" << Qt::endl;
    ratio(out, "40-line check", freshChecks, usedChecks);
    ratio(out, "Feed(1220)", freshFeeds, usedFeeds);
    return 0;
}
