// The control tape window: the dump's byte conversion, which columns each
// kind of record fills, the order of the report calls, and the report type
// list.

#include "BenchFixture.h"
#include "BenchWindows.h"
#include "TapeDumpTable.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// One record of the tape as the driver shows it after GetRecord.
const Values Record{
    {"CheckNumber", 17},      {"Summ", 43.5},     {"Department", 2}, {"Quantity", 1.5},
    {"Percents", 12.1},       {"PLUNumber", 305}, {"Day", 5},        {"Month", 3},
    {"Year", 2026},           {"Hour", 9},        {"Minute", 7},     {"Operator", 4},
    {"Caption", "065066255"},
};

} // namespace

// Most tests script the fake driver, click btnLenta and compare what the window shows with what
// the driver logged. Each test gets its own bench from init(), so a script or row left by one test
// can't reach the next.
class ControlTapeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hexBytesOfDump_data();
    void hexBytesOfDump();
    void columnsFilledPerTransactionType_data();
    void columnsFilledPerTransactionType();
    void errorWhileFillingRowKeepsWhatWasRead_data();
    void errorWhileFillingRowKeepsWhatWasRead();
    void decodedReportCallOrder();
    void dumpReportRows();
    void refusedBeginReportEndsWithoutEndReport();
    void failingFirstRecordStillEndsReport();
    void reportTypeOutsideListBecomesWholeTape();
    void choosingReportTypeWritesWithoutRefresh();
    void rowsSurviveHidingAndClearEmptiesBoth();

private:
    TfrmLenta *window() const { return &m_bench->windows->lenta; }
    template <typename T>
    T *control(const char *name) const
    {
        return testsupport::findControl<T>(window(), name);
    }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    QStringList row(const char *list, int row) const;
    int rows(const char *list) const { return control<QTableView>(list)->model()->rowCount(); }
    // The driver delivers count records, then refuses with -16.
    void deliverRecords(int count, const Values &record);

    std::unique_ptr<Bench> m_bench;
    std::unique_ptr<QAbstractItemModelTester> m_recordsTester;
    std::unique_ptr<QAbstractItemModelTester> m_dumpTester;
};

