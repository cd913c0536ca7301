// Opens a call trace, writes three lines and dies by the signal named:
// what a program that crashes with a trace open leaves behind.
//   trace_crash_writer FILE SEGV|ABRT|TERM
#include "automation/CallTrace.h"

#include <QString>

#include <csignal>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 1;
    automation::CallTrace trace(QString::fromLocal8Bit(argv[1]), QStringLiteral("Crasher"), QStringLiteral("1.0"));
    if (!trace.isOpen())
        return 1;
    for (const char *name : {"ResultCode", "Mode", "Beep"}) {
        automation::TraceLine line;
        line.name = QString::fromLatin1(name);
        trace.write(line);
    }
    const QString signalName = QString::fromLatin1(argv[2]);
    // Raised rather than caused: a store through a null pointer is stopped by
    // the undefined-behaviour sanitizer before any signal.
    if (signalName == QLatin1String("SEGV"))
        std::raise(SIGSEGV);
    std::raise(signalName == QLatin1String("ABRT") ? SIGABRT : SIGTERM);
    return 0;
}
