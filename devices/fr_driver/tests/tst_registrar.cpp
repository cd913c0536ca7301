// The emulated registrar on its own: result codes, fiscal memory,
// registrations, printing, clock and the saved state, over the shared
// register model.

#include "FrModel.h"
#include "PaperTape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace frdriver;

namespace {

// Operators are known by number, and on a new registrar the number itself is the password:
// status() called with 30 answers operator 30, with 1 operator 1, and with 31 a wrong password.
constexpr qint32 SystemAdministrator = 30;
constexpr qint32 Cashier = 1;
// Holds until a fiscalization stores another one. After setUpRegister() the password is 555, and 0
// is then refused like any wrong password.
constexpr qint32 Inspector = 0; // factory password

// Expected texts and ranges are written out for this day, such as "17.05.2024" on a report or the
// May days in reportRanges_data(), so moving it means changing them too.
const QDateTime Start(QDate(2024, 5, 17), QTime(10, 0, 0));

} // namespace

// Each test, and each data row of a test, gets an empty folder and a registrar built on it. The
// tests call the registrar as a sales program or its front panel would, then compare the answer
// code, the mode, the tape text and, after restart(), what was stored.
class RegistrarTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noConnection_data();
    void noConnection();
    void operatorsAndPasswords();
    void rangeQueryCodes();
    void wrongInspectorPasswordBlocks();
    void serialNumberOnce();
    void serialNumberOnlyWithTheShiftClosed_data();
    void serialNumberOnlyWithTheShiftClosed();
    void fiscalizationAndRegistrationLimit();
    void salesShiftsAndReports();
    void reportRanges_data();
    void reportRanges();
    void shiftOlderThanADay();
    void paperBreakAndContinuedPrinting();
    void interruptedFullReport();
    void dateWaitsForConfirmation();
    void timeIsSet();
    void stateSurvivesRestart();
    void settingsKeepWhatAnotherProgramStored();
    void damagedStateIsSetAside();
    void damagedSettingsAreSetAside();
    void damagedOwnStateInTheDatabaseIsSetAside();
    void damagedBlockFlagKeepsTheBlock_data();
    void damagedBlockFlagKeepsTheBlock();
    void settingsOutOfRangeAreSetAside_data();
    void settingsOutOfRangeAreSetAside();
    void saleLineFiguresAgree_data();
    void saleLineFiguresAgree();
    void quantityUnderAThousandthIsRefused_data();
    void quantityUnderAThousandthIsRefused();
    void panelKeysNeedOnlyPower();
    void paperBreakInTheDailyReport();
    void pendingDateLeftOnThePanel();
    void rangeQueryAnswersSerialNumberSet();
    void panelDateWaitsForConfirmation();
    void factoryResetKeepsTheOldState();

private:
    // Returns the object m_model holds now. restart() replaces that object, so a reference must
    // not be kept across it, and after storeOwnState() there is none until restart() is called.
    FrModel &model() { return *m_model; }
    void setUpRegister(); // serial number, fiscalized, one closed shift
    void restart();
    // Stops the registrar and stores bytes as its own modes and settings in
    // its register's database, as a damaged disk or another program could.
    void storeOwnState(const QByteArray &bytes);
    // Writes a damaged register database and restarts; returns the name the
    // damaged file was set aside under, with its content kept, or empty.
    QString damageRegister();

    // Declared before m_model, so that even without cleanup() the registrar is destroyed first and
    // its folder after it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FrModel> m_model;
    // The registrar's system clock reads this field at the moment it is asked, so a test passes
    // hours or days by assigning to it. It stands still otherwise, which is why exact times can be
    // compared.
    QDateTime m_clock;
};

// The folder and the clock come first because restart() builds the registrar on the folder's path
// and ties it to m_clock.
void RegistrarTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_clock = Start;
    restart();
}

// The registrar goes before the folder, since QTemporaryDir deletes the files when destroyed and
// nothing may be working on them by then.
void RegistrarTest::cleanup()
{
    m_model.reset();
    m_folder.reset();
}

// Stands for closing and starting the program: what the new registrar knows can come only from the
// folder. The new object is built before the assignment destroys the old one, so both exist for a
// moment; helpers that write the stored state themselves reset m_model first.
void RegistrarTest::restart()
{
    m_model = std::make_unique<FrModel>(m_folder->path());
    // The clock belongs to the object and is not stored, so every new registrar has to be given
    // it, and before connect(), so that nothing from there on sees the real time.
    m_model->setSystemClock([this] { return m_clock; });
    m_model->connect();
}

// Leaves mode 4, inspector password 555, registration 1 and shift 1 closed empty on the day of
// m_clock. The order matters: fiscalize() without a serial number is refused. A failed comparison
// returns from this helper alone, so the calling test is marked failed but runs on with a
// half-prepared registrar.
void RegistrarTest::setUpRegister()
{
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("1234567")), code::Ok);
    QCOMPARE(model().fiscalize(Inspector, 555, QStringLiteral("1234567890"), QStringLiteral("771234567890")), code::Ok);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
}

// Two ways to lose the registrar: the program has dropped its connection, or the device is
// switched off in its settings and refuses a new one.
void RegistrarTest::noConnection_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("not connected") << false << true;
    QTest::newRow("switched off") << true << false;
}

void RegistrarTest::noConnection()
{
    QFETCH(bool, connected);
    QFETCH(bool, enabled);
    if (!connected)
        model().disconnect();
    if (!enabled) {
        // Switching off is itself a change of settings and succeeds; it is the connect() after it
        // that finds no device.
        DeviceSettings settings = model().settings();
        settings.enabled = false;
        QCOMPARE(model().applySettings(settings), code::Ok);
        QCOMPARE(model().connect(), code::NoConnection);
    }
    EcrStatus status;
    FmRange range;
    // The passwords are right ones, and the lack of a connection is reported ahead of the state:
    // on this new registrar a connected rangeOfShifts() would answer SerialNumberMissing, and a
    // connected daily report would succeed.
    QCOMPARE(model().beep(), code::NoConnection);
    QCOMPARE(model().deviceMetrics(), code::NoConnection);
    QCOMPARE(model().status(SystemAdministrator, status), code::NoConnection);
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::NoConnection);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::NoConnection);
    QVERIFY(resultCodeDescription(code::NoConnection).contains(QStringLiteral("Нет связи")));
}

