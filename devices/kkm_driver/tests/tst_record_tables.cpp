// The register's goods and orders tables through the KKM driver: the
// capacity of each model, record numbers past it, report ranges, and the
// batch of BeginAdd, SetRecord and EndAdd for every record type.
#include "FakeDriverDialogs.h"
#include "KkmDriver.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A driver over its own folder; a second one over the same folder is the
// program started again.
class Kkm
{
public:
    explicit Kkm(const QString &folder)
        : driver(folder, std::make_unique<FakeDriverDialogs>())
    {
    }

    void set(const QString &name, const QVariant &value) { driver.setProperty(name, value); }
    int call(const QString &name) { return driver.call(name).toInt(); }
    int code() { return driver.property(QStringLiteral("ResultCode")).toInt(); }
    QString badParam() { return driver.property(QStringLiteral("BadParamDescription")).toString(); }

    void setModel(int model)
    {
        kkm::DeviceSettings settings = driver.currentDevice();
        settings.model = model;
        QVERIFY(driver.updateCurrentDevice(settings).ok());
    }

    int setMode(int mode)
    {
        set(QStringLiteral("Mode"), mode);
        set(QStringLiteral("Password"), QStringLiteral("30"));
        return call(QStringLiteral("SetMode"));
    }

    // Puts record number n of the type (0 goods, 1 orders, 2 route fares)
    // into the driver's properties.
    void hold(int recordType, int n)
    {
        set(QStringLiteral("RecordType"), recordType);
        switch (recordType) {
        case 0:
            set(QStringLiteral("PLUNumber"), n);
            set(QStringLiteral("Name"), QStringLiteral("ТОВАР %1").arg(n));
            break;
        case 1:
            set(QStringLiteral("OrderNumber"), n);
            set(QStringLiteral("Year"), 2026);
            break;
        default:
            set(QStringLiteral("RouteNumber"), 4);
            set(QStringLiteral("FirstZone"), n);
            set(QStringLiteral("LastZone"), n);
            break;
        }
        set(QStringLiteral("Price"), 10.0 * n);
    }

    int store(int recordType, int n)
    {
        hold(recordType, n);
        return call(QStringLiteral("SetRecord"));
    }

    // The numbers of the records a report of that type walks; route fares
    // count when they have a price.
    QList<int> stored(int recordType)
    {
        static const char *const numbers[] = {"PLUNumber", "OrderNumber", "FirstZone"};
        QList<int> found;
        set(QStringLiteral("ReportType"), 16 + recordType);
        set(QStringLiteral("RouteNumber"), 4);
        set(QStringLiteral("RateType"), 0);
        if (call(QStringLiteral("BeginReport")) != 0)
            return {-1};
        while (call(QStringLiteral("GetRecord")) == 0)
            if (recordType != 2 || driver.property(QStringLiteral("Price")).toDouble() > 0)
                found << driver.property(QString::fromLatin1(numbers[recordType])).toInt();
        call(QStringLiteral("EndReport"));
        return found;
    }

    kkm::KkmDriver driver;
};

} // namespace

class RecordTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void capacityPerModel_data();
    void capacityPerModel();
    void recordsPastCapacityAreOutOfReach();
    void reportWalksRangeInNumberOrder();
    void batchAppliedWholeAtEndAddOnly_data();
    void batchAppliedWholeAtEndAddOnly();
    void refusedRecordStaysOutOfBatch();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void RecordTablesTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void RecordTablesTest::capacityPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("orders");

    QTest::newRow("0 small portable") << 0 << 500 << 100;
    QTest::newRow("4 small portable") << 4 << 500 << 100;
    QTest::newRow("12 fiscal registrar") << 12 << 1000 << 300;
    QTest::newRow("2 fiscal registrar") << 2 << 1000 << 300;
    QTest::newRow("14 POS") << 14 << 9999 << 999;
    QTest::newRow("7 other") << 7 << 3000 << 500;
}

