// The tax inspector window: the design values it pushes at start-up, its
// read order, the report type list, its fields and its four commands.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

namespace {

// Drives the tax inspector window against a fake automation object that logs reads, writes and
// calls as text, then compares that log and the window's fields with what is expected. Most tests
// preset driver values, clear the log and act, so the log holds just the traffic of that act; the
// start-up tests read what starting left behind. The order of the list below matters, because it
// is compared with the log entry by entry. A refresh can also write ReportType back, so tests that
// check for writes across a refresh first preset a type that stays unwritten, such as 5 or 6.
const QStringList Refresh{
    "get ResultCode",    "get ResultDescription",
    "get BadParam",      "get BadParamDescription",
    "get Password",      "get SerialNumber",
    "get MachineNumber", "get INN",
    "get Session",       "get EndSession",
    "get Day",           "get Month",
    "get Year",          "get EndDay",
    "get EndMonth",      "get EndYear",
    "get ReportType",
};

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one, so driver values, queued answers and log entries do not carry over between
// rows.
class FiscalWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpPushesDesignValuesWithoutRefresh();
    void startUpKeepsMainWindowValues();
    void labelsAndLimits_data();
    void labelsAndLimits();
    void refreshShowsDriverValuesInOrder();
    void reportTypeShownAndWrittenBack_data();
    void reportTypeShownAndWrittenBack();
    void choosingReportTypeWritesWithoutRefresh();
    void leavingFields_data();
    void leavingFields();
    void commandsCallTheirMethodLocked_data();
    void commandsCallTheirMethodLocked();
    void failingCommandIsReportedAfterRefreshAndUnlock();

private:
    // Usable only between a successful init() and cleanup(), since it dereferences both m_bench
    // and its windows.
    TfrmFiscal *window() const { return &m_bench->windows->fiscal; }
    template <typename T>
    T *control(const char *name) const
    {
        return testsupport::findControl<T>(window(), name);
    }
    FakeAutomationObject &driver() const { return *m_bench->driver; }
    void showWindow();

    // Rebuilt by init() and destroyed by cleanup(); the window and driver that the helpers return
    // belong to it, so pointers to them must not outlive a test.
    std::unique_ptr<Bench> m_bench;
};

// The Russian locale is set before the Bench exists, so the windows are built and started under
// it.
void FiscalWindowTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
}

// The order matters: a dialog left open by a failed test is closed first, then the window is
// hidden while its Bench still exists, and only then is the Bench destroyed. The check of both
// pointers covers an init() that stopped early, where window() would dereference null.
void FiscalWindowTest::cleanup()
{
    closeLeftoverModal();
    if (m_bench && m_bench->windows)
        window()->hide();
    m_bench.reset();
    QLocale::setDefault(QLocale::c());
}

// Needed by tests that depend on keyboard focus, because a widget gains focus only in an active
// window. Clearing the log last drops whatever traffic showing the window caused.
void FiscalWindowTest::showWindow()
{
    window()->show();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    driver().clearLog();
}

// Finds the first of the design writes in the start-up log and compares the seven entries from
// there on, so a read or a foreign write in between shifts the list and fails the test.
void FiscalWindowTest::startUpPushesDesignValuesWithoutRefresh()
{
    const QStringList log = driver().logLines();
    // indexOf() gives -1 when the entry is absent, which the next check catches before the value
    // is used as a position.
    const qsizetype first = log.indexOf(QStringLiteral("set SerialNumber=1000"));
    QVERIFY(first >= 0);
    // Nothing, not even a read of the result panel, comes between the writes.
    QCOMPARE(log.mid(first, 7),
             (QStringList{
                 "set SerialNumber=1000",
                 "set MachineNumber=2345",
                 "set INN=123456",
                 "set EndSession=5",
                 "set EndDay=15",
                 "set EndMonth=7",
                 "set EndYear=2001",
             }));
    // The log prints the number 7 and the text "7" alike, so the type of the written value is
    // checked separately: the design text "07" has to reach the driver as an int.
    QCOMPARE(driver().lastWritten("EndMonth").typeId(), QMetaType::Int);
    // These are counted over the whole log, not just the seven entries above.
    for (const char *notWritten : {"Session", "Day", "Month", "Year"})
        QCOMPARE(driver().count(Access::Set, notWritten), 0);
    // No refresh after them either: the fields keep their design texts.
    QCOMPARE(control<QLineEdit>("edtEndMonth")->text(), QStringLiteral("07"));
    // Together with "07" this shows the fields were not reloaded; after a refresh the month would
    // read "7", as refreshShowsDriverValuesInOrder() expects.
    QCOMPARE(control<QLineEdit>("edtDay")->text(), QString());
}

