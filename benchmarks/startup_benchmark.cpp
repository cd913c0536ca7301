// Start-up of the three programs against an empty Qt Widgets window: from
// the start of the process to the X server's MapNotify of its titled main
// window. Each program starts with its driver registered, on a fresh home
// and on a home whose registers hold a million control tape records and
// 3,000 closed shifts; the empty window and the programs take turns, round
// by round, so that a slow stretch of the machine falls on all of them.
//
// Build and run (not part of the test suite), on a virtual X server with no
// window manager:
//   cmake --build build --target startup_benchmark
//   xvfb-run -a build/bin/startup_benchmark [rounds] [records] [shifts] [folder]
// The registers are filled once, by stored sales (ZELTA_BENCHMARK_FOLDER=/dev/shm
// puts them in memory); a folder given keeps them for the next run.
#include "BenchmarkSupport.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Program
{
    QString file;
    QString title;
};

const Program EmptyWindow{QStringLiteral("startup_empty_window"), QStringLiteral("Пустое окно")};
const Program Programs[] = {
    {QStringLiteral("Zelta_T"), QStringLiteral("Тест: Общий драйвер ККМ")},
    {QStringLiteral("Nalvis"), QStringLiteral("Программа налогового инспектора")},
    {QStringLiteral("Demo"), QStringLiteral("Демонстрация использования vermo100.dll")},
};

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

QProcessEnvironment environmentOf(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    return environment;
}

bool registerDrivers(const QString &bin, const QString &home)
{
    QProcess registrar;
    registrar.setProcessEnvironment(environmentOf(home));
    registrar.setWorkingDirectory(bin);
    registrar.start(bin + QStringLiteral("/automation-register"),
                    {bin + QStringLiteral("/Zelta1C.dll"), bin + QStringLiteral("/ZeltaLS.exe"),
                     bin + QStringLiteral("/mirel.dll")});
    return registrar.waitForFinished(60000) && registrar.exitStatus() == QProcess::NormalExit
        && registrar.exitCode() == 0;
}

// The registers of the three programs, each with records and closedShifts.
bool fillRegisters(const QString &home, int records, int closedShifts)
{
    device::CashRegister::Rules rules;
    // Every closed shift goes to the fiscal memory.
    rules.shiftsBeforeFiscalization = true;
    const QString data = home + QStringLiteral("/data");
    for (const QString &stateFile : {data + QStringLiteral("/ZeltaDevices/kkm/device-1.state"),
                                     data + QStringLiteral("/mirel/register.state"),
                                     data + QStringLiteral("/zelta/vermo100/register.state")}) {
        QTextStream(stdout) << "filling " << stateFile << Qt::endl;
        if (!fillStoredRegister(stateFile, records, closedShifts, rules))
            return false;
    }
    return true;
}

// Watches the X server for top-level windows being mapped.
class MapWatch
{
public:
    bool open()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        m_name = atom("_NET_WM_NAME");
        m_utf8 = atom("UTF8_STRING");
        xcb_flush(m_connection);
        return true;
    }

    ~MapWatch()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Milliseconds from the start of program to the mapping of its window
    // titled title; -1 when it ends or times out first.
    double timeToMapped(const QString &bin, const Program &program, const QString &home)
    {
        drain();
        QProcess child;
        child.setProcessEnvironment(environmentOf(home));
        child.setWorkingDirectory(bin);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        child.start(bin + QLatin1Char('/') + program.file, QStringList());
        double mapped = -1;
        while (mapped < 0 && timer.elapsed() < 30000 && child.state() != QProcess::NotRunning) {
            pollfd watched{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&watched, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && mapped < 0
                    && titleOf(reinterpret_cast<xcb_map_notify_event_t *>(event)->window) == program.title)
                    mapped = double(timer.nsecsElapsed()) / 1e6;
                std::free(event);
            }
        }
        child.terminate();
        if (!child.waitForFinished(10000)) {
            child.kill();
            child.waitForFinished();
        }
        return mapped;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QString titleOf(xcb_window_t window)
    {
        const xcb_get_property_cookie_t cookie = xcb_get_property(m_connection, 0, window, m_name, m_utf8, 0, 1024);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_atom_t m_name = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const int records = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1000000;
    const int shifts = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 3000;
    const QString base = qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
        ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER")
        : QDir::tempPath();
    QTemporaryDir temporary(base + QStringLiteral("/benchmark-XXXXXX"));
    const QString folder = argc > 4 ? QString::fromLocal8Bit(argv[4]) : temporary.path();
    const QString bin = QCoreApplication::applicationDirPath();
    const QString fresh = folder + QStringLiteral("/fresh");
    const QString used = folder + QStringLiteral("/used");
    const bool filled = QFile::exists(used + QStringLiteral("/data/mirel/register.state"));
    if (!registerDrivers(bin, fresh) || !registerDrivers(bin, used)) {
        out << "the drivers could not be registered" << Qt::endl;
        return 1;
    }
    if (!filled && !fillRegisters(used, records, shifts))
        return 1;

    MapWatch watch;
    if (!watch.open()) {
        out << "no X server (run under xvfb-run)" << Qt::endl;
        return 1;
    }
    std::vector<double> empty;
    std::vector<std::vector<double>> onFresh(std::size(Programs)), onUsed(std::size(Programs));
    for (int round = 0; round < rounds; ++round) {
        empty.push_back(watch.timeToMapped(bin, EmptyWindow, fresh));
        for (std::size_t i = 0; i < std::size(Programs); ++i) {
            onFresh[i].push_back(watch.timeToMapped(bin, Programs[i], fresh));
            onUsed[i].push_back(watch.timeToMapped(bin, Programs[i], used));
        }
    }
    const double yardstick = median(empty);
    out << "exec to the titled main window mapped, median of " << rounds << " rounds\n";
    out << "empty Qt window: " << yardstick << " ms\n";
    for (std::size_t i = 0; i < std::size(Programs); ++i) {
        const double a = median(onFresh[i]);
        const double b = median(onUsed[i]);
        out << Programs[i].file << ": fresh " << a << " ms (" << a / yardstick << "x the empty window), " << records
            << " records and " << shifts << " closed shifts " << b << " ms (" << b / a << "x fresh)\n";
    }
    out.flush();
    return 0;
}
