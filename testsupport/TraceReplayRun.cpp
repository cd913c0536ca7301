#include "TraceReplayRun.h"

#include <QProcess>

namespace testsupport {

TraceReplayRun runTraceReplay(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/trace-replay"), arguments);
    TraceReplayRun result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace testsupport
