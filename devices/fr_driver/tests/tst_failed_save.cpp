// A call of the registrar whose save fails (a full disk, a read-only folder,
// a tape that refuses its lines) changes nothing: not the register, not the
// registrar's own modes and settings, not its tape, in memory or on disk;
// it answers 120 and says what failed and where.
//
// A call on a full disk or in a read-only folder runs in a child process.
// A small file system of the test's own is filled or remounted read-only
// where mounting is allowed; without mount rights a full disk is a limit on
// the size of the child's files, and a read-only folder one the child, run
// as another user, may not write.

#include "FailingFolder.h"
#include "FrModel.h"
#include "FrStateLine.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace frdriver;

namespace {

constexpr qint32 SystemAdministrator = 30;
constexpr qint32 Cashier = 1;

enum Call { Sale, CloseCheck, DailyReport };

} // namespace

class FailedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void failedCallChangesNothing_data();
    void failedCallChangesNothing();
    void refusedPrintingFailsTheCall_data();
    void refusedPrintingFailsTheCall();

private:
    // A shift with one check closed; for a check to close, a second one open.
    void prepare(FrModel &model, bool secondCheck);
    int run(FrModel &model, int call);
};

void FailedSaveTest::prepare(FrModel &model, bool secondCheck)
{
    QCOMPARE(model.connect(), code::Ok);
    QCOMPARE(model.sale(Cashier, {1, 10, 1, {0, 0, 0, 0}, QStringLiteral("ЧАЙ")}), code::Ok);
    Payment payment;
    payment.sums[0] = 10;
    QCOMPARE(model.closeCheck(Cashier, payment), code::Ok);
    if (secondCheck)
        QCOMPARE(model.sale(Cashier, {1, 5, 1, {0, 0, 0, 0}, QStringLiteral("САХАР")}), code::Ok);
}

int FailedSaveTest::run(FrModel &model, int call)
{
    switch (call) {
    case Sale: return model.sale(Cashier, {2, 3, 1, {0, 0, 0, 0}, QStringLiteral("СОЛЬ")});
    case CloseCheck: {
        Payment payment;
        payment.sums[0] = 5;
        return model.closeCheck(Cashier, payment);
    }
    default: return model.dailyReportWithCleaning(SystemAdministrator);
    }
}

void FailedSaveTest::failedCallChangesNothing_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<bool>("mounted");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("reason");
    for (const char *name : {"sale", "close check", "daily report", "settings", "factory reset"}) {
        const QString call = QString::fromLatin1(name);
        // The reset's copy of the old state is refused first: its folder cannot be made.
        const QString readOnly = call == QLatin1String("factory reset") ? QStringLiteral("не удалось создать папку")
                                                                        : QStringLiteral("только для чтения");
        QTest::addRow("read-only file system, %s", name) << false << true << call << readOnly;
        QTest::addRow("folder of another user, %s", name) << false << false << call << readOnly;
        QTest::addRow("full file system, %s", name) << true << true << call << QStringLiteral("нет места");
        // A file past its size limit is a write the system refused.
        QTest::addRow("file size limit, %s", name)
            << true << false << call << QStringLiteral("ошибка чтения или записи диска");
    }
}

void FailedSaveTest::failedCallChangesNothing()
{
    QFETCH(bool, diskFull);
    QFETCH(bool, mounted);
    QFETCH(QString, call);
    QFETCH(QString, reason);
    FailingFolder folder(QStringLiteral("mirel"));
    const QString notHere
        = folder.prepare(diskFull ? FailingFolder::Failure::DiskFull : FailingFolder::Failure::ReadOnly,
                         mounted ? FailingFolder::Means::MountedFileSystem : FailingFolder::Means::ChildProcess);
    if (!notHere.isEmpty())
        QSKIP(qPrintable(notHere));
    {
        FrModel model(folder.path());
        prepare(model, call == QLatin1String("close check"));
    }

    const FailingFolder::ChildResult child = folder.runChild(QStringLiteral(SAVE_CHILD), {folder.path(), call});
    QVERIFY2(child.ok, qPrintable(child.output));
    const QMap<QString, QString> &printed = child.printed;
    const QString before = printed.value(QStringLiteral("before"));
    QVERIFY(!before.isEmpty());
    QCOMPARE(printed.value(QStringLiteral("code")).toInt(), code::StateNotSaved);
    const QString description = printed.value(QStringLiteral("text"));
    QVERIFY2(description.startsWith(resultCodeDescription(code::StateNotSaved)), qPrintable(description));
    QVERIFY2(description.contains(reason), qPrintable(description));
    QVERIFY2(description.contains(QDir::toNativeSeparators(folder.path())), qPrintable(description));
    QCOMPARE(printed.value(QStringLiteral("after")), before);
    QCOMPARE(printed.value(QStringLiteral("beep")).toInt(), code::Ok);

    // Nor on disk.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("reset-*")}, QDir::Dirs), QStringList());
    folder.removeFiller();
    QCOMPARE(frStateLine(FrModel(folder.path())), before);
}

void FailedSaveTest::refusedPrintingFailsTheCall_data()
{
    QTest::addColumn<int>("call");
    QTest::newRow("sale") << int(Sale);
    QTest::newRow("close check") << int(CloseCheck);
    QTest::newRow("daily report") << int(DailyReport);
}

void FailedSaveTest::refusedPrintingFailsTheCall()
{
    QFETCH(int, call);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("mirel"));
    QVERIFY(QDir().mkpath(folder));
    FrModel model(folder);
    prepare(model, call == CloseCheck);
    const QString before = frStateLine(model);
    {
        device::SqliteDatabase db;
        QString error;
        QVERIFY2(db.open(model.registerStatePath(), &error), qPrintable(error));
        QVERIFY(db.exec("CREATE TRIGGER refused BEFORE INSERT ON driver_paper BEGIN SELECT RAISE(ABORT, 'refused'); "
                        "END",
                        &error));
    }
    QCOMPARE(run(model, call), code::StateNotSaved);
    const QString description = model.resultDescription(code::StateNotSaved);
    QVERIFY2(description.contains(QDir::toNativeSeparators(model.registerStatePath())), qPrintable(description));
    QCOMPARE(frStateLine(model), before);
    QCOMPARE(frStateLine(FrModel(folder)), before);
}

QTEST_GUILESS_MAIN(FailedSaveTest)
#include "tst_failed_save.moc"