void ControlTapeWindowTest::init()
{
    // The expected cells use the Russian decimal comma, 43.5 being "43,5", so the locale is set
    // before the windows are created.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    // The testers check the models' signals and indexes through the whole test and report a breach
    // as a test failure. They have no parent, so they live in the fixture's own pointers.
    m_recordsTester = std::make_unique<QAbstractItemModelTester>(
        control<QTableView>("gridReport")->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_dumpTester = std::make_unique<QAbstractItemModelTester>(control<QTableView>("memoReport")->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Type 12 is a decoded report, whose rows go to gridReport. Clearing the log last drops the
    // start-up accesses, so a test can compare the log from its first line.
    driver().setValue("ReportType", 12);
    driver().clearLog();
}

// Runs after a failed test too. A modal window still open is closed while the bench exists, and
// the testers go before the windows whose models they watch.
void ControlTapeWindowTest::cleanup()
{
    closeLeftoverModal();
    m_recordsTester.reset();
    m_dumpTester.reset();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

// Takes the text each cell displays. A cell without data gives an empty string, so "" in the
// expected rows marks a column the window left unfilled.
QStringList ControlTapeWindowTest::row(const char *list, int rowNumber) const
{
    const QAbstractItemModel *model = control<QTableView>(list)->model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(rowNumber, column).data().toString();
    return cells;
}

// The counter lives in the handler itself, so each call of this method starts a new count. A
// report of count records takes count + 1 GetRecord calls, the last being the refused one.
void ControlTapeWindowTest::deliverRecords(int count, const Values &record)
{
    driver().onCall("GetRecord", [count, record, delivered = 0](FakeAutomationObject &fake) mutable {
        // With count 2 the calls compare 0, 1 and 2 with 2: the first two deliver and the third is
        // refused.
        const bool more = delivered++ < count;
        // The fields are set on the refused call as well, so a row wrongly made from it would look
        // complete and show up in the row count.
        for (const auto &[name, value] : record)
            fake.setValue(name, value);
        // The call's result ends the window's loop, while ResultCode and ResultDescription supply
        // the text of the result panel, so all three must agree.
        fake.setCallResult("GetRecord", more ? 0 : -16);
        fake.setValue("ResultCode", more ? 0 : -16);
        fake.setValue("ResultDescription", more ? "Ошибок нет" : "Записей больше нет");
    });
}

void ControlTapeWindowTest::hexBytesOfDump_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("hex");

    // Digits are taken in threes as decimal numbers: 065 is 65 or hex 41, 066 is 42 and 255 is FF.
    // Each is written after a space, hence the leading one.
    QTest::newRow("three bytes") << "065066255"
                                 << " 41 42 FF";
    // A group above 255 is neither cut nor refused: 999 becomes 3E7, with three hex digits.
    QTest::newRow("above a byte") << "999"
                                  << " 3E7";
    QTest::newRow("too short") << "12"
                               << "";
    QTest::newRow("not digits") << "01A"
                                << "";
    // Only whole groups count: 001 gives 01 and the fourth digit is dropped.
    QTest::newRow("trailing digit left out") << "0010"
                                             << " 01";
    QTest::newRow("zero") << "000"
                          << " 00";
    QTest::newRow("empty") << ""
                           << "";
}

void ControlTapeWindowTest::hexBytesOfDump()
{
    QFETCH(QString, digits);
    QFETCH(QString, hex);
    QCOMPARE(hexBytes(digits), hex);
}

// The cells run in the order check number, type, sum, department, quantity, percent, PLU number,
// date, time, cashier. The record has a value for each of them, so an empty cell shows that the
// type decides what is filled.
void ControlTapeWindowTest::columnsFilledPerTransactionType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("1 sale") << 1 << QStringList{"17", "1", "43,5", "2", "", "", "", "", "", ""};
    QTest::newRow("7 percent discount") << 7 << QStringList{"17", "7", "", "", "", "12,1", "", "", "", ""};
    QTest::newRow("11 goods") << 11 << QStringList{"17", "11", "", "", "1,5", "", "305", "", "", ""};
    // Day, month, hour and minute are joined without leading zeros: 5, 3 and 2026 give 5/3/2026,
    // and 9 and 7 give 9:7.
    QTest::newRow("50 closing") << 50 << QStringList{"17", "50", "43,5", "", "", "", "", "5/3/2026", "9:7", "4"};
    QTest::newRow("55 report") << 55 << QStringList{"17", "55", "", "", "", "", "", "5/3/2026", "9:7", "4"};
    QTest::newRow("9 unknown") << 9 << QStringList{"17", "9", "", "", "", "", "", "", "", ""};
}

void ControlTapeWindowTest::columnsFilledPerTransactionType()
{
    QFETCH(int, type);
    QFETCH(QStringList, cells);
    deliverRecords(1, Record + Values{{"TransactionType", type}});

    control<QPushButton>("btnLenta")->click();

    QCOMPARE(rows("gridReport"), 1);
    QCOMPARE(row("gridReport", 0), cells);
}

void ControlTapeWindowTest::errorWhileFillingRowKeepsWhatWasRead_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("type") << "TransactionType" << QStringList{"17", "", "", "", "", "", "", "", "", ""};
    // The date cell is written only after its three parts are read, so a failing month leaves it
    // empty although the day was read.
    QTest::newRow("month of the date") << "Month" << QStringList{"17", "50", "43,5", "", "", "", "", "", "", ""};
    QTest::newRow("minute of the time") << "Minute"
                                        << QStringList{"17", "50", "43,5", "", "", "", "", "5/3/2026", "", ""};
    QTest::newRow("cashier") << "Operator" << QStringList{"17", "50", "43,5", "", "", "", "", "5/3/2026", "9:7", ""};
}

void ControlTapeWindowTest::errorWhileFillingRowKeepsWhatWasRead()
{
    QFETCH(QString, failing);
    QFETCH(QStringList, cells);
    // Two records are on offer, yet one row is expected: the error must end the report and not
    // just the row.
    deliverRecords(2, Record + Values{{"TransactionType", 50}});
    driver().throwOn(Access::Get, failing, QStringLiteral("Сбой чтения"));
    // The answer is queued before the click, because the message box comes up while the click is
    // still being handled.
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    control<QPushButton>("btnLenta")->click();

    QCOMPARE(m_bench->dialogs.prompts().constFirst().text, QStringLiteral("Сбой чтения"));
    QCOMPARE(driver().logLines({Access::Call}).constLast(), QStringLiteral("call EndReport"));
    QCOMPARE(rows("gridReport"), 1);
    QCOMPARE(row("gridReport", 0), cells);
}

