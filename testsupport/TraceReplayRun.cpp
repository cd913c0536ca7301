/*
 * Runs trace-replay as a child process and brings its output into a form that can be compared with
 * a list kept in a file. Lines stripped of their numbers by one function have the form in which
 * another stores and reads that list.
 */
#include "TraceReplayRun.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

TraceReplayRun runTraceReplay(const QStringList &arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/trace-replay"), arguments);
    TraceReplayRun result;
    // Also false when the program could not be started; status then stays -1 and the output empty.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed child to end before its QProcess is destroyed.
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QStringList differencesWithoutLineNumbers(const TraceReplayRun &run)
{
    // "строка 12: x" becomes "x"; the anchor spares the same words later in a line.
    static const QRegularExpression number(QStringLiteral("^строка \\d+: "));
    QStringList differences;
    for (QString line : run.out) {
        line.remove(number);
        differences.append(line);
    }
    return differences;
}

QStringList listedDifferences(const QString &path, const QStringList &differences)
{
    // The list is read back below, so an updating run returns what it has just written.
    if (qEnvironmentVariableIsSet("ZELTA_UPDATE_FIXTURES")) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write((differences.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    QFile file(path);
    // An unreadable list yields one line with the path, so that it does not pass for an empty
    // list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no list of differences in %1)").arg(path)};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace testsupport