// Uses its own Bench with the main window shown, beside the one from init(). The fiscal window
// also has a password field and a report type list, and starting it must not push either over the
// driver's values. ReportType 1 is a sensitive probe: a refresh turns the unlisted values 0 and 9
// into 3, so an early refresh could show up here as a changed type.
void FiscalWindowTest::startUpKeepsMainWindowValues()
{
    Bench bench;
    QVERIFY(bench.startShown());
    QCOMPARE(bench.find<QLineEdit>(QStringLiteral("edtPassword"))->text(), QStringLiteral("30"));
    QCOMPARE(bench.find<QLineEdit>(QStringLiteral("edtPrice"))->text(), QStringLiteral("43,2"));
    QCOMPARE(bench.driver->value("Password"), QVariant(QStringLiteral("30")));
    QCOMPARE(bench.driver->value("ReportType"), QVariant(1));
}

void FiscalWindowTest::labelsAndLimits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("maxLength");

    QTest::newRow("serial number") << "edtSerialNumber"
                                   << "Зав.номер:" << 8;
    QTest::newRow("machine number") << "edtMachineNumber"
                                    << "Рег.номер:" << 10;
    QTest::newRow("INN") << "edtINN"
                         << "ИНН:" << 12;
    QTest::newRow("session, Cyrillic с") << "edtSession"
                                         << "Смена \u0441:" << 4;
    QTest::newRow("end session") << "edtEndSession"
                                 << "Смена по:" << 4;
    QTest::newRow("password") << "edtPassword"
                              << "Нов.пароль:" << 8;
    QTest::newRow("day, Latin c") << "edtDay"
                                  << "День c:" << 2;
    QTest::newRow("month, Latin c") << "edtMonth"
                                    << "Месяц c:" << 2;
    QTest::newRow("year, Latin c") << "edtYear"
                                   << "Год c:" << 4;
    QTest::newRow("end day") << "edtEndDay"
                             << "День по:" << 2;
    QTest::newRow("end month") << "edtEndMonth"
                               << "Месяц по:" << 2;
    QTest::newRow("end year") << "edtEndYear"
                              << "Год по:" << 4;
}

// Looks the label up through its buddy link rather than by name, so the row also proves that the
// label is tied to the right field.
void FiscalWindowTest::labelsAndLimits()
{
    QFETCH(QString, edit);
    QFETCH(QString, label);
    QFETCH(int, maxLength);

    auto *field = testsupport::findControl<QLineEdit>(window(), edit);
    QCOMPARE(field->maxLength(), maxLength);
    const QList<QLabel *> labels = window()->findChildren<QLabel *>();
    const auto buddy = std::find_if(labels.cbegin(), labels.cend(), [&](QLabel *l) { return l->buddy() == field; });
    // Without a matching label the iterator is the end of the list and must not be dereferenced
    // below.
    QVERIFY(buddy != labels.cend());
    QCOMPARE((*buddy)->text(), label);
}

// Type 6 is preset because it is shown without being written back; type 3 would add a "set
// ReportType=3" entry and break the exact match with the read list. The serial number has leading
// zeros to prove that it is handled as text, whereas the month comes out as a plain "7".
void FiscalWindowTest::refreshShowsDriverValuesInOrder()
{
    driver().setValue("Password", "77");
    driver().setValue("SerialNumber", "00012345");
    driver().setValue("Session", 3);
    driver().setValue("EndMonth", 7);
    driver().setValue("ReportType", 6);
    driver().clearLog();

    window()->refreshWindow();

    QCOMPARE(driver().logLines(), Refresh);
    QCOMPARE(control<QLineEdit>("edtPassword")->text(), QStringLiteral("77"));
    QCOMPARE(control<QLineEdit>("edtSerialNumber")->text(), QStringLiteral("00012345"));
    QCOMPARE(control<QLineEdit>("edtSession")->text(), QStringLiteral("3"));
    QCOMPARE(control<QLineEdit>("edtEndMonth")->text(), QStringLiteral("7"));
    QCOMPARE(control<QComboBox>("cbReportType")->currentText(), QStringLiteral("6 - Полный по сменам"));
}

