// A register killed at any moment of its writes keeps every sale it
// confirmed, its counters, control tape and paper agree, and the next start
// leaves nothing beside the database and its journal. The suite runs a few
// rounds; for many, run (from the build folder):
//   ZELTA_KILL_ROUNDS=1000 bin/register_kill_during_writes
#include "CashRegister.h"
#include "KilledChild.h"
#include "PaperTape.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace device;

class KillDuringWritesTest : public QObject
{
    Q_OBJECT

private slots:
    void confirmedSalesSurviveKills();
};

void KillDuringWritesTest::confirmedSalesSurviveKills()
{
    const int rounds
        = qEnvironmentVariableIsSet("ZELTA_KILL_ROUNDS") ? qEnvironmentVariableIntValue("ZELTA_KILL_ROUNDS") : 12;
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("r.state"));
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    double confirmed = 0;
    for (int round = 0; round < rounds; ++round) {
        // Some rounds die at once, some after a few sales, at any moment of one.
        const KilledChild child = killAtRandom(QStringLiteral(SALE_LOOP), {state}, random);
        QVERIFY(child.started);
        QVERIFY(child.runningAtKill);
        QVERIFY(child.endedByKill);
        for (const QByteArray &line : child.output.split('\n'))
            if (!line.isEmpty())
                confirmed = line.toDouble();

        {
            SqliteDatabase db;
            QString error;
            QVERIFY2(db.open(state, &error), qPrintable(error));
            SqliteStatement check(db, "PRAGMA integrity_check");
            QCOMPARE(check.step(), SqliteStatement::Row);
            QCOMPARE(check.text(0), QStringLiteral("ok"));
        }
        CashRegister reg(state);
        QVERIFY(reg.load().ok());
        // Every confirmed sale is kept; at most the one under way when killed
        // was stored without being told.
        QVERIFY2(
            reg.cash() >= confirmed && reg.cash() <= confirmed + 1,
            qPrintable(QStringLiteral("round %1: cash %2, confirmed %3").arg(round).arg(reg.cash()).arg(confirmed)));
        // The counters and the tape are of the same moment.
        double closed = 0;
        int open = 0;
        for (const TapeRecord &r : reg.controlTape()) {
            if (r.type == tx::SaleClosed)
                closed += r.summ;
            open = r.type == tx::Sale ? open + 1 : r.type == tx::Payment ? open : 0;
        }
        QCOMPARE(closed, reg.cash());
        QCOMPARE(reg.checkState(), open > 0 ? CheckKind::Sale : CheckKind::None);
        confirmed = reg.cash();

        // Each check's receipt is printed once, and closed on the paper
        // exactly when it is closed on the tape.
        QMap<int, int> closedOnTape;
        for (const TapeRecord &r : reg.controlTape())
            if (r.type == tx::SaleClosed)
                ++closedOnTape[r.checkNumber];
        QMap<int, int> headers, closedOnPaper;
        int check = 0;
        const PaperTape roll(state);
        for (const QString &line : roll.lines(0, roll.lineCount())) {
            if (line.startsWith(QStringLiteral("ЧЕК ")) && line.endsWith(QStringLiteral("ПРОДАЖА"))) {
                check = line.section(QLatin1Char(' '), 1, 1).toInt();
                ++headers[check];
            } else if (line.startsWith(QStringLiteral("ИТОГ"))) {
                ++closedOnPaper[check];
            }
        }
        QCOMPARE(closedOnPaper, closedOnTape);
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            QVERIFY2(
                it.value() == 1,
                qPrintable(
                    QStringLiteral("round %1: check %2 printed %3 times").arg(round).arg(it.key()).arg(it.value())));
        QCOMPARE(headers.size(), reg.checkNumber());
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({QStringLiteral("r.state"), QStringLiteral("r.state-shm"), QStringLiteral("r.state-wal")}));
    }
}

QTEST_GUILESS_MAIN(KillDuringWritesTest)
#include "tst_kill_during_writes.moc"
