#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QThread>

// A child that confirms an operation a line at a time, killed at a random
// moment: at once, or after a few confirmed operations, at any point of the
// next one.
struct KilledChild
{
    bool started = false;
    // False when it ended by itself before the kill.
    bool runningAtKill = false;
    bool endedByKill = false;
    // The lines it printed, each an operation it confirmed.
    QByteArray output;
};

inline KilledChild killAtRandom(const QString &program, const QStringList &arguments, QRandomGenerator &random)
{
    KilledChild result;
    QProcess child;
    child.start(program, arguments);
    result.started = child.waitForStarted();
    if (!result.started)
        return result;
    const int lines = int(random.bounded(6));
    while (result.output.count('\n') < lines && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        result.output += child.readAllStandardOutput();
    }
    QThread::usleep(random.bounded(3000));
    result.runningAtKill = child.state() == QProcess::Running;
    child.kill();
    result.endedByKill = child.waitForFinished();
    result.output += child.readAllStandardOutput();
    return result;
}
