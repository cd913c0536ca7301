/*
 * Tests the two fakes themselves: that the automation object keeps, logs and scripts accesses, and
 * that the dialogs hand out answers in order. The last two tests provoke failures on purpose and
 * mark them as expected. Each test builds its own fake, so no state passes between them.
 */
#include "FakeAutomationObject.h"
#include "FakeDialogs.h"

#include <QTest>

using testsupport::FakeAutomationObject;
using testsupport::FakeDialogs;

class FakesTest : public QObject
{
    Q_OBJECT

private slots:
    void driverKeepsWritesAndLogsInOrder();
    void driverRunsScriptedActionsAndErrors();
    void dialogsAnswerInOrderAndRecordPrompts();
    void dialogsFailOnUnexpectedPrompt();
    void dialogsFailOnUnusedAnswer();
};

void FakesTest::driverKeepsWritesAndLogsInOrder()
{
    FakeAutomationObject driver;
    // Scripted, not written by a caller, so the log compared below has no "set ResultCode" line.
    driver.setValue(QStringLiteral("ResultCode"), -1);
    driver.setProperty(QStringLiteral("Price"), 43.2);
    // Reads in another spelling than the write: the value is found, and the log shows "get price"
    // as spelled here.
    QCOMPARE(driver.property(QStringLiteral("price")).toDouble(), 43.2);
    QCOMPARE(driver.property(QStringLiteral("ResultCode")).toInt(), -1);
    driver.call(QStringLiteral("Beep"));
    QCOMPARE(driver.logLines(),
             (QStringList{QStringLiteral("set Price=43.2"), QStringLiteral("get price"),
                          QStringLiteral("get ResultCode"), QStringLiteral("call Beep")}));
    QCOMPARE(driver.logLines({FakeAutomationObject::Access::Set, FakeAutomationObject::Access::Call}),
             (QStringList{QStringLiteral("set Price=43.2"), QStringLiteral("call Beep")}));
    QCOMPARE(driver.count(FakeAutomationObject::Access::Get, QStringLiteral("PRICE")), 1);
    QCOMPARE(driver.lastWritten(QStringLiteral("price")).toDouble(), 43.2);
}

void FakesTest::driverRunsScriptedActionsAndErrors()
{
    FakeAutomationObject driver;
    driver.setCallResult(QStringLiteral("Report"), 5);
    driver.onCall(QStringLiteral("Report"),
                  [](FakeAutomationObject &d) { d.setValue(QStringLiteral("ResultCode"), -3); });
    QCOMPARE(driver.call(QStringLiteral("Report")).toInt(), 5);
    // The action changed ResultCode to -3 while the call itself returned its own scripted 5.
    QCOMPARE(driver.value(QStringLiteral("resultcode")).toInt(), -3);

    driver.throwOn(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream"), QStringLiteral("старый"));
    QVERIFY_THROWS_EXCEPTION(automation::AutomationError,
                             driver.setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000")));
    // The error comes before logging, so the refused write is not counted.
    QCOMPARE(driver.count(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream")), 0);
    driver.clearThrow(FakeAutomationObject::Access::Set, QStringLiteral("OutboundStream"));
    // The same write must now pass; an exception escaping here would fail the test.
    driver.setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000"));
}

void FakesTest::dialogsAnswerInOrderAndRecordPrompts()
{
    FakeDialogs dialogs;
    dialogs.answerMessage(QMessageBox::Ok);
    dialogs.answerOpenFile(QStringLiteral("/tmp/Zelta1C.dll"));
    // The second file prompt is answered with no file, which must differ from having no answer
    // queued.
    dialogs.answerOpenFile(std::nullopt);
    QCOMPARE(dialogs.message(nullptr, QStringLiteral("C"), QStringLiteral("T"), QMessageBox::Warning,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok),
             QMessageBox::Ok);
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Драйвер (*.dll)");
    QCOMPARE(dialogs.openFileName(nullptr, options), std::optional<QString>(QStringLiteral("/tmp/Zelta1C.dll")));
    QCOMPARE(dialogs.openFileName(nullptr, options), std::optional<QString>());
    QCOMPARE(dialogs.prompts().size(), 3);
    QCOMPARE(dialogs.prompts().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(dialogs.prompts().at(1).file.filter, QStringLiteral("Драйвер (*.dll)"));
    // All three answers were used, so the queue is empty and verify() returns true.
    QVERIFY(dialogs.verify());
}

void FakesTest::dialogsFailOnUnexpectedPrompt()
{
    FakeDialogs dialogs;
    dialogs.answerOpenFile(QStringLiteral("x"));
    // Has to stand before the prompt, because the failure is raised inside message().
    QEXPECT_FAIL("", "a message box where a file dialog was scripted fails the test", Continue);
    dialogs.message(nullptr, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    // The mismatched prompt left "x" in the queue; without this the destructor would report it as
    // a further failure, one that is not expected.
    dialogs.reset();
}

void FakesTest::dialogsFailOnUnusedAnswer()
{
    FakeDialogs dialogs;
    dialogs.answerMessage(QMessageBox::Yes);
    QEXPECT_FAIL("", "an answer nobody asked for fails the test", Continue);
    // The expected failure is the one verify() raises inside; its false result makes the QVERIFY
    // itself pass. The queue is empty afterwards, so the destructor stays quiet.
    QVERIFY(!dialogs.verify());
}

// Supplies main(). The .moc include below is needed because a class with Q_OBJECT is defined in a
// .cpp file.
QTEST_MAIN(FakesTest)
#include "tst_fakes.moc"