// The last number of each table is stored; the next one, where the driver
// takes it, is refused with its code and its property named, for writing
// and for reading.
void RecordTablesTest::capacityPerModel()
{
    QFETCH(int, model);
    QFETCH(int, goods);
    QFETCH(int, orders);
    Kkm kkm(m_folder->path());
    kkm.setModel(model);
    QCOMPARE(kkm.setMode(4), 0);

    QCOMPARE(kkm.store(0, goods), 0);
    QCOMPARE(kkm.store(1, orders), 0);
    QCOMPARE(kkm.stored(0), QList<int>{goods});
    QCOMPARE(kkm.stored(1), QList<int>{orders});
    const QList<std::pair<int, int>> pastTables{{0, goods + 1}, {1, orders + 1}};
    for (const auto &[recordType, number] : pastTables) {
        const QString property = recordType == 0 ? QStringLiteral("PLUNumber") : QStringLiteral("OrderNumber");
        kkm.hold(recordType, 1);
        kkm.set(property, number);
        if (kkm.code() != 0)
            continue; // past what the driver takes for any model
        QCOMPARE(kkm.call(QStringLiteral("SetRecord")), -2);
        QCOMPARE(kkm.badParam(), property);
        kkm.set(QStringLiteral("ReportType"), 16 + recordType);
        QCOMPARE(kkm.call(QStringLiteral("GetRecord")), -2);
        QCOMPARE(kkm.badParam(), property);
        kkm.set(QStringLiteral("FirstRecord"), number);
        QCOMPARE(kkm.call(QStringLiteral("BeginReport")), -2);
        QCOMPARE(kkm.badParam(), QStringLiteral("FirstRecord"));
        kkm.set(QStringLiteral("FirstRecord"), 1);
    }
}

// Records kept under a model with larger tables stay saved, out of reach
// of a smaller model, also for a sale by goods code, and come back with
// the larger model.
void RecordTablesTest::recordsPastCapacityAreOutOfReach()
{
    Kkm kkm(m_folder->path());
    kkm.setModel(14);
    QCOMPARE(kkm.setMode(4), 0);
    QCOMPARE(kkm.store(0, 3), 0);
    QCOMPARE(kkm.store(0, 2000), 0);
    kkm.set(QStringLiteral("ValuePurpose"), 5); // sales by goods code
    kkm.set(QStringLiteral("Value"), 1);
    QCOMPARE(kkm.call(QStringLiteral("SetValue")), 0);

    kkm.setModel(12);
    QCOMPARE(kkm.stored(0), QList<int>{3});
    QCOMPARE(kkm.setMode(1), 0);
    kkm.set(QStringLiteral("PLUNumber"), 2000);
    kkm.set(QStringLiteral("Quantity"), 1.0);
    QCOMPARE(kkm.call(QStringLiteral("Registration")), -18);

    kkm.setModel(14);
    QCOMPARE(kkm.stored(0), (QList<int>{3, 2000}));
}

void RecordTablesTest::reportWalksRangeInNumberOrder()
{
    Kkm kkm(m_folder->path());
    QCOMPARE(kkm.setMode(4), 0);
    for (const int n : {300, 7, 150, 1, 42})
        QCOMPARE(kkm.store(1, n), 0);

    QCOMPARE(kkm.stored(1), (QList<int>{1, 7, 42, 150, 300}));
    kkm.set(QStringLiteral("FirstRecord"), 7);
    kkm.set(QStringLiteral("LastRecord"), 150);
    QCOMPARE(kkm.stored(1), (QList<int>{7, 42, 150}));
    kkm.set(QStringLiteral("FirstRecord"), 8);
    kkm.set(QStringLiteral("LastRecord"), 41);
    QCOMPARE(kkm.stored(1), QList<int>());
    kkm.set(QStringLiteral("FirstRecord"), 300); // the last of model 12's orders
    kkm.set(QStringLiteral("LastRecord"), 9999);
    QCOMPARE(kkm.stored(1), QList<int>{300});
    kkm.set(QStringLiteral("FirstRecord"), 301);
    QCOMPARE(kkm.stored(1), QList<int>{-1});
    QCOMPARE(kkm.badParam(), QStringLiteral("FirstRecord"));
}

