#include "CallTrace.h"

#include "TraceOrigin.h"

#include "text/PrivateFiles.h"

#include <chrono>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#  include <unistd.h>
#endif

namespace automation {

namespace {

// The trace the crash handler writes out; one at a time per process.
std::atomic<CallTrace *> crashTrace{nullptr};

#ifdef Q_OS_UNIX
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP};
struct sigaction previousActions[std::size(crashSignals)];
#endif

} // namespace

CallTrace::CallTrace(const QString &path, const QString &program, const QString &version, Options options)
    : m_options(options)
    , m_file(path)
    , m_buffer(std::make_unique<char[]>(BufferSize))
{
    m_clock.start();
    // The trace holds what the program wrote, passwords among it: its owner's only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, platform::kPrivateFile))
        return;
    m_descriptor = m_file.handle();
    m_file.write(traceHeader(program, version));
    installCrashHandlers();
    m_flusher = std::thread([this] { flushEverySecond(); });
}

CallTrace::~CallTrace()
{
    if (!isOpen())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_flusher.join();
    removeCrashHandlers();
    const std::lock_guard lock(m_mutex);
    writePendingPoll();
    flushLocked();
}

bool CallTrace::isOpen() const
{
    return m_file.isOpen();
}

QString CallTrace::errorString() const
{
    return m_file.errorString();
}

void CallTrace::write(const TraceLine &line)
{
    if (!isOpen() || (m_options.callsOnly && line.kind == TraceLine::Kind::Get && !line.isError()))
        return;
    const std::lock_guard lock(m_mutex);
    writePendingPoll();
    append(line);
}

void CallTrace::writePoll(const TraceLine &line)
{
    if (!isOpen())
        return;
    const std::lock_guard lock(m_mutex);
    if (m_pendingPoll && m_pendingPoll->name == line.name && m_pendingPoll->result == line.result) {
        ++m_polls;
        m_pendingPoll->durationNanoseconds += line.durationNanoseconds;
        return;
    }
    writePendingPoll();
    m_pendingPoll = line;
    if (m_pendingPoll->window.isEmpty())
        m_pendingPoll->window = TraceOrigin::current();
    m_polls = 1;
}

void CallTrace::writePendingPoll()
{
    if (!m_pendingPoll)
        return;
    TraceLine run = std::move(*m_pendingPoll);
    m_pendingPoll.reset();
    if (m_polls > 1)
        run.result += QStringLiteral(", polls=%1").arg(m_polls);
    append(run);
}

void CallTrace::append(const TraceLine &line)
{
    QByteArray bytes;
    if (line.window.isEmpty()) {
        TraceLine withWindow = line;
        withWindow.window = TraceOrigin::current();
        bytes = withWindow.toUtf8();
    } else {
        bytes = line.toUtf8();
    }
    qsizetype used = m_used.load(std::memory_order_relaxed);
    if (used + bytes.size() > BufferSize) {
        flushLocked();
        used = 0;
    }
    if (bytes.size() > BufferSize) {
        m_file.write(bytes);
        return;
    }
    std::memcpy(m_buffer.get() + used, bytes.constData(), size_t(bytes.size()));
    m_used.store(used + bytes.size(), std::memory_order_release);
}

void CallTrace::flush()
{
    const std::lock_guard lock(m_mutex);
    flushLocked();
}

void CallTrace::flushLocked()
{
    const qsizetype used = m_used.load(std::memory_order_relaxed);
    if (used == 0)
        return;
    // The crash handler leaves the buffer alone while it is being written,
    // so that no line reaches the file twice.
    m_writing.store(true, std::memory_order_release);
    m_file.write(m_buffer.get(), used);
    // The count is cleared before m_writing, or a signal in between would write these bytes again.
    m_used.store(0, std::memory_order_release);
    m_writing.store(false, std::memory_order_release);
}

void CallTrace::flushEverySecond()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, std::chrono::seconds(1));
        flushLocked();
    }
}

void CallTrace::writeOnCrash(int signal)
{
#ifdef Q_OS_UNIX
    // Only what a signal handler may do: one write of the whole lines
    // buffered so far, then the signal's previous handling.
    CallTrace *trace = crashTrace.exchange(nullptr);
    if (trace && !trace->m_writing.load(std::memory_order_acquire)) {
        const qsizetype used = trace->m_used.load(std::memory_order_acquire);
        qsizetype written = 0;
        while (written < used) {
            const ssize_t n = ::write(trace->m_descriptor, trace->m_buffer.get() + written, size_t(used - written));
            if (n <= 0)
                break;
            written += n;
        }
    }
    for (size_t i = 0; i < std::size(crashSignals); ++i) {
        if (crashSignals[i] == signal)
            sigaction(signal, &previousActions[i], nullptr);
    }
    // The signal is blocked while its own handler runs, so it takes effect under the restored
    // action once this returns.
    raise(signal);
#else
    Q_UNUSED(signal);
#endif
}

void CallTrace::installCrashHandlers()
{
#ifdef Q_OS_UNIX
    CallTrace *none = nullptr;
    // A second trace still writes its file but gets no crash handling.
    if (!crashTrace.compare_exchange_strong(none, this))
        return;
    struct sigaction action = {};
    action.sa_handler = &CallTrace::writeOnCrash;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(crashSignals); ++i)
        sigaction(crashSignals[i], &action, &previousActions[i]);
#endif
}

void CallTrace::removeCrashHandlers()
{
#ifdef Q_OS_UNIX
    CallTrace *self = this;
    if (!crashTrace.compare_exchange_strong(self, nullptr))
        return;
    for (size_t i = 0; i < std::size(crashSignals); ++i)
        sigaction(crashSignals[i], &previousActions[i], nullptr);
#endif
}

} // namespace automation