void RegistrarTest::operatorsAndPasswords()
{
    EcrStatus status;
    QCOMPARE(model().status(SystemAdministrator, status), code::Ok);
    QCOMPARE(status.operatorNumber, 30);
    QCOMPARE(status.mode, 4);
    QCOMPARE(modeDescription(status.mode), QStringLiteral("Закрытая смена"));
    QCOMPARE(advancedModeDescription(status.advancedMode), QStringLiteral("Бумага есть"));
    // Nothing is registered yet, so the whole capacity is free;
    // fiscalizationAndRegistrationLimit() uses it up to 0.
    QCOMPARE(status.freeRegistration, FrModel::RegistrationCapacity);
    QCOMPARE(status.dateTime, Start);
    QCOMPARE(model().status(Cashier, status), code::Ok);
    QCOMPARE(status.operatorNumber, 1);
    // One past the system administrator's number, and no operator's password.
    QCOMPARE(model().status(31, status), code::WrongPassword);
    // Cashiers may sell but not close the day or set the clock.
    QCOMPARE(model().dailyReportWithCleaning(Cashier), code::AdministratorOnly);
    QCOMPARE(model().setDate(Cashier, Start.date()), code::AdministratorOnly);
}

// Walks the answers in the order the query gives them: first the missing serial number, then the
// lack of closed shifts, and at last the range itself. Fiscalization is not needed for any of
// these steps.
void RegistrarTest::rangeQueryCodes()
{
    FmRange range;
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::SerialNumberMissing);
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("1234567")), code::Ok);
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::NoShifts);
    // No sale was made, yet closing records a shift: the range becomes 1 to 1, both ends being the
    // same shift.
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::Ok);
    QCOMPARE(range.firstSession, 1);
    QCOMPARE(range.lastSession, 1);
    QCOMPARE(range.firstDate, Start.date());
}

void RegistrarTest::wrongInspectorPasswordBlocks()
{
    FmRange range;
    EcrStatus status;
    // The password is checked before the serial number: the right one would have got
    // SerialNumberMissing here, as it does below.
    QCOMPARE(model().rangeOfShifts(1234, range), code::WrongInspectorPassword);
    QCOMPARE(model().mode(), 5);
    // Blocked: the cashier's work waits for the inspector.
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::BlockedByInspectorPassword);
    // The status can still be asked for while blocked, so a program is able to learn why sales are
    // refused.
    QCOMPARE(model().status(SystemAdministrator, status), code::Ok);
    QCOMPARE(status.mode, 5);
    // The right password lifts the block even though the call itself fails for want of a serial
    // number, so an error code here does not mean the registrar is still blocked.
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::SerialNumberMissing);
    QCOMPARE(model().mode(), 4);
}

// The number is text of ASCII digits, eight of them being accepted and nine refused. The refused
// values leave nothing behind, or the good one after them would be answered with
// SerialNumberAlreadySet.
void RegistrarTest::serialNumberOnce()
{
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("12ab")), code::BadParameter);
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("123456789")), code::BadParameter);
    // A pattern closed with "$" would let this through, since "$" also matches just before a final
    // line feed; the check has to hold to the very end of the text.
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("1234567\n")), code::BadParameter);
    // These are digits to Unicode, and to checks such as QChar::isDigit(), but not the ASCII
    // digits the number is made of.
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("١٢٣٤")), code::BadParameter);
    // The leading zeros must come back unchanged; kept as a number, this would turn into 12345.
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("00012345")), code::Ok);
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("999")), code::SerialNumberAlreadySet);
    QCOMPARE(model().serialNumber(), QStringLiteral("00012345"));
    QVERIFY(model().tapeText().contains(QStringLiteral("ЗАВ. НОМЕР 00012345")));
}

// The mode follows from the other two columns: a closed check leaves the shift open in mode 2, the
// same shift 25 hours later is in mode 3, and a check left open gives mode 8.
void RegistrarTest::serialNumberOnlyWithTheShiftClosed_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("checkOpen");
    QTest::addColumn<int>("hoursLater");
    QTest::newRow("shift open (2)") << 2 << false << 1;
    QTest::newRow("shift open for more than 24 hours (3)") << 3 << false << 25;
    QTest::newRow("check open (8)") << 8 << true << 1;
}

void RegistrarTest::serialNumberOnlyWithTheShiftClosed()
{
    QFETCH(int, mode);
    QFETCH(bool, checkOpen);
    QFETCH(int, hoursLater);
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    if (!checkOpen) {
        Payment payment;
        payment.sums[0] = 1;
        QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    }
    // The clock moves after the sale, because the sale opens the shift whose age decides between
    // modes 2 and 3.
    m_clock = m_clock.addSecs(hoursLater * 60 * 60);
    QCOMPARE(model().mode(), mode);
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("1234567")), code::WrongMode);
    // The refusal leaves no trace: no number is stored, and the shift or check stays as it was.
    QCOMPARE(model().serialNumber(), QString());
    QCOMPARE(model().mode(), mode);
}

