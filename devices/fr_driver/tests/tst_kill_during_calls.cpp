// A registrar killed at any moment of its calls keeps the register and its
// tape of the same moment: every check the register closed is on the tape,
// and no check is on the tape that the register did not close. The suite
// runs a few rounds; for many, run (from the build folder):
//   ZELTA_KILL_ROUNDS=500 bin/fr_driver_kill_during_calls
#include "CashRegister.h"
#include "KilledChild.h"
#include "PaperTape.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class KillDuringCallsTest : public QObject
{
    Q_OBJECT

private slots:
    void registerAndTapeAgreeAfterKills();
};

void KillDuringCallsTest::registerAndTapeAgreeAfterKills()
{
    const int rounds
        = qEnvironmentVariableIsSet("ZELTA_KILL_ROUNDS") ? qEnvironmentVariableIntValue("ZELTA_KILL_ROUNDS") : 10;
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("register.state"));
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    int confirmed = 0;
    for (int round = 0; round < rounds; ++round) {
        // Some rounds die at once, some after a few checks, at any moment of one.
        const KilledChild child = killAtRandom(QStringLiteral(SALE_LOOP), {dir.path()}, random);
        QVERIFY(child.started);
        QVERIFY(child.runningAtKill);
        QVERIFY(child.endedByKill);
        confirmed += int(child.output.count('\n'));

        device::CashRegister reg(state);
        QVERIFY(reg.load().ok());
        // Read the tape as printed: a check's lines, closed by its total or
        // cancelled by the registrar's key.
        int closed = 0;
        int open = 0;
        const QStringList tape = device::PaperTape(state, device::PaperTape::Roll::Driver).contents().split('\n');
        for (const QString &line : tape) {
            if (line.startsWith(QStringLiteral("ОТДЕЛ ")))
                ++open;
            else if (line.startsWith(QStringLiteral("ИТОГ =")))
                closed += std::exchange(open, 0);
            else if (line == QStringLiteral("ЧЕК АННУЛИРОВАН"))
                open = 0;
        }
        const QString where = QStringLiteral("round %1: cash %2, checks on the tape %3, line open %4, confirmed %5")
                                  .arg(round)
                                  .arg(reg.cash())
                                  .arg(closed)
                                  .arg(open)
                                  .arg(confirmed);
        QVERIFY2(reg.cash() == closed, qPrintable(where));
        QVERIFY2(reg.checkTotal() == open, qPrintable(where));
        // Every confirmed check is kept; at most the one under way when
        // killed was stored without being told.
        QVERIFY2(closed >= confirmed && closed <= confirmed + 1, qPrintable(where));
        confirmed = closed;
    }
}

QTEST_GUILESS_MAIN(KillDuringCallsTest)
#include "tst_kill_during_calls.moc"