void ControlTapeWindowTest::decodedReportCallOrder()
{
    deliverRecords(2, Record + Values{{"TransactionType", 1}});

    control<QPushButton>("btnLenta")->click();

    // Two records need three GetRecord calls, and EndReport follows the refused one.
    QCOMPARE(driver().logLines({Access::Set, Access::Call}),
             (QStringList{"call BeginReport", "call GetRecord", "call GetRecord", "call GetRecord", "call EndReport"}));
    const QStringList lines = driver().logLines();
    QCOMPARE(lines.first(), QStringLiteral("get ReportType"));
    // The first two lines are the report type and BeginReport, so index 2 is the first GetRecord,
    // followed by the reads for a sale.
    QCOMPARE(lines.mid(2, 5),
             (QStringList{"call GetRecord", "get CheckNumber", "get TransactionType", "get Summ", "get Department"}));
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-16) Записей больше нет"));
    QCOMPARE(rows("gridReport"), 2);
    QVERIFY(control<QPushButton>("btnLenta")->isEnabled());
}

void ControlTapeWindowTest::dumpReportRows()
{
    // Type 14 selects the dump: Caption is converted by hexBytes() into memoReport, and gridReport
    // stays empty.
    driver().setValue("ReportType", 14);
    deliverRecords(2, Record);

    control<QPushButton>("btnLenta")->click();

    QCOMPARE(rows("memoReport"), 2);
    QCOMPARE(row("memoReport", 1), (QStringList{"17", " 41 42 FF"}));
    QCOMPARE(rows("gridReport"), 0);
}

// A report that never began has nothing to end, so neither GetRecord nor EndReport may follow the
// refusal.
void ControlTapeWindowTest::refusedBeginReportEndsWithoutEndReport()
{
    driver().setCallResult("BeginReport", -17);
    driver().setValue("ResultCode", -17);
    driver().setValue("ResultDescription", "Отчёт не начат");

    control<QPushButton>("btnLenta")->click();

    QCOMPARE(driver().logLines({Access::Call}), QStringList{"call BeginReport"});
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-17) Отчёт не начат"));
}

// Here BeginReport succeeds and the first GetRecord is refused, so the report is open and must be
// ended even without a row.
void ControlTapeWindowTest::failingFirstRecordStillEndsReport()
{
    deliverRecords(0, Record);

    control<QPushButton>("btnLenta")->click();

    QCOMPARE(driver().logLines({Access::Call}), (QStringList{"call BeginReport", "call GetRecord", "call EndReport"}));
    QCOMPARE(rows("gridReport"), 0);
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-16) Записей больше нет"));
}

void ControlTapeWindowTest::reportTypeOutsideListBecomesWholeTape()
{
    driver().setValue("ReportType", 20);
    // Index 2 is set first so that index 0 afterwards proves the refresh moved the list, since 0
    // could also be its starting position.
    control<QComboBox>("cbReportType")->setCurrentIndex(2);

    window()->refreshWindow();

    QCOMPARE(driver().lastWritten("ReportType"), QVariant(12));
    QCOMPARE(control<QComboBox>("cbReportType")->currentIndex(), 0);
}

void ControlTapeWindowTest::choosingReportTypeWritesWithoutRefresh()
{
    // Index 3 stands for type 15, the list starting at 12. The whole log is one write, so a
    // refresh after the choice would fail here by its reads.
    choose(control<QComboBox>("cbReportType"), 3);
    QCOMPARE(driver().logLines(), QStringList{"set ReportType=15"});
}

void ControlTapeWindowTest::rowsSurviveHidingAndClearEmptiesBoth()
{
    deliverRecords(3, Record + Values{{"TransactionType", 1}});
    control<QPushButton>("btnLenta")->click();
    QCOMPARE(rows("gridReport"), 3);
    driver().setValue("ReportType", 15);
    deliverRecords(0, Record);
    control<QPushButton>("btnLenta")->click();
    QCOMPARE(rows("gridReport"), 0); // every report empties both lists first

    driver().setValue("ReportType", 12);
    deliverRecords(3, Record + Values{{"TransactionType", 1}});
    control<QPushButton>("btnLenta")->click();
    // Showing the window makes it read the driver again, and that must not cost the rows of the
    // last report.
    window()->show();
    window()->hide();
    window()->show();
    QCOMPARE(rows("gridReport"), 3);
    window()->hide();

    control<QPushButton>("btnClear")->click();
    QCOMPARE(rows("gridReport"), 0);
    QCOMPARE(rows("memoReport"), 0);
}

QTEST_MAIN(ControlTapeWindowTest)
#include "tst_control_tape_window.moc"