void RegistrarTest::fiscalizationAndRegistrationLimit()
{
    QCOMPARE(model().fiscalize(Inspector, 1, QStringLiteral("1"), QStringLiteral("2")), code::SerialNumberMissing);
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("1234567")), code::Ok);
    QCOMPARE(model().fiscalize(Inspector, 1, QString(), QStringLiteral("2")), code::BadParameter);
    // Eleven characters, one more than the ten accepted in the loop below.
    QCOMPARE(model().fiscalize(Inspector, 1, QStringLiteral("12345678901"), QStringLiteral("2")), code::BadParameter);

    // Every registration is made under the password the one before it set: 0 for the first, 101
    // for the second, 102 for the third. A registrar that kept the old password would fail the
    // second round.
    qint32 password = Inspector;
    for (int i = 1; i <= FrModel::RegistrationCapacity; ++i) {
        QCOMPARE(model().fiscalize(password, 100 + i, QStringLiteral("1234567890"), QStringLiteral("771234567890")),
                 code::Ok);
        password = 100 + i;
        QCOMPARE(model().registrationNumber(), i);
        QCOMPARE(model().inspectorPassword(), password);
    }
    // Uses the password of the last round and fields of allowed length, so that the used-up
    // capacity is the one reason left to refuse.
    QCOMPARE(model().fiscalize(password, 1, QStringLiteral("1"), QStringLiteral("2")), code::RegistrationLimit);
    EcrStatus status;
    QCOMPARE(model().status(SystemAdministrator, status), code::Ok);
    QCOMPARE(status.freeRegistration, 0);
    QCOMPARE(status.inn, QStringLiteral("771234567890"));
    QVERIFY(model().tapeText().contains(QStringLiteral("ПЕРЕРЕГИСТРАЦИЯ 15")));
}

void RegistrarTest::salesShiftsAndReports()
{
    setUpRegister();
    // 2 x 10.5 makes 21.00, the total for the rest of the test: 20.99 is a hundredth short and
    // refused, 25 is taken and gives 4.00 change.
    QCOMPARE(model().sale(Cashier, {2, 10.5, 1, {0, 0, 0, 0}, QStringLiteral("Товар")}), code::Ok);
    QCOMPARE(model().mode(), 8);
    // A line at no price adds nothing but is a sale.
    QCOMPARE(model().sale(Cashier, {1, 0, 2, {0, 0, 0, 0}, {}}), code::Ok);
    // The shift cannot be closed over an open check; it has to be paid, or cancelled as
    // panelKeysNeedOnlyPower() does.
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::WrongMode);
    Payment payment;
    payment.sums[0] = 20.99;
    QCOMPARE(model().closeCheck(Cashier, payment), code::PaymentTooSmall);
    // The refused payment left the check open with its lines, so it can be paid again without
    // repeating the sales.
    payment.sums[0] = 25;
    payment.text = QStringLiteral("Спасибо");
    QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    QCOMPARE(model().mode(), 2);
    const QString tape = model().tapeText();
    QVERIFY(tape.contains(QStringLiteral("ИТОГ =21.00")));
    QVERIFY(tape.contains(QStringLiteral("СДАЧА =4.00")));
    QVERIFY(tape.contains(QStringLiteral("РНМ 1234567890  ИНН 771234567890")));

    // A fiscal report waits for the shift to be closed.
    FmRange range;
    QCOMPARE(model().reportBySessions(555, false, 1, 2, range), code::WrongMode);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().reportBySessions(555, true, 1, 2, range), code::Ok);
    const QString report = model().tapeText();
    // This is shift 2, as setUpRegister() closed shift 1 without sales. The report over both
    // therefore totals 0.00 + 21.00.
    QVERIFY(report.contains(QStringLiteral("СМЕНА 0002  17.05.2024  21.00")));
    QVERIFY(report.contains(QStringLiteral("ИТОГ ПРОДАЖ 21.00")));
}

// The bounds are shift numbers, or days of May 2024 when byDates is set. The used range is
// compared for successful rows alone, so the zeros in the others are fillers.
void RegistrarTest::reportRanges_data()
{
    QTest::addColumn<bool>("byDates");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("usedFirst");
    QTest::addColumn<int>("usedLast");
    // Shifts 1..3 closed on the 17th, 18th and 20th of May.
    QTest::newRow("shifts inside") << false << 2 << 3 << code::Ok << 2 << 3;
    // A range reaching past the memory is cut to what is there: 1 to 99 becomes 1 to 3. A range
    // holding no shift is an error of its own, and a reversed one is a bad parameter, not an empty
    // range.
    QTest::newRow("shifts wider than memory") << false << 1 << 99 << code::Ok << 1 << 3;
    QTest::newRow("shifts beyond memory") << false << 4 << 9 << code::NoDataInRange << 0 << 0;
    QTest::newRow("shifts reversed") << false << 3 << 2 << code::BadParameter << 0 << 0;
    QTest::newRow("dates wider than memory") << true << 1 << 31 << code::Ok << 1 << 3;
    // No shift was closed on the 19th, so the range starts with the first one found after it,
    // shift 3 of the 20th.
    QTest::newRow("dates of one shift") << true << 19 << 20 << code::Ok << 3 << 3;
    QTest::newRow("dates without shifts") << true << 21 << 31 << code::NoDataInRange << 0 << 0;
}

void RegistrarTest::reportRanges()
{
    QFETCH(bool, byDates);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, result);
    QFETCH(int, usedFirst);
    QFETCH(int, usedLast);
    setUpRegister();
    // The steps build the calendar the rows rely on: shift 1 on the 17th from setUpRegister(), one
    // day on gives the 18th, and two more the 20th.
    m_clock = m_clock.addDays(1);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
    m_clock = m_clock.addDays(2);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);

    FmRange range;
    const int answer = byDates ? model().reportByDates(555, false, QDate(2024, 5, first), QDate(2024, 5, last), range)
                               : model().reportBySessions(555, false, first, last, range);
    QCOMPARE(answer, result);
    if (result == code::Ok) {
        QCOMPARE(range.firstSession, usedFirst);
        QCOMPARE(range.lastSession, usedLast);
    }
    // The factory password was replaced by 555 at fiscalization, so it no longer opens the
    // reports, though this range is a good one.
    QCOMPARE(model().reportBySessions(Inspector, false, 1, 3, range), code::WrongInspectorPassword);
}

void RegistrarTest::shiftOlderThanADay()
{
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    Payment payment;
    payment.sums[0] = 1;
    QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    // 25 hours after the sale that opened the shift. Selling is refused from then on, but the
    // daily report still works and is the way back to mode 4.
    m_clock = m_clock.addSecs(25 * 60 * 60);
    QCOMPARE(model().mode(), 3);
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::ShiftOver24Hours);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
    QCOMPARE(model().mode(), 4);
}

