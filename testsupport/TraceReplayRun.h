#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What trace-replay answered.
struct TraceReplayRun
{
    int status = -1; // -1 when it did not end by itself
    QStringList out; // its lines
    QString err;
};

// Runs trace-replay from the build's program folder (ZELTA_BIN_DIR) with
// arguments, in the test's private home, and waits for it.
TraceReplayRun runTraceReplay(const QStringList &arguments);

} // namespace testsupport