void RecordTablesTest::batchAppliedWholeAtEndAddOnly_data()
{
    QTest::addColumn<int>("recordType");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("applied");

    const char *const types[] = {"goods", "orders", "route fares"};
    for (int recordType = 0; recordType < 3; ++recordType) {
        const auto row = [&](const char *ending, bool applied) {
            QTest::addRow("%s, %s", types[recordType], ending) << recordType << QString::fromLatin1(ending) << applied;
        };
        row("EndAdd", true);
        row("ClearOutput", false);
        row("BeginAdd again", false);
        row("EndAdd out of programming", false);
        row("never ended", false);
    }
}

// Nothing of a batch is in the table until EndAdd, then all of it is, also
// after the program starts again; whatever else ends it leaves the table as
// it was, and SetRecord afterwards stores at once.
void RecordTablesTest::batchAppliedWholeAtEndAddOnly()
{
    QFETCH(int, recordType);
    QFETCH(QString, ending);
    QFETCH(bool, applied);
    auto kkm = std::make_unique<Kkm>(m_folder->path());
    QCOMPARE(kkm->setMode(4), 0);
    QCOMPARE(kkm->store(recordType, 1), 0);

    kkm->set(QStringLiteral("RecordType"), recordType);
    QCOMPARE(kkm->call(QStringLiteral("BeginAdd")), 0);
    QCOMPARE(kkm->store(recordType, 2), 0);
    QCOMPARE(kkm->store(recordType, 3), 0);
    QCOMPARE(kkm->stored(recordType), QList<int>{1});
    if (ending == QLatin1String("EndAdd")) {
        QCOMPARE(kkm->call(QStringLiteral("EndAdd")), 0);
    } else if (ending == QLatin1String("ClearOutput")) {
        QCOMPARE(kkm->call(QStringLiteral("ClearOutput")), 0);
    } else if (ending == QLatin1String("BeginAdd again")) {
        QCOMPARE(kkm->call(QStringLiteral("BeginAdd")), 0);
        QCOMPARE(kkm->call(QStringLiteral("EndAdd")), 0);
    } else if (ending == QLatin1String("EndAdd out of programming")) {
        QCOMPARE(kkm->setMode(0), 0);
        QCOMPARE(kkm->call(QStringLiteral("EndAdd")), -3);
        QCOMPARE(kkm->setMode(4), 0);
        QCOMPARE(kkm->call(QStringLiteral("EndAdd")), -29);
    }
    kkm = std::make_unique<Kkm>(m_folder->path());

    QCOMPARE(kkm->stored(recordType), applied ? (QList<int>{1, 2, 3}) : QList<int>{1});
    QCOMPARE(kkm->setMode(4), 0);
    QCOMPARE(kkm->store(recordType, 4), 0);
    QCOMPARE(kkm->stored(recordType).last(), 4);
}

// A record the register refuses fails its SetRecord and is not part of the
// batch; records of several types go into one batch.
void RecordTablesTest::refusedRecordStaysOutOfBatch()
{
    Kkm kkm(m_folder->path());
    QCOMPARE(kkm.setMode(4), 0);
    kkm.set(QStringLiteral("RecordType"), 0);
    QCOMPARE(kkm.call(QStringLiteral("BeginAdd")), 0);
    QCOMPARE(kkm.store(0, 5), 0);
    kkm.hold(1, 6);
    kkm.set(QStringLiteral("Day"), 31);
    kkm.set(QStringLiteral("Month"), 4);
    QCOMPARE(kkm.call(QStringLiteral("SetRecord")), -2);
    QCOMPARE(kkm.badParam(), QStringLiteral("Day"));
    kkm.set(QStringLiteral("Day"), 30);
    QCOMPARE(kkm.call(QStringLiteral("SetRecord")), 0);
    QCOMPARE(kkm.store(2, 7), 0);
    QCOMPARE(kkm.call(QStringLiteral("EndAdd")), 0);

    QCOMPARE(kkm.stored(0), QList<int>{5});
    QCOMPARE(kkm.stored(1), QList<int>{6});
    QCOMPARE(kkm.stored(2), QList<int>{7});
}

QTEST_MAIN(RecordTablesTest)
#include "tst_record_tables.moc"