void RegistrarTest::paperBreakAndContinuedPrinting()
{
    setUpRegister();
    DeviceSettings settings = model().settings();
    // A switch for one break: the printing that meets it turns it off, as the last line of this
    // test checks. Left on, it would stop the next document as well.
    settings.paperBreakOnNextDocument = true;
    model().applySettings(settings);
    // The answer tells of the paper, not of a lost report: the remaining lines are kept and come
    // out with continuePrint(), so the report must not be called again.
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::PaperBreak);
    QCOMPARE(model().advancedMode(), 3);
    QVERIFY(!model().tapeText().contains(QStringLiteral("СМЕНА 0002")));
    // Nothing else prints until the rest of the report is out.
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::WaitingContinuePrint);
    // A cashier may continue the printing, although the report itself needed the administrator.
    QCOMPARE(model().continuePrint(Cashier), code::Ok);
    QCOMPARE(model().advancedMode(), 0);
    QVERIFY(model().tapeText().contains(QStringLiteral("ПРОДОЛЖЕНИЕ ПЕЧАТИ")));
    QVERIFY(model().tapeText().contains(QStringLiteral("СМЕНА 0002")));
    // Nothing waiting: continuing is harmless.
    QCOMPARE(model().continuePrint(SystemAdministrator), code::Ok);
    QVERIFY(!model().settings().paperBreakOnNextDocument);
}

void RegistrarTest::interruptedFullReport()
{
    setUpRegister();
    DeviceSettings settings = model().settings();
    settings.paperBreakOnNextDocument = true;
    model().applySettings(settings);
    FmRange range;
    QCOMPARE(model().reportBySessions(555, true, 1, 1, range), code::PaperBreak);
    // Breaking off a report takes the inspector's password of the fiscalization. The refused try
    // leaves the report waiting, for the right password still finds it.
    QCOMPARE(model().interruptFullReport(Inspector), code::WrongInspectorPassword);
    QCOMPARE(model().interruptFullReport(555), code::Ok);
    QCOMPARE(model().advancedMode(), 0);
    QVERIFY(model().tapeText().contains(QStringLiteral("ПЕЧАТЬ ОТЧЕТА ПРЕРВАНА")));
    // Unlike continuePrint(), interrupting drops the waiting lines: the report's closing total is
    // never printed.
    QVERIFY(!model().tapeText().contains(QStringLiteral("ИТОГ ПРОДАЖ")));
}

void RegistrarTest::dateWaitsForConfirmation()
{
    setUpRegister();
    // The last record in the fiscal memory is shift 1, closed on 17 May, so a day earlier than
    // that cannot be entered.
    QCOMPARE(model().setDate(SystemAdministrator, QDate(2024, 5, 16)), code::DateBeforeLastRecord);
    // Confirming is refused while no date waits, even though the very same date is accepted once
    // setDate() has sent it.
    QCOMPARE(model().confirmDate(SystemAdministrator, QDate(2024, 6, 1)), code::WrongMode);
    QCOMPARE(model().setDate(SystemAdministrator, QDate(2024, 6, 1)), code::Ok);
    QCOMPARE(model().mode(), 6);
    QCOMPARE(modeDescription(6), QStringLiteral("Ожидание подтверждения ввода даты"));
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::WrongMode);
    // A date that differs from the one waiting is refused, and the waiting one stays: the next
    // call can still confirm it.
    QCOMPARE(model().confirmDate(SystemAdministrator, QDate(2024, 6, 2)), code::BadParameter);
    QCOMPARE(model().confirmDate(SystemAdministrator, QDate(2024, 6, 1)), code::Ok);
    QCOMPARE(model().mode(), 4);
    // Confirming moves the date alone; the time of day runs on from the system clock, which still
    // stands at 10:00 on 17 May.
    QCOMPARE(model().now(), QDateTime(QDate(2024, 6, 1), Start.time()));
}

void RegistrarTest::timeIsSet()
{
    // The system clock runs with milliseconds; the set time holds exactly.
    m_clock = m_clock.addMSecs(700);
    // The clock is at 10:00:00.700 here. If the difference to it were kept in whole seconds, now()
    // would read 23:59:58.700 and the comparison would fail.
    QCOMPARE(model().setTime(SystemAdministrator, QTime(23, 59, 58)), code::Ok);
    QCOMPARE(model().now(), QDateTime(Start.date(), QTime(23, 59, 58)));
    // Three seconds on from 23:59:58 is 00:00:01 of the next day, so the set time has to carry
    // over into the date.
    m_clock = m_clock.addSecs(3);
    QCOMPARE(model().now(), QDateTime(Start.date().addDays(1), QTime(0, 0, 1)));
}

void RegistrarTest::stateSurvivesRestart()
{
    setUpRegister();
    // Left unconfirmed on purpose: mode 6 after the restart shows that a waiting date is stored
    // too.
    QCOMPARE(model().setDate(SystemAdministrator, QDate(2024, 7, 1)), code::Ok);
    DeviceSettings settings = model().settings();
    settings.portNumber = 5;
    model().applySettings(settings);

    restart();
    QVERIFY(model().loadWarning().isEmpty());
    QCOMPARE(model().serialNumber(), QStringLiteral("1234567"));
    QCOMPARE(model().registrationNumber(), 1);
    QCOMPARE(model().inspectorPassword(), 555);
    QCOMPARE(model().sessionNumber(), 1);
    QCOMPARE(model().settings().portNumber, 5);
    QCOMPARE(model().mode(), 6);
    QVERIFY(model().tapeText().contains(QStringLiteral("ФИСКАЛИЗАЦИЯ")));
}