// Types 4 and 5 are merely shown. Type 3 is written back even though the driver already holds it,
// and values outside the list, here 0 and 9, fall back to 3 and overwrite the driver's value.
void FiscalWindowTest::reportTypeShownAndWrittenBack_data()
{
    QTest::addColumn<int>("reportType");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("5 shown") << 5 << "5 - Полный по датам" << QStringList{};
    QTest::newRow("4 shown") << 4 << "4 - Краткий по сменам" << QStringList{};
    QTest::newRow("3 written back") << 3 << "3 - Краткий по датам" << QStringList{"set ReportType=3"};
    QTest::newRow("0 becomes 3") << 0 << "3 - Краткий по датам" << QStringList{"set ReportType=3"};
    QTest::newRow("9 becomes 3") << 9 << "3 - Краткий по датам" << QStringList{"set ReportType=3"};
}

void FiscalWindowTest::reportTypeShownAndWrittenBack()
{
    QFETCH(int, reportType);
    QFETCH(QString, shown);
    QFETCH(QStringList, written);
    driver().setValue("ReportType", reportType);
    driver().clearLog();

    window()->refreshWindow();

    QCOMPARE(control<QComboBox>("cbReportType")->currentText(), shown);
    // Filters the log down to writes, so the reads of the refresh do not matter here.
    QCOMPARE(driver().logLines({Access::Set}), written);
}

// Index 3 is the fourth entry, "6 - Полный по сменам", so the value written is the index plus 3.
// The result field and the driver's ResultCode are made to disagree beforehand: a refresh would
// replace the old text, and its reads would also appear in the log.
void FiscalWindowTest::choosingReportTypeWritesWithoutRefresh()
{
    control<QLineEdit>("edtResultCode")->setText(QStringLiteral("(0) Ошибок нет"));
    driver().setValue("ResultCode", -3);
    driver().clearLog();

    choose(control<QComboBox>("cbReportType"), 3);

    QCOMPARE(driver().logLines(), QStringList{"set ReportType=6"});
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(0) Ошибок нет"));
}

// Covers what leaving a field does with its text. A number that cannot be parsed is not written,
// and the refresh restores the driver's value: "x" in the day field turns back into 14. A refused
// number or password is dropped silently in the same way, while a refused INN-style text, here the
// serial number, is reported and stays as typed.
void FiscalWindowTest::leavingFields_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");    // the driver raises on this write when not empty
    QTest::addColumn<QStringList>("writes"); // a raising write is not logged
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("reported");

    QTest::newRow("whole number") << "edtDay"
                                  << "21"
                                  << "" << QStringList{"set Day=21"} << "21" << false;
    QTest::newRow("letter writes nothing") << "edtDay"
                                           << "x"
                                           << "" << QStringList{} << "14" << false;
    QTest::newRow("refused number dropped") << "edtEndYear"
                                            << "1800"
                                            << "Недопустимое значение" << QStringList{} << "2026" << false;
    QTest::newRow("text") << "edtINN"
                          << "7701"
                          << "" << QStringList{"set INN=7701"} << "7701" << false;
    QTest::newRow("refused text reported") << "edtSerialNumber"
                                           << "12A"
                                           << "Недопустимый символ" << QStringList{} << "12A" << true;
    QTest::newRow("refused password dropped") << "edtPassword"
                                              << "12A"
                                              << "Недопустимый символ" << QStringList{} << "30" << false;
}

// Types into a field, moves the focus to the close button and checks the write, the text left
// behind and whether an error was shown.
void FiscalWindowTest::leavingFields()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QStringList, writes);
    QFETCH(QString, shown);
    QFETCH(bool, reported);
    driver().setValue("Day", 14);
    driver().setValue("EndYear", 2026);
    driver().setValue("Password", "30");
    driver().setValue("ReportType", 5);
    // Cuts off the "edt" prefix to get the driver property, so "edtEndYear" gives "EndYear". A new
    // row needs a field named after its property.
    const QString property = edit.mid(3);
    if (!refusal.isEmpty())
        driver().throwOn(Access::Set, property, refusal);
    // The answer is queued before the focus moves, because the message appears while the focus
    // change is being handled.
    if (reported)
        m_bench->dialogs.answerMessage(QMessageBox::Ok);
    showWindow();

    auto *field = testsupport::findControl<QLineEdit>(window(), edit);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Cleared once the field has focus, so that what follows counts only the traffic of leaving
    // it.
    driver().clearLog();
    field->selectAll();
    // Replaces the selected text, as typing over it would.
    field->insert(typed);
    control<QPushButton>("btnClose")->setFocus();
    QTRY_VERIFY(!field->hasFocus());

    QCOMPARE(driver().logLines({Access::Set}), writes);
    QCOMPARE(field->text(), shown);
    // A reported error skips the refresh.
    QCOMPARE(driver().count(Access::Get, "ResultCode"), reported ? 0 : 1);
    // The message must carry the driver's own text unchanged.
    if (reported) {
        QCOMPARE(m_bench->dialogs.prompts().last().icon, QMessageBox::Critical);
        QCOMPARE(m_bench->dialogs.prompts().last().text, refusal);
    }
}

