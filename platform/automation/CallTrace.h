#pragma once

#include "AutomationExport.h"
#include "TraceLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace automation {

// What a call trace leaves out.
struct CallTraceOptions
{
    // Values of password members in the clear rather than as ***.
    bool secrets = false;
    // Only writes, calls and errors: reads that went well are left out.
    bool callsOnly = false;
};

// The file a program writes its call trace to. Lines are appended to a
// buffer of fixed size, so a trace of any length holds the same memory; the
// buffer goes to the file when it is full, at least once a second from a
// thread of its own, when the trace ends, and on a crash signal. Open a
// trace and hand it to TracingObject (or a tracing library interface);
// with no trace, nothing wraps the driver and a call costs what it did.
class AUTOMATION_EXPORT CallTrace
{
public:
    static constexpr qsizetype BufferSize = 64 * 1024;

    using Options = CallTraceOptions;

    // Appends to the file at path, starting with a header that names the
    // program and its version. See isOpen.
    CallTrace(const QString &path, const QString &program, const QString &version, Options options = {});
    ~CallTrace();
    CallTrace(const CallTrace &) = delete;
    CallTrace &operator=(const CallTrace &) = delete;

    bool isOpen() const;
    QString errorString() const;
    bool showsSecrets() const { return m_options.secrets; }

    // Nanoseconds since the trace began; where an access starts.
    qint64 elapsed() const { return m_clock.nsecsElapsed(); }
    // Any thread may write.
    void write(const TraceLine &line);
    // For a poll the program makes many times a second: a run of lines of
    // one member answering the same is written once, as its first line with
    // the number of polls after its result (", polls=97") and their whole
    // duration, when the answer changes, another line comes or the trace
    // ends.
    void writePoll(const TraceLine &line);
    void flush();

    // Runs access, times it and writes line once it is over: describe fills
    // in what the access answered (describe(line, result), or describe(line)
    // for an access that answers nothing). An error it raises is written as
    // the line's result and raised again for the program as it was.
    template <typename Access, typename Describe>
    auto traced(TraceLine line, Access &&access, Describe &&describe);
    // The same for a poll: see writePoll.
    template <typename Access, typename Describe>
    auto tracedPoll(TraceLine line, Access &&access, Describe &&describe);

private:
    template <typename Access, typename Describe>
    auto traced(TraceLine line, Access &&access, Describe &&describe, void (CallTrace::*writeLine)(const TraceLine &));
    void append(const TraceLine &line);
    void writePendingPoll();
    void flushLocked();
    void flushEverySecond();
    static void writeOnCrash(int signal);
    void installCrashHandlers();
    void removeCrashHandlers();

    const Options m_options;
    QElapsedTimer m_clock;
    QFile m_file;
    int m_descriptor = -1;

    std::mutex m_mutex;
    std::unique_ptr<char[]> m_buffer;
    // What the crash handler may write: bytes up to here are whole lines.
    std::atomic<qsizetype> m_used{0};
    std::atomic<bool> m_writing{false};

    // The run of polls not written yet.
    std::optional<TraceLine> m_pendingPoll;
    int m_polls = 0;

    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_flusher;
};

template <typename Access, typename Describe>
auto CallTrace::traced(TraceLine line, Access &&access, Describe &&describe)
{
    return traced(std::move(line), std::forward<Access>(access), std::forward<Describe>(describe), &CallTrace::write);
}

template <typename Access, typename Describe>
auto CallTrace::tracedPoll(TraceLine line, Access &&access, Describe &&describe)
{
    return traced(std::move(line), std::forward<Access>(access), std::forward<Describe>(describe),
                  &CallTrace::writePoll);
}

template <typename Access, typename Describe>
auto CallTrace::traced(TraceLine line, Access &&access, Describe &&describe,
                       void (CallTrace::*writeLine)(const TraceLine &))
{
    line.startNanoseconds = elapsed();
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Access>>) {
            access();
            line.durationNanoseconds = elapsed() - line.startNanoseconds;
            describe(line);
            (this->*writeLine)(line);
        } else {
            auto result = access();
            line.durationNanoseconds = elapsed() - line.startNanoseconds;
            describe(line, result);
            (this->*writeLine)(line);
            return result;
        }
    } catch (const std::exception &error) {
        line.durationNanoseconds = elapsed() - line.startNanoseconds;
        line.result = traceError(QString::fromUtf8(error.what()));
        write(line);
        throw;
    }
}

} // namespace automation