// Loads the register first and saves the registrar's own part alone, so that serial number, shifts
// and tape stay good under the bad bytes. It leaves m_model empty: call restart() before model()
// is used again.
void RegistrarTest::storeOwnState(const QByteArray &bytes)
{
    m_model.reset();
    device::CashRegister reg(m_folder->filePath(QStringLiteral("register.state")));
    QVERIFY(reg.load().ok());
    reg.setDriverData(bytes);
    QVERIFY(reg.saveDriverData().ok());
}

void RegistrarTest::settingsKeepWhatAnotherProgramStored()
{
    setUpRegister();
    // Two registrars work on one folder at once, as two programs would. The wrong password blocks
    // the second and stores the block, of which the first has not been told.
    FrModel other(m_folder->path());
    other.setSystemClock([this] { return m_clock; });
    other.connect();
    FmRange range;
    QCOMPARE(other.rangeOfShifts(1234, range), code::WrongInspectorPassword);

    // This program's settings go over what the other stored, its block kept.
    DeviceSettings settings = model().settings();
    settings.portNumber = 9;
    // Writing back the state as the first registrar remembers it would clear the block, so the
    // stored state has to be read again before the settings are put into it.
    QCOMPARE(model().applySettings(settings), code::Ok);
    QCOMPARE(model().mode(), 5);
    // The other program sees both without a restart: its own block still stands and the new port
    // number has arrived.
    QCOMPARE(other.sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::BlockedByInspectorPassword);
    QCOMPARE(other.settings().portNumber, 9);
    restart();
    QCOMPARE(model().mode(), 5);
    QCOMPARE(model().settings().portNumber, 9);
}

// Replaces the whole database file with the beginning of a JSON text. If the file cannot be
// written, it returns while m_model is still empty, so a caller must check for the empty name
// before using model().
QString RegistrarTest::damageRegister()
{
    // Taken before the reset, as the path is asked of the registrar that is about to go.
    const QString path = model().registerStatePath();
    m_model.reset();
    QFile state(path);
    if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    state.write("{ \"version\": 2, \"serialNumber\": ");
    state.close();
    restart();
    const QStringList aside
        = QDir(m_folder->path()).entryList({QFileInfo(path).fileName() + QStringLiteral(".damaged-*")});
    // Exactly one copy is expected: none would mean the damaged data was lost, and two that one
    // start set it aside twice.
    if (aside.size() != 1)
        return {};
    QFile kept(m_folder->filePath(aside.constFirst()));
    if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != QByteArray("{ \"version\": 2, \"serialNumber\": "))
        return {};
    return aside.constFirst();
}

void RegistrarTest::damagedStateIsSetAside()
{
    setUpRegister();
    const QString aside = damageRegister();
    QVERIFY(!aside.isEmpty());
    QVERIFY(model().loadWarning().contains(QStringLiteral("поврежден")));
    QVERIFY(model().loadWarning().contains(aside));
    QVERIFY(model().serialNumber().isEmpty());
    // With the register gone everything is as from the factory, the inspector's password included,
    // which is why the next call may use 0 again.
    QCOMPARE(model().registrationNumber(), 0);

    // The fresh state is saved over the damaged one.
    QCOMPARE(model().setSerialNumber(Inspector, QStringLiteral("42")), code::Ok);
    restart();
    QVERIFY(model().loadWarning().isEmpty());
    QCOMPARE(model().serialNumber(), QStringLiteral("42"));
}

