// An operation whose save fails (a full disk, a read-only folder) changes
// nothing, in memory or on disk, prints nothing, and says in Russian what
// failed and where.
#include "CashRegister.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <unistd.h>

using namespace device;

class FailedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedOperationChangesNothing_data();
    void failedOperationChangesNothing();
    void failedGroupChangesNothing();

private:
    // A small file system of the test's own; false where it cannot be made.
    bool mountSmallFileSystem();
    void makeReadOnly();
    void fillDisk();

    QTemporaryDir m_dir;
    QString m_folder;
    bool m_mounted = false;
};

void FailedSaveTest::init()
{
    m_folder = m_dir.filePath(QStringLiteral("device"));
    QVERIFY(QDir().mkpath(m_folder));
    m_mounted = false;
}

void FailedSaveTest::cleanup()
{
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    QDir(m_folder).removeRecursively();
}

bool FailedSaveTest::mountSmallFileSystem()
{
    if (geteuid() != 0)
        return false;
    m_mounted = QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=2m"), QStringLiteral("tmpfs"), m_folder})
        == 0;
    return m_mounted;
}

void FailedSaveTest::makeReadOnly()
{
    if (m_mounted) {
        QCOMPARE(
            QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}),
            0);
        return;
    }
    for (const QString &name : QDir(m_folder).entryList(QDir::Files))
        QVERIFY(QFile::setPermissions(m_folder + QLatin1Char('/') + name, QFile::ReadOwner));
    QVERIFY(QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner));
}

void FailedSaveTest::fillDisk()
{
    QFile filler(m_folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) { }
}

void FailedSaveTest::failedOperationChangesNothing_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("operation");
    const QStringList operations{QStringLiteral("sale"),     QStringLiteral("close"), QStringLiteral("print line"),
                                 QStringLiteral("X report"), QStringLiteral("feed"),  QStringLiteral("barcode")};
    for (int i = 0; i < operations.size(); ++i) {
        QTest::addRow("read-only, %s", qPrintable(operations[i])) << false << QStringLiteral("только для чтения") << i;
        QTest::addRow("disk full, %s", qPrintable(operations[i])) << true << QStringLiteral("нет места") << i;
    }
}

void FailedSaveTest::failedOperationChangesNothing()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    QFETCH(int, operation);
    const bool mounted = mountSmallFileSystem();
    if (diskFull && !mounted)
        QSKIP("a small file system cannot be made here (needs mount rights)");
    if (!diskFull && !mounted && geteuid() == 0)
        QSKIP("the superuser writes into read-only folders, and no file system can be mounted here");
    const QString state = m_folder + QStringLiteral("/r.state");
    {
        CashRegister reg(state, {});
        QVERIFY(reg.load().ok());
        // The X report is read in its own mode; everything else prints into an open check.
        if (operation == 3) {
            QVERIFY(reg.setMode(2, QStringLiteral("30")).ok());
        } else {
            QVERIFY(reg.setMode(1, QStringLiteral("30")).ok());
            QVERIFY(reg.registration({3, 1, 1, 0, QStringLiteral("ЧАЙ")}).ok());
        }
    }
    // A folder that turns read-only under an open file still takes writes;
    // the register meets it when it starts.
    if (!diskFull)
        makeReadOnly();
    CashRegister reg(state, {});
    const Outcome loaded = reg.load();
    QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
    const double total = reg.checkTotal();
    const CheckKind check = reg.checkState();
    const int checkNumber = reg.checkNumber();
    const size_t tape = reg.controlTape().size();
    const QString paper = reg.paperTape();
    if (diskFull)
        fillDisk();

    const std::function<Outcome()> operations[] = {
        [&] {
            return reg.registration({2, 1, 1, 0, QStringLiteral("САХАР")});
        },
        [&] { return reg.closeCheck(0, false); },
        [&] { return reg.printLine(QStringLiteral("СТРОКА")); },
        [&] { return reg.report(2, {}); },
        [&] { return reg.feed(3); },
        [&] { return reg.printBarcode(QStringLiteral("460123456789"), true); },
    };
    const Outcome outcome = operations[operation]();
    QCOMPARE(outcome.code, code::StateNotSaved);
    QVERIFY2(outcome.text().contains(reason), qPrintable(outcome.text()));
    QVERIFY2(outcome.text().contains(QStringLiteral("r.state")), qPrintable(outcome.text()));
    QCOMPARE(reg.checkTotal(), total);
    QCOMPARE(reg.checkState(), check);
    QCOMPARE(reg.checkNumber(), checkNumber);
    QCOMPARE(reg.controlTape().size(), tape);
    QCOMPARE(reg.paperTape(), paper);
    QCOMPARE(reg.cash(), 0.0);
}

void FailedSaveTest::failedGroupChangesNothing()
{
    if (!mountSmallFileSystem())
        QSKIP("a small file system cannot be made here (needs mount rights)");
    const QString state = m_folder + QStringLiteral("/r.state");
    CashRegister reg(state, {});
    QVERIFY(reg.load().ok());
    QVERIFY(reg.setMode(1, QStringLiteral("30")).ok());
    const QString paper = reg.paperTape();
    reg.beginGroup();
    for (int line = 0; line < 40; ++line)
        QVERIFY(reg.registration({1, 1, 1, 0, QStringLiteral("ТОВАР")}).ok());
    QVERIFY(reg.closeCheck(0, false).ok());
    fillDisk();
    const Outcome outcome = reg.commitGroup();
    QCOMPARE(outcome.code, code::StateNotSaved);
    QVERIFY2(outcome.text().contains(QStringLiteral("нет места")), qPrintable(outcome.text()));
    QCOMPARE(reg.cash(), 0.0);
    QCOMPARE(reg.checkState(), CheckKind::None);
    QCOMPARE(reg.checkNumber(), 0);
    QCOMPARE(reg.paperTape(), paper);
    QVERIFY(!reg.groupOpen());
}

QTEST_GUILESS_MAIN(FailedSaveTest)
#include "tst_failed_save.moc"
