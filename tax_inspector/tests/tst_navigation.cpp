// Next and Back from every page: the step each runs, and the page reached
// when the step passes and when it fails.

#include "WizardFixture.h"

#include <QLocale>
#include <QTest>

// Drives the wizard one step forward or back from a given page and checks where it lands, which
// registrar commands it sent and what message it showed. The bulk is a table: turnPage_data lists
// the cases and turnPage plays each on a new Wizard, first walking to the page, then arming a
// failure, then turning. The other tests follow button states over several pages and the alignment
// of the state page. Failures are armed and the command log cleared only after the walk, since the
// walk itself talks to the registrar.
class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    // Qt Test runs this after a failed row too, where a failed check has left the function early
    // and a modal box may still be up.
    void cleanup() { testsupport::closeLeftoverModal(); }
    void turnPage_data();
    void turnPage();
    void buttonBarFollowsTheFirstTwoPages();
    void backFromStatePageEnablesNextAfterFailedStart();
    void stateRowsStartInOneLine();
};

// Each row is one turn of a page. An empty message means that the step passes silently and its
// commands are compared; with a message the commands are not compared, so those rows just give
// noCalls.
void NavigationTest::turnPage_data()
{
    QTest::addColumn<QString>("from");
    // Filled only for rows that start on Panel5, since turnPage then walks there by choosing this
    // button. Empty means that the walk goes by page name.
    QTest::addColumn<QString>("mode");       // radio button chosen on Panel5
    QTest::addColumn<bool>("forward");       // Next or Back
    QTest::addColumn<QString>("failMethod"); // command answering an error
    QTest::addColumn<QString>("failInput");  // "EditN=text" making the check fail
    QTest::addColumn<QString>("expectedPage");
    QTest::addColumn<QStringList>("expectedCalls"); // when the step passes
    QTest::addColumn<QString>("expectedMessage");

    const QString none;
    const QStringList noCalls;
    // The 6 has to match the code that turnPage arms for failMethod.
    const QString driverError = QStringLiteral("Ошибка 6: Сбой устройства");
    // The pair sent by a login. It comes up on Next from Panel4 and again on leaving Panel40 in
    // either direction.
    const QStringList login{QStringLiteral("GetECRStatus"), QStringLiteral("GetRangeDatesAndSessions")};
    const QStringList status{QStringLiteral("GetECRStatus")};
    const QStringList range{QStringLiteral("GetRangeDatesAndSessions")};
    // Page and button names are plain Latin-1 literals and are converted here; messages hold
    // Cyrillic text and so come in as QString.
    const auto row = [&](const char *name, const char *from, const char *mode, bool forward, const QString &failMethod,
                         const QString &failInput, const char *page, const QStringList &calls, const QString &message) {
        QTest::newRow(name) << QString::fromLatin1(from) << QString::fromLatin1(mode) << forward << failMethod
                            << failInput << QString::fromLatin1(page) << calls << message;
    };

    // Next.
    row("Panel1 next", "Panel1", "", true, none, none, "Panel2", noCalls, none);
    row("Panel2 next", "Panel2", "", true, none, none, "Panel3", noCalls, none);
    row("Panel3 next", "Panel3", "", true, none, none, "Panel4", noCalls, none);
    row("Panel4 next", "Panel4", "", true, none, none, "Panel5", login, none);
    row("Panel4 next fails", "Panel4", "", true, "GetECRStatus", none, "Panel4", noCalls, driverError);
    // On Panel5 the chosen button decides both the target and the query before it: status for
    // buttons 0 and 4, the range for 2 and 3, nothing for 1, 5 and 6.
    row("Panel5 serial number", "Panel5", "RadioButton0", true, none, none, "Panel40", status, none);
    row("Panel5 serial number fails", "Panel5", "RadioButton0", true, "GetECRStatus", none, "Panel5", noCalls,
        driverError);
    row("Panel5 fiscalization", "Panel5", "RadioButton1", true, none, none, "Panel50", noCalls, none);
    row("Panel5 dates", "Panel5", "RadioButton2", true, none, none, "Panel60", range, none);
    row("Panel5 dates fails", "Panel5", "RadioButton2", true, "GetRangeDatesAndSessions", none, "Panel5", noCalls,
        driverError);
    row("Panel5 shifts", "Panel5", "RadioButton3", true, none, none, "Panel70", range, none);
    row("Panel5 shifts fails", "Panel5", "RadioButton3", true, "GetRangeDatesAndSessions", none, "Panel5", noCalls,
        driverError);
    row("Panel5 date and time", "Panel5", "RadioButton4", true, none, none, "Panel80", status, none);
    row("Panel5 date and time fails", "Panel5", "RadioButton4", true, "GetECRStatus", none, "Panel5", noCalls,
        driverError);
    row("Panel5 test sale", "Panel5", "RadioButton5", true, none, none, "Panel90", noCalls, none);
    row("Panel5 daily report", "Panel5", "RadioButton6", true, none, none, "Panel100", noCalls, none);
    row("Panel40 next", "Panel40", "", true, none, none, "Panel5", login, none);
    // Unlike the other failing commands, a failed login here does not hold the page: the message
    // appears and Panel5 opens all the same.
    row("Panel40 next moves on failure", "Panel40", "", true, "GetECRStatus", none, "Panel5", noCalls, driverError);
    row("Panel50 next", "Panel50", "", true, none, none, "Panel51", noCalls, none);
    // Only the second password is changed, which is enough to make it differ from the preset in
    // Edit31. The check fails before any page turn.
    row("Panel50 next passwords differ", "Panel50", "", true, none, QStringLiteral("Edit32=1"), "Panel50", noCalls,
        QStringLiteral("Несовпадение паролей"));
    row("Panel51 next", "Panel51", "", true, none, none, "Panel52", {QStringLiteral("Fiscalization")}, none);
    row("Panel51 next fails", "Panel51", "", true, "Fiscalization", none, "Panel51", noCalls, driverError);
    row("Panel52 next", "Panel52", "", true, none, none, "Panel5", noCalls, none);
    row("Panel60 next", "Panel60", "", true, none, none, "Panel5", noCalls, none);
    row("Panel70 next", "Panel70", "", true, none, none, "Panel5", noCalls, none);
    // The status is asked for twice, once before the clock is set and once after, so that Panel81
    // can show what the registrar answers.
    row("Panel80 next", "Panel80", "", true, none, none, "Panel81",
        {QStringLiteral("GetECRStatus"), QStringLiteral("SetDate"), QStringLiteral("ConfirmDate"),
         QStringLiteral("SetTime"), QStringLiteral("GetECRStatus")},
        none);
    row("Panel80 next fails", "Panel80", "", true, "SetDate", none, "Panel80", noCalls, driverError);
    row("Panel81 next", "Panel81", "", true, none, none, "Panel5", status, none);
    row("Panel81 next fails", "Panel81", "", true, "GetECRStatus", none, "Panel81", noCalls, driverError);
    row("Panel90 next", "Panel90", "", true, none, none, "Panel91",
        {QStringLiteral("Sale"), QStringLiteral("CloseCheck")}, none);
    row("Panel90 next fails", "Panel90", "", true, "Sale", none, "Panel90", noCalls, driverError);
    row("Panel91 next", "Panel91", "", true, none, none, "Panel5", noCalls, none);
    row("Panel100 next", "Panel100", "", true, none, none, "Panel5", {QStringLiteral("PrintReportWithCleaning")}, none);
    row("Panel100 next fails", "Panel100", "", true, "PrintReportWithCleaning", none, "Panel100", noCalls, driverError);

    // Back.
    row("Panel2 back", "Panel2", "", false, none, none, "Panel1", noCalls, none);
    row("Panel3 back", "Panel3", "", false, none, none, "Panel2", noCalls, none);
    row("Panel4 back", "Panel4", "", false, none, none, "Panel3", noCalls, none);
    // Back from Panel5 skips the login page Panel4 and lands on Panel3.
    row("Panel5 back", "Panel5", "", false, none, none, "Panel3", noCalls, none);
    row("Panel40 back", "Panel40", "", false, none, none, "Panel5", login, none);
    row("Panel40 back moves on failure", "Panel40", "", false, "GetECRStatus", none, "Panel5", noCalls, driverError);
    row("Panel50 back", "Panel50", "", false, none, none, "Panel5", noCalls, none);
    row("Panel51 back", "Panel51", "", false, none, none, "Panel50", noCalls, none);
    // Back after a finished fiscalization goes to Panel5, not to Panel51, whose Next would send
    // Fiscalization again. Panel91 treats the test sale the same way.
    row("Panel52 back", "Panel52", "", false, none, none, "Panel5", noCalls, none);
    row("Panel60 back", "Panel60", "", false, none, none, "Panel5", noCalls, none);
    row("Panel70 back", "Panel70", "", false, none, none, "Panel5", noCalls, none);
    row("Panel80 back", "Panel80", "", false, none, none, "Panel5", noCalls, none);
    // This Back sends a query, so it can fail, and then the page stays, as the next row shows.
    row("Panel81 back", "Panel81", "", false, none, none, "Panel80", status, none);
    row("Panel81 back fails", "Panel81", "", false, "GetECRStatus", none, "Panel81", noCalls, driverError);
    row("Panel90 back", "Panel90", "", false, none, none, "Panel5", noCalls, none);
    row("Panel91 back", "Panel91", "", false, none, none, "Panel5", noCalls, none);
    row("Panel100 back", "Panel100", "", false, none, none, "Panel5", noCalls, none);
}