void RegistrarTest::damagedSettingsAreSetAside()
{
    setUpRegister();
    DeviceSettings settings = model().settings();
    settings.portNumber = 5;
    QCOMPARE(model().applySettings(settings), code::Ok);
    // Cut off in the middle, so it cannot be read as JSON. The register in the same database is
    // good and has to be kept.
    storeOwnState("{ \"version\": 2, \"settings\": ");
    restart();
    const QStringList aside = QDir(m_folder->path()).entryList({QStringLiteral("driver-state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(model().loadWarning().contains(QStringLiteral("поврежден")));
    QVERIFY(model().loadWarning().contains(aside.constFirst()));
    // The message tells what was kept and what was lost.
    QVERIFY(!model().loadWarning().contains(QStringLiteral("заводскими установками")));
    QVERIFY(model().loadWarning().contains(QStringLiteral("Заводской номер, фискализации, ИНН, смены и часы ФР "
                                                          "сохранены")));
    QVERIFY(model().loadWarning().contains(QStringLiteral("ФР заблокирован до ввода пароля налогового инспектора")));
    // The register under the settings is untouched.
    QCOMPARE(model().settings().portNumber, 1);
    // Losing the settings must not cost the fiscal data: the number and the password set by
    // fiscalization are still those of setUpRegister().
    QCOMPARE(model().serialNumber(), QStringLiteral("1234567"));
    QCOMPARE(model().inspectorPassword(), 555);

    // New settings are saved over the damaged state, so the next start reads them and has nothing
    // to warn of.
    settings.portNumber = 7;
    QCOMPARE(model().applySettings(settings), code::Ok);
    restart();
    QVERIFY(model().loadWarning().isEmpty());
    QCOMPARE(model().settings().portNumber, 7);
}

void RegistrarTest::damagedOwnStateInTheDatabaseIsSetAside()
{
    setUpRegister();
    // Well-formed JSON, but of version 3 where the other tests store version 2. Being readable is
    // not enough: it is set aside byte for byte, and the registrar starts blocked.
    storeOwnState("{\"version\": 3}");
    restart();
    const QStringList aside = QDir(m_folder->path()).entryList({QStringLiteral("driver-state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QFile kept(m_folder->filePath(aside.constFirst()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("{\"version\": 3}"));
    QVERIFY(model().loadWarning().contains(aside.constFirst()));
    QVERIFY(model().loadWarning().contains(QStringLiteral("ФР заблокирован до ввода пароля налогового инспектора")));
    QCOMPARE(model().serialNumber(), QStringLiteral("1234567"));
    // Stored blocked: only the inspector lifts it.
    restart();
    // The warning belongs to the start that found the damage. That start also stored a good state
    // in its place, with the block in it.
    QVERIFY(model().loadWarning().isEmpty());
    QCOMPARE(model().mode(), 5);
}

// Whenever the flag cannot be trusted the registrar starts blocked; otherwise damaging the state
// would be a way around the inspector. In the last row the flag itself reads false, but the text
// around it is incomplete.
void RegistrarTest::damagedBlockFlagKeepsTheBlock_data()
{
    QTest::addColumn<QByteArray>("blocked"); // the flag's JSON, empty: no flag
    QTest::addColumn<bool>("unreadable");    // the whole file cannot be read
    QTest::newRow("flag not a boolean") << QByteArray("\"no\"") << false;
    QTest::newRow("flag missing") << QByteArray() << false;
    QTest::newRow("file cut short") << QByteArray("false") << true;
}

void RegistrarTest::damagedBlockFlagKeepsTheBlock()
{
    QFETCH(QByteArray, blocked);
    QFETCH(bool, unreadable);
    setUpRegister();
    QCOMPARE(model().mode(), 4);
    // Built up in pieces. The three rows give {"version": 2, "settings": {}, "blocked": "no"},
    // then the same without the flag, and then one with the flag false but no closing brace.
    QByteArray json = "{\"version\": 2, \"settings\": {}";
    if (!blocked.isEmpty())
        json += ", \"blocked\": " + blocked;
    if (!unreadable)
        json += "}";
    storeOwnState(json);

    // Blocked, and so after another restart: only the inspector lifts it.
    for (int start = 0; start < 2; ++start) {
        restart();
        QCOMPARE(model().mode(), 5);
        QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::BlockedByInspectorPassword);
    }
    FmRange range;
    // The inspector's password lifts the block, and the restart after it shows that the lifting is
    // stored as well.
    QCOMPARE(model().rangeOfShifts(555, range), code::Ok);
    QCOMPARE(model().mode(), 4);
    restart();
    QCOMPARE(model().mode(), 4);
}

// Each row spoils one member and leaves the rest of the state good. A single bad value is enough
// to set the whole state aside; it is not replaced quietly by a default.
void RegistrarTest::settingsOutOfRangeAreSetAside_data()
{
    QTest::addColumn<QByteArray>("member"); // replaces the port number's member
    QTest::newRow("port zero") << QByteArray("\"settings\": {\"portNumber\": 0}");
    // Far outside the range of an int, where converting the number first is undefined in C++; the
    // limits have to be compared while it is still a double.
    QTest::newRow("port of 1e300") << QByteArray("\"settings\": {\"portNumber\": 1e300}");
    // Must be refused, not cut or rounded to port 2 or 3.
    QTest::newRow("port with a fraction") << QByteArray("\"settings\": {\"portNumber\": 2.5}");
    QTest::newRow("port as text") << QByteArray("\"settings\": {\"portNumber\": \"3\"}");
    QTest::newRow("logical number 100") << QByteArray("\"settings\": {\"logicalNumber\": 100}");
    QTest::newRow("switch as text") << QByteArray("\"settings\": {\"enabled\": \"yes\"}");
    QTest::newRow("settings as a list") << QByteArray("\"settings\": [1, 2]");
    QTest::newRow("impossible pending date") << QByteArray("\"pendingDate\": \"2024-13-40\"");
    QTest::newRow("pending print not a list") << QByteArray("\"pendingPrint\": \"ИТОГ\"");
    QTest::newRow("pending print of numbers") << QByteArray("\"pendingPrint\": [1, 2]");
}

void RegistrarTest::settingsOutOfRangeAreSetAside()
{
    QFETCH(QByteArray, member);
    setUpRegister();
    // The flag says outright that the registrar is not blocked, so mode 5 below can come only from
    // the state being set aside.
    storeOwnState("{\"version\": 2, \"blocked\": false, " + member + "}");
    restart();

    const QStringList aside = QDir(m_folder->path()).entryList({QStringLiteral("driver-state.damaged-*")});
    QCOMPARE(aside.size(), 1);
    QVERIFY(model().loadWarning().contains(aside.constFirst()));
    QCOMPARE(model().mode(), 5);
    // The factory values: port 1, logical number 1, switched on. Nothing is taken over from the
    // bad state.
    QCOMPARE(model().settings().portNumber, 1);
    QCOMPARE(model().settings().logicalNumber, 1);
    QVERIFY(model().settings().enabled);
    QCOMPARE(model().serialNumber(), QStringLiteral("1234567"));
}

// The sum is worked out from the quantity and price as printed, so a customer can check it. 2.53 x
// 12.345 is 31.23285 and prints 31.23; with the price shown as 12.35 the sum would have to be
// 31.25, which is the next row.
void RegistrarTest::saleLineFiguresAgree_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("sum");
    QTest::newRow("price with three decimals")
        << 2.53 << 12.345 << QStringLiteral("2.530 X 12.345") << QStringLiteral("=31.23");
    QTest::newRow("price with two decimals")
        << 2.53 << 12.35 << QStringLiteral("2.530 X 12.35") << QStringLiteral("=31.25");
    // 0.0149 is first rounded to the printed 0.015, and that to a sum of 0.02. Worked out from the
    // unrounded price the sum would be 0.01 and disagree with its own line.
    QTest::newRow("price with four decimals")
        << 1.0 << 0.0149 << QStringLiteral("1.000 X 0.015") << QStringLiteral("=0.02");
    // The quantity counts as the printed 2.000; taken as given, 2.0004 x 100 would make 200.04.
    QTest::newRow("quantity with four decimals")
        << 2.0004 << 100.0 << QStringLiteral("2.000 X 100.00") << QStringLiteral("=200.00");
    QTest::newRow("whole price") << 3.0 << 7.0 << QStringLiteral("3.000 X 7.00") << QStringLiteral("=21.00");
    QTest::newRow("quantity of one thousandth")
        << 0.001 << 1000.0 << QStringLiteral("0.001 X 1000.00") << QStringLiteral("=1.00");
    QTest::newRow("quantity of four thousandths")
        << 0.004 << 12.5 << QStringLiteral("0.004 X 12.50") << QStringLiteral("=0.05");
    QTest::newRow("quantity of four thousandths, a line of nothing")
        << 0.004 << 1.0 << QStringLiteral("0.004 X 1.00") << QStringLiteral("=0.00");
}

void RegistrarTest::quantityUnderAThousandthIsRefused_data()
{
    QTest::addColumn<double>("quantity");
    QTest::newRow("zero") << 0.0;
    // Rounds to 0.000 at the three decimals printed, so it would sell a quantity of nothing.
    QTest::newRow("four ten-thousandths") << 0.0004;
    QTest::newRow("negative") << -0.001;
}

void RegistrarTest::quantityUnderAThousandthIsRefused()
{
    QFETCH(double, quantity);
    QCOMPARE(model().sale(Cashier, {quantity, 10, 1, {0, 0, 0, 0}, {}}), code::BadParameter);
    // The refused line has opened neither a check nor a shift.
    QCOMPARE(model().mode(), 4);
    // The smallest quantity that can be printed is accepted, which sets the limit at one
    // thousandth.
    QCOMPARE(model().sale(Cashier, {0.001, 10, 1, {0, 0, 0, 0}, {}}), code::Ok);
    QCOMPARE(model().mode(), 8);
}

void RegistrarTest::saleLineFiguresAgree()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(QString, line);
    QFETCH(QString, sum);
    QCOMPARE(model().sale(Cashier, {quantity, price, 1, {0, 0, 0, 0}, {}}), code::Ok);
    const QStringList printed = model().tapeText().split(QLatin1Char('\n'));
    // Looks for the figures as a whole line of the tape, not a part of one; the department and sum
    // must be on the line right after it.
    const qsizetype at = printed.indexOf(line);
    QVERIFY2(at >= 0, qPrintable(model().tapeText()));
    QCOMPARE(printed.value(at + 1), QStringLiteral("ОТДЕЛ 01  ") + sum);
    // The check is closed by exactly that sum.
    Payment payment;
    // Drops the "=" sign, so "=31.23" pays 31.23. A higher total in the register would refuse the
    // payment and a lower one would give change, so 0.00 change shows that register and tape
    // agree.
    payment.sums[0] = sum.mid(1).toDouble();
    QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    QVERIFY(model().tapeText().contains(QStringLiteral("СДАЧА =0.00")));
}

void RegistrarTest::panelKeysNeedOnlyPower()
{
    setUpRegister();
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    // A check open: the shift cannot be closed before it is cancelled.
    QCOMPARE(model().panelCloseShift(), code::WrongMode);
    model().disconnect();
    // The keys belong to the device, not to a program, so they work with the connection dropped
    // and ask for no password.
    QCOMPARE(model().panelCancelCheck(), code::Ok);
    // Cancelling ends the check but not the shift the sale opened, so the shift still has to be
    // closed.
    QCOMPARE(model().mode(), 2);
    QCOMPARE(model().panelCancelCheck(), code::WrongMode);
    QCOMPARE(model().panelCloseShift(), code::Ok);
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().sessionNumber(), 2);
    QVERIFY(model().tapeText().contains(QStringLiteral("ЧЕК АННУЛИРОВАН")));

    DeviceSettings settings = model().settings();
    // Without power no key does anything, and the shift count at the end shows that nothing was
    // closed.
    settings.enabled = false;
    QCOMPARE(model().applySettings(settings), code::Ok);
    QString kept;
    QCOMPARE(model().panelCloseShift(), code::NoConnection);
    QCOMPARE(model().panelCancelCheck(), code::NoConnection);
    QCOMPARE(model().panelContinuePrint(), code::NoConnection);
    QCOMPARE(model().panelEnterDate(Start.date()), code::NoConnection);
    QCOMPARE(model().panelFactoryReset(&kept), code::NoConnection);
    QCOMPARE(model().sessionNumber(), 2);
}

void RegistrarTest::paperBreakInTheDailyReport()
{
    setUpRegister();
    DeviceSettings settings = model().settings();
    // This switch waits for the daily report, whereas paperBreakOnNextDocument would already have
    // stopped the check.
    settings.paperBreakOnDailyReport = true;
    model().applySettings(settings);
    // The check before it prints whole.
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    Payment payment;
    payment.sums[0] = 1;
    QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::PaperBreak);
    // The shift is closed before the paper runs out, so the call has done its work although it
    // answers PaperBreak; what remains is to print.
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().advancedMode(), 3);
    QVERIFY(!model().settings().paperBreakOnDailyReport);
    QVERIFY(model().printWaiting());
    QCOMPARE(model().panelContinuePrint(), code::Ok);
    QVERIFY(!model().printWaiting());
    QCOMPARE(model().advancedMode(), 0);
    QVERIFY(model().tapeText().contains(QStringLiteral("ПРОДАЖИ =1.00")));
    // The shift is closed: the report again would be an empty shift in the fiscal memory.
    const int shifts = model().sessionNumber();
    // In mode 4 an empty shift can otherwise be closed, as setUpRegister() does. After a report
    // broken off by the paper it is refused, so a program that repeats the call on PaperBreak adds
    // no second shift.
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::WrongMode);
    QCOMPARE(model().panelCloseShift(), code::WrongMode);
    QCOMPARE(model().sessionNumber(), shifts);
    // A new shift closes as any other.
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    QCOMPARE(model().closeCheck(Cashier, payment), code::Ok);
    QCOMPARE(model().dailyReportWithCleaning(SystemAdministrator), code::Ok);
    QCOMPARE(model().sessionNumber(), shifts + 1);
}

