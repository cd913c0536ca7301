// The rates file on its own: what the reader accepts and where it stops,
// and the bytes the writer puts down.

#include "RatesFile.h"

#include <QBuffer>
#include <QLocale>
#include <QTest>

namespace {

// A fare as "first last text", to compare lists at a glance.
QStringList readFares(const QByteArray &bytes, bool *ok = nullptr)
{
    // QBuffer keeps a pointer to a non-const array, so the bytes are copied into a local that
    // outlives the buffer.
    QByteArray data = bytes;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    QStringList fares;
    // The reader hands over each fare as soon as its record is complete. The list therefore holds
    // the records before a failure even when read() returns false.
    const bool read = RatesFile::read(in, [&](const RatesFile::Fare &fare) {
        fares << QStringLiteral("%1 %2 %3").arg(fare.firstZone).arg(fare.lastZone).arg(fare.text);
    });
    if (ok)
        *ok = read;
    return fares;
}

} // namespace

// The reader is fed plain bytes and its fares are compared as short strings. Each data table comes
// with one verdict: all its rows must read to the end, or all must fail.
class RatesFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsRecordsInAnyOrder_data();
    void readsRecordsInAnyOrder();
    void failuresKeepRecordsReadBefore_data();
    void failuresKeepRecordsReadBefore();
    void writesHeaderAndThreeLinesARecord();
};

void RatesFileTest::init()
{
    // Fares are checked against the default locale, so the comma in the data below is right only
    // under this one.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void RatesFileTest::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void RatesFileTest::readsRecordsInAnyOrder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("fares");

    QTest::newRow("header only") << QByteArray("Zelta_T.exe rates file\r\n") << QStringList{};
    // "12,50" arrives with its last zero, so the fare is passed on as text and not as a converted
    // number.
    QTest::newRow("records in any order, fare text kept")
        << QByteArray("Zelta_T.exe rates file\r\n7\r\n19\r\n12,50\r\n0\r\n0\r\n3\r\n")
        << QStringList{"7 19 12,50", "0 0 3"};
    QTest::newRow("last line without its end")
        << QByteArray("Zelta_T.exe rates file\r\n1\r\n2\r\n4,5") << QStringList{"1 2 4,5"};
    // The reader checks each zone against the grid but not the two against each other.
    QTest::newRow("last zone before the first")
        << QByteArray("Zelta_T.exe rates file\r\n5\r\n4\r\n1\r\n") << QStringList{"5 4 1"};
}

void RatesFileTest::readsRecordsInAnyOrder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, fares);
    bool ok = false;
    QCOMPARE(readFares(bytes, &ok), fares);
    QVERIFY(ok);
}

void RatesFileTest::failuresKeepRecordsReadBefore_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("faresBefore");

    // One whole record, 0 to 1 for 2,5. Rows that append to it show that this record is still
    // delivered.
    const QByteArray good("Zelta_T.exe rates file\r\n0\r\n1\r\n2,5\r\n");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("header differs by case only")
        << QByteArray("zelta_t.exe rates file\r\n0\r\n1\r\n2,5\r\n") << QStringList{};
    QTest::newRow("header with a trailing blank") << QByteArray("Zelta_T.exe rates file \r\n") << QStringList{};
    // The last character is a Cyrillic letter, so the text is no number.
    QTest::newRow("bad fare") << good + "0\r\n2\r\n2,5р\r\n" << QStringList{"0 1 2,5"};
    QTest::newRow("fare with the other separator") << good + "0\r\n2\r\n2.5\r\n" << QStringList{"0 1 2,5"};
    QTest::newRow("bad zone") << good + "0\r\nдва\r\n2,5\r\n" << QStringList{"0 1 2,5"};
    QTest::newRow("zone with a fraction") << good + "0,5\r\n2\r\n2,5\r\n" << QStringList{"0 1 2,5"};
    // Two of the three lines of a record are there, and a partial record is not delivered.
    QTest::newRow("file ends inside a record") << good + "3\r\n4\r\n" << QStringList{"0 1 2,5"};
    // The highest zone is 19, so 20 is the first one refused above.
    QTest::newRow("zone above the grid") << good + "3\r\n20\r\n2,5\r\n" << QStringList{"0 1 2,5"};
    QTest::newRow("zone below the grid") << good + "-1\r\n3\r\n2,5\r\n" << QStringList{"0 1 2,5"};
    // An empty line starts a record and fails as a zone, although a last line without its end is
    // accepted.
    QTest::newRow("empty line at the end") << good + "\r\n" << QStringList{"0 1 2,5"};
    // After the bad "x" the well-formed record 5 5 9 is not delivered: the reader stops and does
    // not look for the next good record.
    QTest::newRow("record after a failure not read") << good + "x\r\n1\r\n1\r\n5\r\n5\r\n9\r\n"
                                                     << QStringList{"0 1 2,5"};
}

void RatesFileTest::failuresKeepRecordsReadBefore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, faresBefore);
    // Starts as true, so the last check passes only if the reader reported the failure.
    bool ok = true;
    QCOMPARE(readFares(bytes, &ok), faresBefore);
    QVERIFY(!ok);
}

void RatesFileTest::writesHeaderAndThreeLinesARecord()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QVERIFY(RatesFile::write(out, {{0, 0, "1,1"}, {19, 19, "Ж7"}}));
    // The letter takes one byte, C6, as in Windows-1251. The literal is split after it because the
    // digit 7 would otherwise be read as part of the hex escape.
    QCOMPARE(out.data(),
             QByteArray("Zelta_T.exe rates file\r\n0\r\n0\r\n1,1\r\n19\r\n19\r\n\xC6"
                        "7\r\n"));

    // This buffer was never opened. Even without records there is a header to write, so the
    // failure must be reported.
    QBuffer closed;
    QVERIFY(!RatesFile::write(closed, {}));
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(RatesFileTest)
#include "tst_rates_file.moc"