// Walks to the start page, arms the row's failure, turns once and compares page, prompts and
// commands. The order matters: anything armed before the walk could stop the walk itself.
void NavigationTest::turnPage()
{
    QFETCH(QString, from);
    QFETCH(QString, mode);
    QFETCH(bool, forward);
    QFETCH(QString, failMethod);
    QFETCH(QString, failInput);
    QFETCH(QString, expectedPage);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, expectedMessage);

    Wizard wizard;
    wizard.open();
    if (mode.isEmpty())
        wizard.walkTo(from);
    else
        wizard.walkToMode(mode);
    // Proves that the walk arrived and was silent, so a later mismatch belongs to the turn under
    // test.
    QCOMPARE(wizard.page(), from);
    QVERIFY(wizard.dialogs.prompts().isEmpty());

    // Drops the commands of the walk; calls() below then holds only those of this step.
    wizard.fr->clearLog();
    if (!failMethod.isEmpty())
        wizard.failures.insert(failMethod, 6);
    if (!failInput.isEmpty()) {
        // "Edit32=1" splits into the field name Edit32 and its new text 1.
        const QStringList parts = failInput.split(QLatin1Char('='));
        wizard.edit(parts.at(0))->setText(parts.at(1));
    }
    // Announced beforehand, because the prompt comes up while next() or back() is still running.
    if (!expectedMessage.isEmpty())
        wizard.expectMessage();
    forward ? wizard.next() : wizard.back();

    QCOMPARE(wizard.page(), expectedPage);
    if (expectedMessage.isEmpty()) {
        QVERIFY(wizard.dialogs.prompts().isEmpty());
        QCOMPARE(wizard.calls(), expectedCalls);
    } else {
        // One failure gives exactly one prompt, with a single OK button and no icon.
        QCOMPARE(wizard.dialogs.prompts().size(), 1);
        QCOMPARE(wizard.lastPrompt().caption, QStringLiteral("Ошибка"));
        QCOMPARE(wizard.lastPrompt().text, expectedMessage);
        QCOMPARE(wizard.lastPrompt().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(wizard.lastPrompt().icon, QMessageBox::NoIcon);
    }
}