void FiscalWindowTest::commandsCallTheirMethodLocked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");

    QTest::newRow("report") << "btnReport"
                            << "Report";
    QTest::newRow("serial number") << "btnSetSerialNumber"
                                   << "SetSerialNumber";
    QTest::newRow("fiscalization") << "btnFiscalization"
                                   << "Fiscalization";
    QTest::newRow("ranges") << "btnGetRange"
                            << "GetRange";
}

// The state during the call is sampled from inside the fake method, the one moment when the window
// has to be locked.
void FiscalWindowTest::commandsCallTheirMethodLocked()
{
    QFETCH(QString, button);
    QFETCH(QString, method);
    bool lockedDuringCall = false;
    driver().onCall(method, [&](FakeAutomationObject &fake) {
        // The result field is filled with an old text below, so finding it empty here proves that
        // the window cleared it before calling the driver.
        lockedDuringCall = !control<QPushButton>("btnClose")->isEnabled()
            && !control<QLineEdit>("edtSession")->isEnabled() && control<QLineEdit>("edtResultCode")->text().isEmpty();
        // The driver's answer, as GetRange gives it.
        fake.setValue("Session", 1);
        fake.setValue("EndSession", 12);
        fake.setValue("ResultCode", -3);
        fake.setValue("ResultDescription", "Неверный режим");
    });
    driver().setCallResult(method, -3);
    // Type 5 survives the refresh without a write; otherwise the check for a single call and no
    // writes would fail.
    driver().setValue("ReportType", 5);
    control<QLineEdit>("edtResultCode")->setText(QStringLiteral("(0) Ошибок нет"));
    driver().clearLog();

    testsupport::findControl<QPushButton>(window(), button)->click();

    QVERIFY(lockedDuringCall);
    QCOMPARE(driver().logLines({Access::Set, Access::Call}), QStringList{QStringLiteral("call ") + method});
    // The first read is the first entry of the refresh list, so the window did not read the driver
    // before refreshing.
    QCOMPARE(driver().logLines({Access::Get}).first(), QStringLiteral("get ResultCode"));
    // A negative result is shown as code and description in the result field.
    QCOMPARE(control<QLineEdit>("edtResultCode")->text(), QStringLiteral("(-3) Неверный режим"));
    QCOMPARE(control<QLineEdit>("edtEndSession")->text(), QStringLiteral("12"));
    QVERIFY(control<QPushButton>("btnClose")->isEnabled());
    QVERIFY(control<QLineEdit>("edtSession")->isEnabled());
}

// An exception from the driver must not leave the window locked. The observer runs while the
// message is up and sees the button enabled and EndSession already showing 9, so unlocking and
// refreshing both come before the report. If no message appears, the flag stays false and the test
// fails.
void FiscalWindowTest::failingCommandIsReportedAfterRefreshAndUnlock()
{
    driver().throwOn(Access::Call, "Fiscalization", "Объект недоступен");
    driver().setValue("EndSession", 9);
    bool unlockedWhenReported = false;
    // The returned object is kept in a variable so that it lives through the click below.
    const auto observing = m_bench->dialogs.whileMessageShown([&](const QString &) {
        unlockedWhenReported = control<QPushButton>("btnFiscalization")->isEnabled()
            && control<QLineEdit>("edtEndSession")->text() == QStringLiteral("9");
    });
    m_bench->dialogs.answerMessage(QMessageBox::Ok);

    control<QPushButton>("btnFiscalization")->click();

    QVERIFY(unlockedWhenReported);
    QCOMPARE(m_bench->dialogs.prompts().last().text, QStringLiteral("Объект недоступен"));
}

// Generates main() with an application object; the moc include is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(FiscalWindowTest)
#include "tst_fiscal_window.moc"
