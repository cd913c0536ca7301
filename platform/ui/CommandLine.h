#pragma once

#include "automation/CallTrace.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTextStream;

namespace ui {

// What a program tells about itself on its command line.
struct ProgramInfo
{
    QString name; // the executable's name
    QString version;
    QString description; // one line of --help
    QString traceTarget; // what the trace records accesses to, e.g. "к драйверу"
};

// The command line of a program and the environment variable ZELTA_TRACE:
// --help, --version, --trace FILE, --trace-secrets, --trace-calls. Read before the application object
// exists, so that --help and --version work without a display and a wrong
// option opens no window.
class CommandLine
{
public:
    // What the arguments ask for.
    struct Request
    {
        // The status to end with at once: 0 after --help or --version,
        // 2 after a wrong option or a missing value.
        std::optional<int> exitStatus;
        // Empty when tracing is off.
        QString traceFile;
        automation::CallTrace::Options traceOptions;
    };

    // Reads argv and the environment; opens the trace asked for.
    CommandLine(int argc, char **argv, const ProgramInfo &program);
    ~CommandLine();

    // Set when the program is to end at once: see Request, and 1 when the
    // trace file cannot be opened.
    std::optional<int> exitStatus() const { return m_exitStatus; }
    // The open trace, null when tracing is off.
    automation::CallTrace *trace() const { return m_trace.get(); }

    // arguments with the program name first; traceVariable is the value of
    // ZELTA_TRACE. Help and version go to out, an error and the usage to
    // err, in the language of the translations installed.
    static Request read(const QStringList &arguments, const QString &traceVariable, const ProgramInfo &program,
                        QTextStream &out, QTextStream &err);

private:
    std::optional<int> m_exitStatus;
    std::unique_ptr<automation::CallTrace> m_trace;
};

} // namespace ui
