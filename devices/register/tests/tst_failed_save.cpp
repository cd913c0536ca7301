// An operation whose save fails (a full disk, a read-only folder) changes
// nothing, in memory or on disk, prints nothing, and says in Russian what
// failed and where; a status read that shuts the drawer does not fail. A
// file read where it cannot be written is checked as any other.
//
// The operation runs in a child process. A small file system of the test's
// own is filled or remounted read-only where mounting is allowed; without
// mount rights a full disk is a limit on the size of the child's files,
// and a read-only folder one the child, run as another user, may not write.
#include "CashRegister.h"
#include "FailingFolder.h"
#include "SqliteDatabase.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace device;

namespace {

// The register as the child prints it.
QString stateLine(const CashRegister &reg)
{
    const QByteArray paper = QCryptographicHash::hash(reg.paperTape().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::asprintf("%.2f %d %d %zu %.2f %d %d %s", reg.checkTotal(), int(reg.checkState()), reg.checkNumber(),
                             reg.controlTape().size(), reg.cash(), int(reg.mode()), int(reg.drawerOpened()),
                             paper.constData());
}

} // namespace

class FailedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void failedOperationChangesNothing_data();
    void failedOperationChangesNothing();
    void tableWithoutItsChecksIsDamageInAReadOnlyFolder();
};

void FailedSaveTest::failedOperationChangesNothing_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<bool>("mounted");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("testRun");
    QTest::addColumn<bool>("printing");
    const auto add = [](const char *row, bool diskFull, const QString &operation, bool testRun, bool printing) {
        QTest::addRow("%s, %s", diskFull ? "full file system" : "read-only file system", row)
            << diskFull << true << operation << testRun << printing;
        QTest::addRow("%s, %s", diskFull ? "file size limit" : "folder of another user", row)
            << diskFull << false << operation << testRun << printing;
    };
    for (const char *operation : {"sale", "close", "print line", "X report", "feed", "barcode", "mode"}) {
        const bool printing = QByteArray(operation) != "mode";
        add(operation, false, QString::fromLatin1(operation), false, printing);
        add(operation, true, QString::fromLatin1(operation), false, printing);
    }
    // A test run saves only its paper; the copy it works on goes back all the same.
    add("test run, sale", false, QStringLiteral("sale"), true, true);
    add("test run, sale", true, QStringLiteral("sale"), true, true);
    add("check of 40 lines at once", true, QStringLiteral("group"), false, true);
    add("status shuts the drawer", false, QStringLiteral("shut drawer"), false, false);
    add("status shuts the drawer", true, QStringLiteral("shut drawer"), false, false);
}

void FailedSaveTest::failedOperationChangesNothing()
{
    QFETCH(bool, diskFull);
    QFETCH(bool, mounted);
    QFETCH(QString, operation);
    QFETCH(bool, testRun);
    QFETCH(bool, printing);
    FailingFolder folder(QStringLiteral("device"));
    const QString notHere
        = folder.prepare(diskFull ? FailingFolder::Failure::DiskFull : FailingFolder::Failure::ReadOnly,
                         mounted ? FailingFolder::Means::MountedFileSystem : FailingFolder::Means::ChildProcess);
    if (!notHere.isEmpty())
        QSKIP(qPrintable(notHere));
    const QString state = folder.path() + QStringLiteral("/r.state");
    {
        CashRegister reg(state);
        QVERIFY(reg.load().ok());
        if (operation == QLatin1String("X report") || operation == QLatin1String("mode")) {
            QVERIFY(reg.setMode(Mode::XReports, QStringLiteral("30")).ok());
        } else {
            QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
            if (operation != QLatin1String("group"))
                QVERIFY(reg.registration({3, 1, 1, 0, QStringLiteral("ЧАЙ")}).ok());
            if (operation == QLatin1String("shut drawer"))
                QVERIFY(reg.closeCheck(0, false).ok() && reg.drawerOpened());
        }
    }

    const FailingFolder::ChildResult child = folder.runChild(
        QStringLiteral(SAVE_CHILD), {state, operation, testRun ? QStringLiteral("test") : QStringLiteral("real")});
    QVERIFY2(child.ok, qPrintable(child.output));
    const QMap<QString, QString> &printed = child.printed;
    const QString text = printed.value(QStringLiteral("text"));
    QString after = printed.value(QStringLiteral("after"));
    const QString before = printed.value(QStringLiteral("before"));
    QVERIFY(!before.isEmpty());
    if (operation == QLatin1String("shut drawer")) {
        QCOMPARE(printed.value(QStringLiteral("code")).toInt(), int(Error::None));
        QCOMPARE(after.section(QLatin1Char(' '), 6, 6), QStringLiteral("0"));
        after = after.section(QLatin1Char(' '), 0, 5) + QStringLiteral(" 1 ") + after.section(QLatin1Char(' '), 7);
    } else {
        QCOMPARE(printed.value(QStringLiteral("code")).toInt(), int(Error::StateNotSaved));
        // A file past its size limit is a write the system refused.
        const QString reason = !diskFull ? QStringLiteral("только для чтения")
            : mounted                    ? QStringLiteral("нет места")
                                         : QStringLiteral("ошибка чтения или записи диска");
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("r.state")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("напечатанный документ")) == printing, qPrintable(text));
    }
    QCOMPARE(after, before);
    QCOMPARE(printed.value(QStringLiteral("group")), QStringLiteral("0"));

    // Nor on disk.
    folder.removeFiller();
    CashRegister stored(state);
    QVERIFY(stored.load().ok());
    if (testRun)
        stored.setTestMode(true);
    QCOMPARE(stateLine(stored), before);
}

void FailedSaveTest::tableWithoutItsChecksIsDamageInAReadOnlyFolder()
{
    FailingFolder folder(QStringLiteral("device"));
    const QString notHere = folder.prepare(FailingFolder::Failure::ReadOnly, FailingFolder::Means::ChildProcess);
    if (!notHere.isEmpty())
        QSKIP(qPrintable(notHere));
    const QString state = folder.path() + QStringLiteral("/r.state");
    {
        CashRegister reg(state);
        QVERIFY(reg.load().ok());
        QVERIFY(reg.setMode(Mode::Registration, QStringLiteral("30")).ok());
        QVERIFY(reg.registration({3, 1, 1, 0, QStringLiteral("ЧАЙ")}).ok());
        QVERIFY(reg.closeCheck(0, false).ok());
    }
    {
        SqliteDatabase db;
        QString error;
        QVERIFY2(db.open(state, &error), qPrintable(error));
        QVERIFY2(db.exec("ALTER TABLE control_tape DROP COLUMN crc", &error), qPrintable(error));
    }

    // Opened read-only, its tape is not read unchecked.
    const FailingFolder::ChildResult child
        = folder.runChild(QStringLiteral(SAVE_CHILD), {state, QStringLiteral("sale"), QStringLiteral("real")});
    QVERIFY2(!child.ok, qPrintable(child.output));
    const QString loaded = child.printed.value(QStringLiteral("load"));
    // Damage, which the folder keeps the register from setting aside.
    QVERIFY2(loaded.contains(QStringLiteral("повреждён и не может быть отложен")), qPrintable(child.output));
    QVERIFY(!child.printed.contains(QStringLiteral("before")));
    QVERIFY(QFile::exists(state));
}

QTEST_GUILESS_MAIN(FailedSaveTest)
#include "tst_failed_save.moc"