// Button1 belongs to the first page and Button3 to the second; from Panel3 on both are hidden. The
// way back has to restore each state.
void NavigationTest::buttonBarFollowsTheFirstTwoPages()
{
    Wizard wizard;
    wizard.open();
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false for
    // any button of a window that is not on screen.
    const auto hidden
        = [&](const char *name) { return wizard.find<QPushButton>(QString::fromLatin1(name))->isHidden(); };
    const auto enabled
        = [&](const char *name) { return wizard.find<QPushButton>(QString::fromLatin1(name))->isEnabled(); };
    QVERIFY(!hidden("Button1"));
    QVERIFY(hidden("Button3"));
    QVERIFY(!enabled("Button11"));
    QVERIFY(enabled("Button12"));

    wizard.next();
    QVERIFY(hidden("Button1"));
    QVERIFY(!hidden("Button3"));
    QVERIFY(enabled("Button11"));
    QVERIFY(!enabled("Button12"));

    // Next is off on the second page until this button's state query succeeds, so without the
    // click the wizard could not go on.
    wizard.click(QStringLiteral("Button3"));
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel3"));
    QVERIFY(hidden("Button1"));
    QVERIFY(hidden("Button3"));

    wizard.back();
    QVERIFY(!hidden("Button3"));
    wizard.back();
    QCOMPARE(wizard.page(), QStringLiteral("Panel1"));
    QVERIFY(!hidden("Button1"));
    QVERIFY(hidden("Button3"));
    QVERIFY(!enabled("Button11"));
    QVERIFY(enabled("Button12"));
}

// Panel1 must offer Next again after a successful retry, even though start-up had failed and the
// registrar is off once more when Back is pressed.
void NavigationTest::backFromStatePageEnablesNextAfterFailedStart()
{
    Wizard wizard;
    wizard.failures.insert(QStringLiteral("Beep"), -1);
    wizard.open();
    QVERIFY(!wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());

    // The registrar answers after the settings; then it is switched off
    // again, which Back from the state page does not ask about.
    wizard.failures.clear();
    wizard.click(QStringLiteral("Button1"));
    wizard.next();
    // Armed again so that a new probe on Back would fail and leave Next disabled; the empty log
    // below shows that none is sent.
    wizard.failures.insert(QStringLiteral("Beep"), -1);
    wizard.fr->clearLog();
    wizard.back();
    QVERIFY(wizard.fr->log().isEmpty());
    QCOMPARE(wizard.page(), QStringLiteral("Panel1"));
    QVERIFY(wizard.find<QPushButton>(QStringLiteral("Button12"))->isEnabled());
}

// Compares widget positions in a shown window, since layouts give final geometry only then.
void NavigationTest::stateRowsStartInOneLine()
{
    Wizard wizard;
    wizard.open();
    wizard.window->show();
    wizard.next();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.window.get()));
    // The fields may have different parents, so their positions are mapped to the window before
    // they are compared.
    const auto left = [&](const char *name) {
        QLineEdit *edit = wizard.edit(QString::fromLatin1(name));
        return edit->mapTo(wizard.window.get(), QPoint()).x();
    };
    QCOMPARE(left("Edit12"), left("Edit3"));
    QCOMPARE(left("Edit13"), left("Edit3"));
    // Here the right edges must meet, whatever the widths: x 100 with width 50 matches x 120 with
    // width 30.
    QCOMPARE(left("Edit20") + wizard.edit(QStringLiteral("Edit20"))->width(),
             left("Edit21") + wizard.edit(QStringLiteral("Edit21"))->width());
    wizard.window->close();
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
