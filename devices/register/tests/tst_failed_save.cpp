// An operation whose save fails (a full disk, a read-only folder) changes
// nothing, in memory or on disk, prints nothing, and says in Russian what
// failed and where; a status read that shuts the drawer does not fail.
//
// The operation runs in a child process. A small file system of the test's
// own is filled or remounted read-only where mounting is allowed; without
// mount rights a full disk is a limit on the size of the child's files,
// and a read-only folder one the child, run as another user, may not write.
#include "CashRegister.h"
#include "SmallFileSystem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace device;

namespace {

const QStringList kOtherUser{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                             QStringLiteral("--clear-groups")};

// The register as the child prints it.
QString stateLine(const CashRegister &reg)
{
    const QByteArray paper = QCryptographicHash::hash(reg.paperTape().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::asprintf("%.2f %d %d %zu %.2f %d %d %s", reg.checkTotal(), int(reg.checkState()), reg.checkNumber(),
                             reg.controlTape().size(), reg.cash(), reg.mode(), int(reg.drawerOpened()),
                             paper.constData());
}

} // namespace

class FailedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedOperationChangesNothing_data();
    void failedOperationChangesNothing();

private:
    void makeReadOnly();

    QTemporaryDir m_dir;
    QString m_folder;
    SmallFileSystem m_fileSystem;
};

void FailedSaveTest::init()
{
    m_folder = m_dir.filePath(QStringLiteral("device"));
    QVERIFY(QDir().mkpath(m_folder));
}

void FailedSaveTest::cleanup()
{
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_fileSystem.unmount();
    QDir(m_folder).removeRecursively();
}

void FailedSaveTest::makeReadOnly()
{
    if (m_fileSystem.mounted()) {
        QVERIFY(m_fileSystem.remountReadOnly());
        return;
    }
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const QString &name : QDir(m_folder).entryList(QDir::Files))
        QVERIFY(QFile::setPermissions(m_folder + QLatin1Char('/') + name, readable));
    const QFile::Permissions enterable = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(m_folder, readable | enterable));
    // The other user reaches the folder through the test's own.
    QVERIFY(QFile::setPermissions(m_dir.path(), readable | enterable | QFile::WriteOwner));
}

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
    if (mounted && !m_fileSystem.mount(m_folder))
        QSKIP("a small file system cannot be mounted here");
    QString program = QStringLiteral(SAVE_CHILD);
    QStringList arguments;
    QString limit = QStringLiteral("none");
    if (diskFull) {
        limit = mounted ? QStringLiteral("fill") : QStringLiteral("fsize");
    } else if (!mounted && geteuid() == 0) {
        // The superuser writes into read-only folders: the child runs as another user.
        if (QProcess::execute(QStringLiteral("setpriv"), kOtherUser + QStringList{QStringLiteral("true")}) != 0)
            QSKIP("the superuser writes into read-only folders, and no process can be run as another user "
                  "here (setpriv)");
        arguments = kOtherUser + QStringList{program};
        program = QStringLiteral("setpriv");
    }
    const QString state = m_folder + QStringLiteral("/r.state");
    {
        CashRegister reg(state, {});
        QVERIFY(reg.load().ok());
        if (operation == QLatin1String("X report") || operation == QLatin1String("mode")) {
            QVERIFY(reg.setMode(2, QStringLiteral("30")).ok());
        } else {
            QVERIFY(reg.setMode(1, QStringLiteral("30")).ok());
            if (operation != QLatin1String("group"))
                QVERIFY(reg.registration({3, 1, 1, 0, QStringLiteral("ЧАЙ")}).ok());
            if (operation == QLatin1String("shut drawer"))
                QVERIFY(reg.closeCheck(0, false).ok() && reg.drawerOpened());
        }
    }
    // A folder that turns read-only under an open file still takes writes;
    // the register meets it when it starts.
    if (!diskFull)
        makeReadOnly();

    QProcess child;
    child.start(program,
                arguments << state << operation << (testRun ? QStringLiteral("test") : QStringLiteral("real"))
                          << limit);
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(child.exitCode() == 0, qPrintable(output + QString::fromUtf8(child.readAllStandardError())));
    QMap<QString, QString> printed;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        printed.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    const QString text = printed.value(QStringLiteral("text"));
    QString after = printed.value(QStringLiteral("after"));
    const QString before = printed.value(QStringLiteral("before"));
    QVERIFY(!before.isEmpty());
    if (operation == QLatin1String("shut drawer")) {
        QCOMPARE(printed.value(QStringLiteral("code")).toInt(), code::Ok);
        QCOMPARE(after.section(QLatin1Char(' '), 6, 6), QStringLiteral("0"));
        after = after.section(QLatin1Char(' '), 0, 5) + QStringLiteral(" 1 ") + after.section(QLatin1Char(' '), 7);
    } else {
        QCOMPARE(printed.value(QStringLiteral("code")).toInt(), code::StateNotSaved);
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
    QFile::remove(m_folder + QStringLiteral("/filler"));
    CashRegister stored(state, {});
    QVERIFY(stored.load().ok());
    if (testRun)
        stored.setTestMode(true);
    QCOMPARE(stateLine(stored), before);
}

QTEST_GUILESS_MAIN(FailedSaveTest)
#include "tst_failed_save.moc"
