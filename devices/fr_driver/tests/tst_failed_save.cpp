// A call of the registrar whose save fails (a full disk, a read-only folder,
// a tape that refuses its lines) changes nothing: not the register, not the
// registrar's own modes and settings, not its tape, in memory or on disk;
// it answers 120 and says what failed and where.

#include "FrModel.h"
#include "SmallFileSystem.h"
#include "SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

using namespace frdriver;

namespace {

constexpr qint32 SystemAdministrator = 30;
constexpr qint32 Cashier = 1;

enum Call { Sale, CloseCheck, DailyReport, Settings, FactoryReset };

// What a failed call must leave as it was.
struct Seen
{
    int mode = 0;
    int advancedMode = 0;
    int session = 0;
    bool enabled = true;
    int port = 0;
    QString tape;

    explicit Seen(const FrModel &model)
        : mode(model.mode())
        , advancedMode(model.advancedMode())
        , session(model.sessionNumber())
        , enabled(model.settings().enabled)
        , port(model.settings().portNumber)
        , tape(model.tapeText())
    {
    }

    bool operator==(const Seen &o) const
    {
        return mode == o.mode && advancedMode == o.advancedMode && session == o.session && enabled == o.enabled
            && port == o.port && tape == o.tape;
    }
};

} // namespace

class FailedSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedCallChangesNothing_data();
    void failedCallChangesNothing();
    void refusedPrintingFailsTheCall_data();
    void refusedPrintingFailsTheCall();

private:
    void makeReadOnly();
    void fillDisk();
    // A shift with one check closed; for a check to close, a second one open.
    void prepare(FrModel &model, int call);
    int run(FrModel &model, int call);

    QTemporaryDir m_dir;
    QString m_folder;
    SmallFileSystem m_fileSystem;
};

void FailedSaveTest::init()
{
    m_folder = m_dir.filePath(QStringLiteral("mirel"));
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

void FailedSaveTest::prepare(FrModel &model, int call)
{
    QCOMPARE(model.connect(), code::Ok);
    QCOMPARE(model.sale(Cashier, {1, 10, 1, {0, 0, 0, 0}, QStringLiteral("ЧАЙ")}), code::Ok);
    Payment payment;
    payment.sums[0] = 10;
    QCOMPARE(model.closeCheck(Cashier, payment), code::Ok);
    if (call == CloseCheck)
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
    case DailyReport: return model.dailyReportWithCleaning(SystemAdministrator);
    case FactoryReset: {
        QString kept;
        return model.panelFactoryReset(&kept);
    }
    default: {
        // Switched off on another port, with a paper break to come.
        DeviceSettings settings = model.settings();
        settings.enabled = false;
        settings.portNumber = 9;
        settings.paperBreakOnNextDocument = true;
        return model.applySettings(settings);
    }
    }
}

void FailedSaveTest::failedCallChangesNothing_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("call");
    const char *names[] = {"sale", "close check", "daily report", "settings", "factory reset"};
    for (int call = Sale; call <= FactoryReset; ++call) {
        // The reset's copy of the old state is refused first: its folder cannot be made.
        QTest::addRow("read-only, %s", names[call])
            << false
            << (call == FactoryReset ? QStringLiteral("не удалось создать папку") : QStringLiteral("только для чтения"))
            << call;
        QTest::addRow("disk full, %s", names[call]) << true << QStringLiteral("нет места") << call;
    }
}

void FailedSaveTest::failedCallChangesNothing()
{
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);
    QFETCH(int, call);
    const bool mounted = m_fileSystem.mount(m_folder);
    if (diskFull && !mounted)
        QSKIP("a small file system cannot be made here (needs mount rights)");
    if (!diskFull && !mounted && geteuid() == 0)
        QSKIP("the superuser writes into read-only folders, and no file system can be mounted here");
    auto model = std::make_unique<FrModel>(m_folder);
    prepare(*model, call);
    if (!diskFull) {
        // The registrar meets the read-only folder when it starts.
        model.reset();
        makeReadOnly();
        model = std::make_unique<FrModel>(m_folder);
        QCOMPARE(model->connect(), code::Ok);
    }
    const Seen before(*model);
    if (diskFull)
        fillDisk();

    QCOMPARE(run(*model, call), code::StateNotSaved);
    const QString description = model->resultDescription(code::StateNotSaved);
    QVERIFY2(description.startsWith(resultCodeDescription(code::StateNotSaved)), qPrintable(description));
    QVERIFY2(description.contains(reason), qPrintable(description));
    QVERIFY2(description.contains(QDir::toNativeSeparators(m_folder)), qPrintable(description));
    QVERIFY(Seen(*model) == before);
    QCOMPARE(QDir(m_folder).entryList({QStringLiteral("reset-*")}, QDir::Dirs), QStringList());
    // Still switched on and connected as before.
    QCOMPARE(model->beep(), code::Ok);
    model.reset();
    QVERIFY(Seen(FrModel(m_folder)) == before);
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
    FrModel model(m_folder);
    prepare(model, call);
    const Seen before(model);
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
    QVERIFY(Seen(model) == before);
    QVERIFY(Seen(FrModel(m_folder)) == before);
}

QTEST_GUILESS_MAIN(FailedSaveTest)
#include "tst_failed_save.moc"