void RegistrarTest::pendingDateLeftOnThePanel()
{
    // Entered on the keyboard, or sent without its confirmation: mode 6.
    QCOMPARE(model().panelEnterDate(Start.date().addDays(1)), code::Ok);
    QCOMPARE(model().mode(), 6);
    QCOMPARE(model().panelCancelDate(), code::Ok);
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().now().date(), Start.date());         // the date as it was
    QCOMPARE(model().panelCancelDate(), code::WrongMode); // nothing waits

    // The other way round: the program sends the date and the panel confirms it, the key needing
    // no date of its own.
    QCOMPARE(model().setDate(SystemAdministrator, Start.date().addDays(2)), code::Ok);
    QCOMPARE(model().mode(), 6);
    QCOMPARE(model().panelConfirmDate(), code::Ok);
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().now().date(), Start.date().addDays(2));
    QCOMPARE(model().panelConfirmDate(), code::WrongMode);
}

// The setting changes the answer of a query that would succeed. A missing serial number and a
// wrong password are still reported first, so a program cannot take them for a number already set.
void RegistrarTest::rangeQueryAnswersSerialNumberSet()
{
    DeviceSettings settings = model().settings();
    settings.rangeQueryAnswersSerialNumberSet = true;
    model().applySettings(settings);
    FmRange range;
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::SerialNumberMissing);
    setUpRegister();
    QCOMPARE(model().rangeOfShifts(Inspector, range), code::WrongInspectorPassword);
    QCOMPARE(model().rangeOfShifts(555, range), code::SerialNumberAlreadySet);
    restart();
    // The setting is stored with the others and still holds after a restart.
    QCOMPARE(model().rangeOfShifts(555, range), code::SerialNumberAlreadySet);
    settings.rangeQueryAnswersSerialNumberSet = false;
    model().applySettings(settings);
    QCOMPARE(model().rangeOfShifts(555, range), code::Ok);
}

