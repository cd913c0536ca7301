// Replay of call traces of growing length against the KKM driver stand-in,
// timed beside the same accesses made directly, in one process, with the
// memory the replay holds. Built, not run by the tests:
//   build/bin/trace_replay_benchmark [LINES...]   (10000 100000 1000000 by default)
// Each length: a bench-like run (writes of the check fields, reads of the
// window's properties, a call with what the driver said) recorded into a
// trace, then the same run made directly and the trace replayed, taken in
// turn three times; the medians, the ratio, and the resident memory before
// and after the replay.
#include "Replay.h"

#include "BenchmarkSupport.h"

#include "automation/CallTrace.h"
#include "automation/ObjectFactory.h"
#include "automation/TracingObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int Rounds = 3;
// One round of the run: what a bench window asks of the driver.
constexpr int AccessesPerRound = 10;

void run(automation::AutomationObject &kkm, qint64 accesses)
{
    for (qint64 i = 0; i < accesses / AccessesPerRound; ++i) {
        kkm.setProperty(QStringLiteral("Price"), 43.2);
        kkm.setProperty(QStringLiteral("Quantity"), 2.0);
        kkm.setProperty(QStringLiteral("Name"), QStringLiteral("ЧИПСЫ БЕКОН"));
        kkm.property(QStringLiteral("Price"));
        kkm.property(QStringLiteral("Quantity"));
        kkm.property(QStringLiteral("Name"));
        kkm.property(QStringLiteral("Department"));
        kkm.property(QStringLiteral("Summ"));
        kkm.property(QStringLiteral("ResultCode"));
        kkm.call(QStringLiteral("Beep"));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    BenchmarkDriver driver;
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    if (!driver.create())
        return 1;
    driver.release();
    std::vector<qint64> lengths;
    for (const QString &argument : application.arguments().mid(1))
        lengths.push_back(argument.toLongLong());
    if (lengths.empty())
        lengths = {10000, 100000, 1000000};

    QTemporaryDir folder;
    out << "lines\tdirect/s\treplay/s\treplay/direct\tRSS before kB\tRSS after kB\tpeak kB\n";
    for (const qint64 length : lengths) {
        const QString path = folder.filePath(QStringLiteral("%1.trace").arg(length));
        {
            automation::CallTrace trace(path, QStringLiteral("Zelta_T"), QStringLiteral("1.0.0.0"));
            automation::TracingObject traced(automation::createObject(QStringLiteral("AddIn.Zelta45")), trace);
            run(traced, length);
        }
        std::vector<double> direct;
        std::vector<double> replayed;
        qint64 before = 0;
        qint64 after = 0;
        for (int round = 0; round < Rounds; ++round) {
            {
                const std::unique_ptr<automation::AutomationObject> kkm
                    = automation::createObject(QStringLiteral("AddIn.Zelta45"));
                QElapsedTimer timer;
                timer.start();
                run(*kkm, length);
                direct.push_back(double(length) * 1e9 / double(timer.nsecsElapsed()));
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            QString discarded;
            QTextStream differences(&discarded);
            Replay replay({}, &automation::createObject, differences);
            before = processKilobytes("VmRSS:");
            QElapsedTimer timer;
            timer.start();
            QTextStream err(stderr);
            if (replay.run(file, path, err) != Replay::Same) {
                out << "the replay differed:\n" << discarded;
                return 1;
            }
            replayed.push_back(double(replay.summary().accesses) * 1e9 / double(timer.nsecsElapsed()));
            after = processKilobytes("VmRSS:");
        }
        const double directRate = median(direct);
        const double replayRate = median(replayed);
        out << length << '\t' << qRound64(directRate) << '\t' << qRound64(replayRate) << '\t'
            << QString::number(replayRate / directRate, 'f', 2) << '\t' << before << '\t' << after << '\t'
            << processKilobytes("VmHWM:") << '\n';
        out.flush();
        QFile::remove(path);
    }
    return 0;
}
