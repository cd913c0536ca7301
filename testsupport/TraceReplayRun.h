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

// The difference lines of a run's output without their line numbers, which
// move with every change of what the windows read.
QStringList differencesWithoutLineNumbers(const TraceReplayRun &run);

// The differences listed in the file at path, one a line; with
// ZELTA_UPDATE_FIXTURES set the file is written from differences first.
QStringList listedDifferences(const QString &path, const QStringList &differences);

} // namespace testsupport