void RegistrarTest::panelDateWaitsForConfirmation()
{
    setUpRegister();
    // The keyboard obeys the same limit as setDate(): shift 1 was closed on 17 May, so the 16th is
    // too early.
    QCOMPARE(model().panelEnterDate(QDate(2024, 5, 16)), code::DateBeforeLastRecord);
    QCOMPARE(model().panelEnterDate(QDate(2024, 6, 1)), code::Ok);
    QCOMPARE(model().mode(), 6);
    // The program confirms it without sending it again.
    QCOMPARE(model().confirmDate(SystemAdministrator, QDate(2024, 6, 1)), code::Ok);
    QCOMPARE(model().mode(), 4);
    QCOMPARE(model().now().date(), QDate(2024, 6, 1));
}

void RegistrarTest::factoryResetKeepsTheOldState()
{
    setUpRegister();
    DeviceSettings settings = model().settings();
    settings.portNumber = 5;
    model().applySettings(settings);
    // Left open on purpose. Together with the block that follows, the reset meets a registrar with
    // a check under way and in mode 5, and must work all the same.
    QCOMPARE(model().sale(Cashier, {1, 1, 1, {0, 0, 0, 0}, {}}), code::Ok);
    FmRange range;
    QCOMPARE(model().rangeOfShifts(1, range), code::WrongInspectorPassword);
    QCOMPARE(model().mode(), 5);
    const QString oldSerialNumber = model().serialNumber();
    const int oldSession = model().sessionNumber();
    // Read before the reset, to compare both with the copy's tape and with the beginning of the
    // new one.
    const QString oldTape = model().tapeText();
    QVERIFY(!oldSerialNumber.isEmpty());

    // Another reader of the database, as the settings dialog is, keeps
    // what was written last in the database's log.
    const device::PaperTape reader(model().registerStatePath(), device::PaperTape::Roll::Driver);
    // Reading a count makes sure the reader has really used the database, not just been created.
    QVERIFY(reader.lineCount() > 0);
    QString kept;
    QCOMPARE(model().panelFactoryReset(&kept), code::Ok);
    QVERIFY(kept.startsWith(m_folder->path() + QStringLiteral("/reset-")));
    {
        // The copy holds the register as it was, not an older file.
        device::CashRegister keptRegister(kept + QStringLiteral("/register.state"));
        QVERIFY(keptRegister.load().ok());
        QCOMPARE(keptRegister.serialNumber(), oldSerialNumber);
        QCOMPARE(keptRegister.session(), oldSession);
        // The sale under way is in the copy too, since the check was never closed or cancelled.
        QCOMPARE(keptRegister.checkState(), device::CheckKind::Sale);
        QCOMPARE(device::PaperTape(keptRegister.stateFilePath(), device::PaperTape::Roll::Driver).contents(), oldTape);
    }
    // The registrar's own state, blocked as it was, in the file programs look for.
    QFile keptOwnState(kept + QStringLiteral("/state.json"));
    QVERIFY(keptOwnState.open(QIODevice::ReadOnly));
    QVERIFY(keptOwnState.readAll().contains("\"blocked\": true"));
    // Nothing of the old database is left beside the new one.
    QCOMPARE(QDir(m_folder->path()).entryList({QStringLiteral("register.state.*")}), QStringList());

    for (int start = 0; start < 2; ++start) {
        QCOMPARE(model().mode(), 4);
        QVERIFY(model().serialNumber().isEmpty());
        QCOMPARE(model().registrationNumber(), 0);
        QCOMPARE(model().sessionNumber(), 0);
        QCOMPARE(model().inspectorPassword(), 0);
        // The settings outlive the reset, while number, registrations, shifts and password go back
        // to their factory values; so does the tape, which the reset goes on printing after the
        // old lines.
        QCOMPARE(model().settings().portNumber, 5);
        QVERIFY(model().tapeText().startsWith(oldTape));
        QVERIFY(model().tapeText().contains(QStringLiteral("ВОЗВРАТ К ЗАВОДСКОМУ СОСТОЯНИЮ")));
        restart();
    }
    // A second reset keeps its own copy.
    QString again;
    // The test's clock has not moved since the first reset, and still the second copy needs a
    // folder of its own, or it would overwrite the first.
    QCOMPARE(model().panelFactoryReset(&again), code::Ok);
    QVERIFY(again != kept);
    QVERIFY(QFile::exists(kept + QStringLiteral("/register.state")));
}

QTEST_MAIN(RegistrarTest)
#include "tst_registrar.moc"
