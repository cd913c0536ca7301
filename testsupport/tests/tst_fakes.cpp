/*
 * Checks the two fakes other tests rely on: a scripted automation object that logs accesses, and
 * dialogs that answer from a script. Each test builds its own fake, scripts it, uses it as a
 * program would, and then looks at the log, the refusals or the recorded prompts. Some tests need
 * the fake itself to fail the running test, and turn that failure into an expected one with
 * QEXPECT_FAIL.
 */
#include "FakeAutomationObject.h"
#include "FakeDialogs.h"

#include <QTest>

using testsupport::FakeAutomationObject;
using testsupport::FakeDialogs;

namespace {

// A driver's member table: a real one, a property of each access, a method.
std::vector<FakeAutomationObject::MemberInfo> sampleMembers()
{
    // The three flags are method, readable and writable, in that order: Timeout can only be
    // written, ROMVersion only read, and Beep is the one method.
    return {
        {QStringLiteral("Price"), false, true, true, QMetaType::fromType<double>()},
        {QStringLiteral("ROMVersion"), false, true, false, QMetaType::fromType<QString>()},
        {QStringLiteral("Timeout"), false, false, true, QMetaType::fromType<int>()},
        {QStringLiteral("Fiscal"), false, true, true, QMetaType::fromType<bool>()},
        {QStringLiteral("Beep"), true, false, false, QMetaType::fromType<int>()},
    };
}

} // namespace

class FakesTest : public QObject
{
    Q_OBJECT

private slots:
    void driverKeepsWritesAndLogsInOrder();
    void driverRunsScriptedActionsAndErrors();
    void strictDriverRefusesWhatTheDriverRefuses_data();
    void strictDriverRefusesWhatTheDriverRefuses();
    void strictDriverHoldsTypedValues();
    void strictDriverFailsTheTestOnARefusalLeft();
    void strictDriverFailsTheTestOnAScriptOfAMissingMember();
    void dialogsAnswerInOrderAndRecordPrompts();
    void dialogsFailOnUnexpectedPrompt();
    void dialogsFailOnUnusedAnswer();
};

// A driver built without a member table takes names it was never told about.
void FakesTest::driverKeepsWritesAndLogsInOrder()
{
    FakeAutomationObject driver;
    // setValue() scripts a value from the test's side and leaves no log line, unlike
    // setProperty(), which stands for a write by the program.
    driver.setValue(QStringLiteral("ResultCode"), -1);
    driver.setProperty(QStringLiteral("Price"), 43.2);
    // Names match whatever their case, while the log keeps the spelling of each access: "set
    // Price" but "get price".
    QCOMPARE(driver.property(QStringLiteral("price")).toDouble(), 43.2);
    QCOMPARE(driver.property(QStringLiteral("ResultCode")).toInt(), -1);
    driver.call(QStringLiteral("Beep"));
    QCOMPARE(driver.logLines(),
             (QStringList{QStringLiteral("set Price=43.2"), QStringLiteral("get price"),
                          QStringLiteral("get ResultCode"), QStringLiteral("call Beep")}));
    // With a list of access kinds the log is filtered and the order kept, so both reads drop out
    // here.
    QCOMPARE(driver.logLines({FakeAutomationObject::Access::Set, FakeAutomationObject::Access::Call}),
             (QStringList{QStringLiteral("set Price=43.2"), QStringLiteral("call Beep")}));
    // Counts the read logged as "get price"; the write of the same member is another kind of
    // access.
    QCOMPARE(driver.count(FakeAutomationObject::Access::Get, QStringLiteral("PRICE")), 1);
    QCOMPARE(driver.lastWritten(QStringLiteral("price")).toDouble(), 43.2);
}

