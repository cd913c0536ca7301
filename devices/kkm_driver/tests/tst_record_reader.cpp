// Control tape reports as GetRecord walks them: the whole tape or one check,
// as the tape was at the start of a cached report or as it grows for one
// that is not.
#include "RecordReader.h"

#include "CashRegister.h"
#include "RecordCodes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kkm;

class RecordReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void tapeReports_data();
    void tapeReports();
};

void RecordReaderTest::tapeReports_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("cache");
    QTest::addColumn<int>("atStart");
    QTest::addColumn<QList<int>>("types");
    // Check 1 is closed and check 2 has one line when the report starts;
    // check 2 then gets a second line and is closed.
    const int sale = device::tx::Sale;
    const int payment = device::tx::Payment;
    const int closed = device::tx::SaleClosed;
    QTest::newRow("whole tape") << device::report::ControlTape << false << 4
                                << QList<int>{sale, payment, closed, sale, sale, payment, closed};
    QTest::newRow("whole tape, cached") << device::report::ControlTape << true << 4
                                        << QList<int>{sale, payment, closed, sale};
    QTest::newRow("one check") << device::report::ControlTapeCheck << false << 1
                               << QList<int>{sale, sale, payment, closed};
    QTest::newRow("one check, cached") << device::report::ControlTapeCheck << true << 1 << QList<int>{sale};
    QTest::newRow("one check, dump") << device::report::ControlTapeCheckDump << false << 1
                                     << QList<int>{sale, sale, payment, closed};
}

void RecordReaderTest::tapeReports()
{
    QFETCH(int, type);
    QFETCH(bool, cache);
    QFETCH(int, atStart);
    QFETCH(QList<int>, types);
    QTemporaryDir dir;
    device::CashRegister reg(dir.filePath(QStringLiteral("r.state")));
    QVERIFY(reg.load().ok());
    QVERIFY(reg.setMode(device::Mode::Registration, QStringLiteral("30")).ok());
    QVERIFY(reg.registration({10, 1, 1, 0, {}}).ok());
    QVERIFY(reg.closeCheck(0, false).ok());
    QVERIFY(reg.registration({20, 1, 2, 0, {}}).ok());
    QCOMPARE(reg.checkNumber(), 2);

    RecordReader reader;
    RecordReader::Query query;
    query.type = type;
    query.checkNumber = 2;
    query.cache = cache;
    QVERIFY(reader.begin(reg, query).ok());
    QCOMPARE(reader.size(), size_t(atStart));
    QVERIFY(reg.registration({30, 1, 3, 0, {}}).ok());
    QVERIFY(reg.closeCheck(0, false).ok());

    QList<int> read;
    while (const std::optional<RecordReader::Record> next = reader.next(1, 0)) {
        const device::TapeRecord &record = std::get<device::TapeRecord>(*next);
        if (type != device::report::ControlTape)
            QCOMPARE(record.checkNumber, 2);
        read << record.type;
    }
    QCOMPARE(read, types);

    query.checkNumber = 3;
    QCOMPARE(reader.begin(reg, query).error,
             type == device::report::ControlTape ? device::Error::None : device::Error::RecordNotFound);
}

QTEST_GUILESS_MAIN(RecordReaderTest)
#include "tst_record_reader.moc"
