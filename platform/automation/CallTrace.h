#pragma once

#include "AutomationExport.h"
#include "TraceLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace automation {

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

    // Appends to the file at path, starting with a header that names the
    // program and its version. See isOpen.
    CallTrace(const QString &path, const QString &program, const QString &version);
    ~CallTrace();
    CallTrace(const CallTrace &) = delete;
    CallTrace &operator=(const CallTrace &) = delete;

    bool isOpen() const;
    QString errorString() const;

    // Nanoseconds since the trace began; where an access starts.
    qint64 elapsed() const { return m_clock.nsecsElapsed(); }
    // Any thread may write.
    void write(const TraceLine &line);
    void flush();

private:
    void flushLocked();
    void flushEverySecond();
    static void writeOnCrash(int signal);
    void installCrashHandlers();
    void removeCrashHandlers();

    QElapsedTimer m_clock;
    QFile m_file;
    int m_descriptor = -1;

    std::mutex m_mutex;
    std::unique_ptr<char[]> m_buffer;
    // What the crash handler may write: bytes up to here are whole lines.
    std::atomic<qsizetype> m_used{0};
    std::atomic<bool> m_writing{false};

    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_flusher;
};

} // namespace automation