void FakesTest::driverRunsScriptedActionsAndErrors()
{
    FakeAutomationObject driver;
    driver.setCallResult(QStringLiteral("Report"), 5);
    // The action runs during the call, so a method can leave a result code behind as well as
    // return its own value: 5 is returned while ResultCode becomes -3.
    driver.onCall(QStringLiteral("Report"),
                  [](FakeAutomationObject &d) { d.setValue(QStringLiteral("ResultCode"), -3); });
    QCOMPARE(driver.call(QStringLiteral("Report")).toInt(), 5);
    QCOMPARE(driver.value(QStringLiteral("resultcode")).toInt(), -3);

    driver.throwOn(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream"), QStringLiteral("старый"));
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError,
                             driver.setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000")));
    // A write that throws is not counted as a write.
    QCOMPARE(driver.count(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream")), 0);
    driver.clearThrow(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream"));
    // The same write passes once the scripted error is cleared; an exception here would fail the
    // test.
    driver.setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000"));
}

// Each row is one refused access. The value is used only by "set", so the other rows leave it
// invalid, and refusal is the exact text the driver has to record.
void FakesTest::strictDriverRefusesWhatTheDriverRefuses_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("unknown name") << "get"
                                  << "Prise" << QVariant() << "unknown name Prise";
    QTest::newRow("unknown method") << "call"
                                    << "Beeep" << QVariant() << "unknown name Beeep";
    QTest::newRow("write of a read-only property") << "set"
                                                   << "ROMVersion" << QVariant(QStringLiteral("2.5"))
                                                   << "set ROMVersion: Свойство ROMVersion доступно только для чтения";
    QTest::newRow("read of a write-only property")
        << "get"
        << "Timeout" << QVariant() << "get Timeout: Свойство Timeout доступно только для записи";
    // The decimal comma makes this text no number; strictDriverHoldsTypedValues writes "43.5" to
    // the same property and succeeds.
    QTest::newRow("value of the wrong type")
        << "set"
        << "Price" << QVariant(QStringLiteral("4,5"))
        << "set Price: Несоответствие типа: значение \"4,5\" нельзя преобразовать в число";
    // The lower-case name still finds the member: the refusal quotes the access as it was spelled
    // and then the name from the table.
    QTest::newRow("call of a property") << "call"
                                        << "price" << QVariant() << "call price: Price - свойство, а не метод";
    QTest::newRow("write of a method") << "set"
                                       << "Beep" << QVariant(1) << "set Beep: Beep - метод, а не свойство";
}

void FakesTest::strictDriverRefusesWhatTheDriverRefuses()
{
    QFETCH(QString, access);
    QFETCH(QString, member);
    QFETCH(QVariant, value);
    QFETCH(QString, refusal);

    FakeAutomationObject driver(sampleMembers());
    // Wrapped in a lambda so that the throwing check below can run any of the three kinds of
    // access as one expression.
    const auto use = [&] {
        if (access == QLatin1String("get"))
            driver.property(member);
        else if (access == QLatin1String("set"))
            driver.setProperty(member, value);
        else
            driver.call(member);
    };
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, use());
    // The program sees an exception and the test sees the text. A refusal nobody takes makes
    // verify() fail, as strictDriverFailsTheTestOnARefusalLeft shows.
    QCOMPARE(driver.takeRefusals(), QStringList{refusal});
    // Refused accesses stay out of the log, which holds only what the driver accepted.
    QCOMPARE(driver.logLines(), QStringList());
}

void FakesTest::strictDriverHoldsTypedValues()
{
    FakeAutomationObject driver(sampleMembers());
    driver.setValue(QStringLiteral("fiscal"), 1);
    QCOMPARE(driver.property(QStringLiteral("Fiscal")), QVariant(1));
    // Unscripted: the empty value of the member's type.
    QCOMPARE(driver.property(QStringLiteral("ROMVersion")), QVariant(QString()));
    // Text that spells a number is converted to the property's type, so the read below gives the
    // number 43.5 and not a string.
    driver.setProperty(QStringLiteral("PRICE"), QStringLiteral("43.5"));
    QCOMPARE(driver.property(QStringLiteral("Price")), QVariant(43.5));
    driver.setProperty(QStringLiteral("Timeout"), 10.0);
    // Timeout is write-only, so property() would be refused here; value() looks at it from the
    // test's side and is not logged.
    QCOMPARE(driver.value(QStringLiteral("Timeout")), QVariant(10));
    // A method read as a property runs, as in the object model.
    driver.setCallResult(QStringLiteral("Beep"), -3);
    QCOMPARE(driver.property(QStringLiteral("Beep")), QVariant(-3));
    // The method read as a property is logged as "get", not "call", and neither setValue(),
    // setCallResult() nor value() adds a line.
    QCOMPARE(
        driver.logLines(),
        (QStringList{"get Fiscal", "get ROMVersion", "set PRICE=43.5", "get Price", "set Timeout=10", "get Beep"}));
    QVERIFY(driver.verify());
}

void FakesTest::strictDriverFailsTheTestOnARefusalLeft()
{
    FakeAutomationObject driver(sampleMembers());
    // Catching the exception does not settle the refusal; the driver remembers it until verify().
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError, driver.property(QStringLiteral("MachineName")));
    // The expected failure is the one verify() records itself. If it recorded none, the QVERIFY
    // around it would pass where a failure is expected, and QtTest counts that as a failure.
    QEXPECT_FAIL("", "a name the driver lacks fails the test, even where the program drops the error", Continue);
    QVERIFY(!driver.verify());
}

void FakesTest::strictDriverFailsTheTestOnAScriptOfAMissingMember()
{
    FakeAutomationObject driver(sampleMembers());
    // Here setValue() has to record the failure itself, at the moment of scripting, since no check
    // follows it.
    QEXPECT_FAIL("", "a test cannot fake a member the driver lacks", Continue);
    driver.setValue(QStringLiteral("CacheReport"), true);
}

void FakesTest::dialogsAnswerInOrderAndRecordPrompts()
{
    FakeDialogs dialogs;
    dialogs.answerMessage(QMessageBox::Ok);
    dialogs.answerOpenFile(QStringLiteral("/tmp/Zelta1C.dll"));
    // An empty optional stands for a file dialog the user cancels.
    dialogs.answerOpenFile(std::nullopt);
    QCOMPARE(dialogs.message(nullptr, QStringLiteral("C"), QStringLiteral("T"), QMessageBox::Warning,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok),
             QMessageBox::Ok);
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Драйвер (*.dll)");
    QCOMPARE(dialogs.openFileName(nullptr, options), std::optional<QString>(QStringLiteral("/tmp/Zelta1C.dll")));
    // The same call as before gets the next scripted answer, the cancelled dialog.
    QCOMPARE(dialogs.openFileName(nullptr, options), std::optional<QString>());
    // Prompts of both kinds share one list in the order they were shown: the message box at 0, the
    // file dialogs at 1 and 2.
    QCOMPARE(dialogs.prompts().size(), 3);
    QCOMPARE(dialogs.prompts().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(dialogs.prompts().at(1).file.filter, QStringLiteral("Драйвер (*.dll)"));
    QVERIFY(dialogs.verify());
}

void FakesTest::dialogsFailOnUnexpectedPrompt()
{
    FakeDialogs dialogs;
    dialogs.answerOpenFile(QStringLiteral("x"));
    // The next answer is for a file dialog, so the message box has none that fits, and message()
    // itself must record the failure.
    QEXPECT_FAIL("", "a message box where a file dialog was scripted fails the test", Continue);
    dialogs.message(nullptr, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    dialogs.reset();
}

void FakesTest::dialogsFailOnUnusedAnswer()
{
    FakeDialogs dialogs;
    dialogs.answerMessage(QMessageBox::Yes);
    // As with a refusal left in the driver, the failure expected here is recorded inside verify(),
    // which then returns false.
    QEXPECT_FAIL("", "an answer nobody asked for fails the test", Continue);
    QVERIFY(!dialogs.verify());
}

QTEST_MAIN(FakesTest)
#include "tst_fakes.moc"
