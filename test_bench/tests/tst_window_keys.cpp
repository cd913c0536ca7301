// Enter and Esc in every window of the bench, with the focus on a button,
// an edit or a list, as the users' desktop has them: Enter presses the
// focused button; Enter elsewhere and Esc act only where the window has a
// default or a cancel button; a locked window ignores both; however a
// window closes, the value typed into its focused edit reaches the driver.

#include "BenchFixture.h"
#include "BenchWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using testsupport::FakeAutomationObject;
using Access = FakeAutomationObject::Access;

// Each test drives a complete bench over a fake driver. Data rows name a window by a short key and
// a control by its object name; showWithFocus brings both up, a key is sent to whatever has the
// focus, and the result is read from the window's visibility and the driver's log.
class WindowKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void escape_data();
    void escape();
    void enterOnMainWindowButton_data();
    void enterOnMainWindowButton();
    void enter_data();
    void enter();
    void typedValueReachesDriverBeforeClosing_data();
    void typedValueReachesDriverBeforeClosing();
    void lockedWindowIgnoresEscEnterAndClose_data();
    void lockedWindowIgnoresEscEnterAndClose();
    void lockedTapeWindowIgnoresKeysAndKeepsMainWindowBlocked();
    void dialogBordersKeepTheirSize();
    void statusReportWrapsLines();

private:
    // The accepted names are the keys of the table in the definition; another name gives a null
    // pointer. The windows remain the property of the bench.
    SecondaryWindow *window(const QString &name) const;
    // Shows the window and puts the focus on its control called focus.
    void showWithFocus(SecondaryWindow *shown, const QString &focus);
    // Valid between init and cleanup, while m_bench holds a bench.
    FakeAutomationObject &driver() const { return *m_bench->driver; }

    std::unique_ptr<Bench> m_bench;
};

// A bench is built for each test and each data row, so shown windows, driver values and callbacks
// do not carry over from one row to the next.
void WindowKeysTest::init()
{
    m_bench = std::make_unique<Bench>();
    QVERIFY(m_bench->start());
    driver().setCallResult("GetRecord", -1); // reports end at once
}

// An open box is closed while the windows under it still exist; the bench is destroyed after that.
void WindowKeysTest::cleanup()
{
    closeLeftoverModal();
    m_bench.reset();
}

SecondaryWindow *WindowKeysTest::window(const QString &name) const
{
    BenchWindows &windows = *m_bench->windows;
    const QHash<QString, SecondaryWindow *> byName{
        {"status", &windows.status}, {"devices", &windows.devices}, {"programming", &windows.programming},
        {"lenta", &windows.lenta},   {"fiscal", &windows.fiscal},   {"route", &windows.route},
        {"plu", &windows.plu},       {"order", &windows.order},
    };
    return byName.value(name);
}

// Keyboard focus needs an active window, so the order is show, activate, wait, then focus. The log
// is cleared last: what the window asks of the driver while being shown must not count as the
// effect of the key under test.
void WindowKeysTest::showWithFocus(SecondaryWindow *shown, const QString &focus)
{
    shown->show();
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QWidget *control = testsupport::findControl<QWidget>(shown, focus);
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    driver().clearLog();
}

// The closes column says whether Esc hides the window. In a window with a cancel button it must do
// so from different kinds of control.
void WindowKeysTest::escape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("closes");
    // A cancel button: Esc presses it wherever the focus is.
    QTest::newRow("status, button") << "status"
                                    << "btnGetSumm" << true;
    // The control tape window is tried from an edit, a list and a drop-down, because the focused
    // widget sees the key first and the window gets it only if that widget lets it pass.
    QTest::newRow("control tape, edit") << "lenta"
                                        << "edtCheckNumber" << true;
    QTest::newRow("control tape, list") << "lenta"
                                        << "gridReport" << true;
    QTest::newRow("control tape, drop-down") << "lenta"
                                             << "cbReportType" << true;
    QTest::newRow("programming, edit") << "programming"
                                       << "edtCaption" << true;
    QTest::newRow("orders, edit") << "order"
                                  << "edtFirstRecord" << true;
    QTest::newRow("routes, button") << "route"
                                    << "btnReport" << true;
    // No cancel button: Esc does nothing.
    QTest::newRow("devices, edit") << "devices"
                                   << "edtMachineName" << false;
    QTest::newRow("devices, drop-down") << "devices"
                                        << "cbDeviceIndex" << false;
    // Here the focus is on the very button that closes the window with Enter, as a row of
    // enter_data shows. Esc must still not press it.
    QTest::newRow("devices, button") << "devices"
                                     << "btnClose" << false;
    QTest::newRow("tax inspector, edit") << "fiscal"
                                         << "edtDay" << false;
    QTest::newRow("tax inspector, button") << "fiscal"
                                           << "btnGetRange" << false;
    QTest::newRow("PLU, edit") << "plu"
                               << "edtFirstRecord" << false;
}

void WindowKeysTest::escape()
{
    QFETCH(QString, name);
    QFETCH(QString, focus);
    QFETCH(bool, closes);
    SecondaryWindow *shown = window(name);
    showWithFocus(shown, focus);

    // The key goes to the widget that really has the focus, as a key from the keyboard would, and
    // not to the window or to the control looked up by name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(shown->isVisible(), !closes);
    shown->hide();
}

// Return and the keypad's Enter are different key codes in Qt, so a handler that knows one can
// miss the other. Space is the key with which Qt itself presses a focused button.
void WindowKeysTest::enterOnMainWindowButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
    QTest::newRow("Space") << Qt::Key_Space;
}

void WindowKeysTest::enterOnMainWindowButton()
{
    QFETCH(Qt::Key, key);
    TfrmMain &main = *m_bench->main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto *beep = m_bench->find<QAbstractButton>("btnBeep");
    beep->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(beep->hasFocus());
    driver().clearLog();
    // The keypad key is sent with the modifier that a real keypad adds. The count must be exactly
    // 1: a press handled both by the button and by the window would beep twice.
    QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(driver().count(Access::Call, "Beep"), 1);
}

// An empty call means that Enter may not call a single driver method. Otherwise the named call has
// to be among those made, since a command can make more than one; BeginReport, for instance, is
// followed by GetRecord.
void WindowKeysTest::enter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("call"); // the call Enter makes, if any
    QTest::addColumn<bool>("closes");
    QTest::newRow("status, query button") << "status"
                                          << "btnGetSumm"
                                          << "call GetSumm" << false;
    QTest::newRow("status, close button") << "status"
                                          << "btnClose"
                                          << "" << true;
    QTest::newRow("devices, button") << "devices"
                                     << "btnAdd"
                                     << "call AddDevice" << false;
    QTest::newRow("devices, close button") << "devices"
                                           << "btnClose"
                                           << "" << true;
    // Enter in an edit of a window without a default button neither closes it nor starts a
    // command. Writing the edit's value to the driver would be allowed here, because the test
    // looks at method calls and not at property writes.
    QTest::newRow("devices, name edit") << "devices"
                                        << "edtMachineName"
                                        << "" << false;
    QTest::newRow("devices, drop-down") << "devices"
                                        << "cbPortNumber"
                                        << "" << false;
    QTest::newRow("control tape, button") << "lenta"
                                          << "btnLenta"
                                          << "call BeginReport" << false;
    QTest::newRow("control tape, edit") << "lenta"
                                        << "edtCheckNumber"
                                        << "" << false;
    QTest::newRow("programming, button") << "programming"
                                         << "btnGetValue"
                                         << "call GetValue" << false;
    QTest::newRow("tax inspector, button") << "fiscal"
                                           << "btnGetRange"
                                           << "call GetRange" << false;
    QTest::newRow("tax inspector, edit") << "fiscal"
                                         << "edtDay"
                                         << "" << false;
    QTest::newRow("orders, button") << "order"
                                    << "btnReport"
                                    << "call BeginReport" << false;
    // The route window's default button takes Enter from other controls.
    QTest::newRow("routes, drop-down") << "route"
                                       << "cbRateType"
                                       << "" << true;
}

// The log was emptied by showWithFocus, so the calls compared below come from this one key press.
void WindowKeysTest::enter()
{
    QFETCH(QString, name);
    QFETCH(QString, focus);
    QFETCH(QString, call);
    QFETCH(bool, closes);
    SecondaryWindow *shown = window(name);
    showWithFocus(shown, focus);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(shown->isVisible(), !closes);
    const QStringList calls = driver().logLines({Access::Call});
    if (call.isEmpty())
        QCOMPARE(calls, QStringList());
    else
        QVERIFY2(calls.contains(call), qPrintable(calls.join(", ")));
    shown->hide();
}

// The way of closing follows escape_data: the devices and tax inspector windows do not react to
// Esc, so they are closed by the close box, and the others by Esc.
void WindowKeysTest::typedValueReachesDriverBeforeClosing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("byEscape"); // otherwise by the close box
    QTest::addColumn<QString>("write");
    QTest::newRow("devices, close box") << "devices"
                                        << "edtMachineName" << false << "set MachineName=PC-7";
    QTest::newRow("control tape, Esc") << "lenta"
                                       << "edtCheckNumber" << true << "set CheckNumber=7";
    QTest::newRow("programming, Esc") << "programming"
                                      << "edtValue" << true << "set Value=7";
    QTest::newRow("tax inspector, close box") << "fiscal"
                                              << "edtDay" << false << "set Day=7";
    QTest::newRow("orders, Esc") << "order"
                                 << "edtFirstRecord" << true << "set FirstRecord=7";
}

void WindowKeysTest::typedValueReachesDriverBeforeClosing()
{
    QFETCH(QString, name);
    QFETCH(QString, edit);
    QFETCH(bool, byEscape);
    QFETCH(QString, write);
    SecondaryWindow *shown = window(name);
    showWithFocus(shown, edit);
    // The cast relies on the rows naming line edits and nothing else. The former text is selected
    // so that the typed value replaces it; otherwise "7" could be added to a value already shown.
    auto *field = static_cast<QLineEdit *>(QApplication::focusWidget());
    field->selectAll();
    QTest::keyClicks(field, write.endsWith("PC-7") ? "PC-7" : "7");
    bool writtenWhileShown = false;
    // Takes the property name out of the expected log line: "set MachineName=PC-7" loses "set "
    // and then all from the equals sign on, which leaves "MachineName".
    const QString property = write.section(' ', 1).section('=', 0, 0);
    // Installed after the typing, so it notes just the writes that closing brings about. The
    // window must still be visible at that moment, which means the value is sent before the window
    // hides and not as a consequence of it.
    driver().onSet(property, [&](FakeAutomationObject &, const QVariant &) { writtenWhileShown = shown->isVisible(); });

    if (byEscape)
        QTest::keyClick(field, Qt::Key_Escape);
    else
        shown->close();
    QVERIFY(!shown->isVisible());
    QVERIFY2(driver().logLines({Access::Set}).contains(write), qPrintable(driver().logLines().join(", ")));
    QVERIFY(writtenWhileShown);
}

// Each row gives the button that starts a command and the driver method in the middle of which the
// window is locked.
void WindowKeysTest::lockedWindowIgnoresEscEnterAndClose_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::newRow("status") << "status"
                            << "btnGetSumm"
                            << "GetSumm";
    QTest::newRow("programming") << "programming"
                                 << "btnGetValue"
                                 << "GetValue";
    QTest::newRow("tax inspector") << "fiscal"
                                   << "btnGetRange"
                                   << "GetRange";
    QTest::newRow("orders") << "order"
                            << "btnReport"
                            << "BeginReport";
    QTest::newRow("routes") << "route"
                            << "btnReport"
                            << "BeginReport";
}

void WindowKeysTest::lockedWindowIgnoresEscEnterAndClose()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, method);
    SecondaryWindow *shown = window(name);
    showWithFocus(shown, button);
    bool stayed = false;
    // Runs inside the driver's call, while the window is locked. Esc, Return and a close request
    // are tried one after another, and stayed can become true only if this callback has run and
    // the window outlasted all three.
    driver().onCall(method, [&](FakeAutomationObject &) {
        // Locking disables the focused control, which can leave the window without a focus widget;
        // the keys then go to the window itself.
        QWidget *target = shown->focusWidget() ? shown->focusWidget() : shown;
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        shown->close();
        stayed = shown->isVisible();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // runs the command
    // A count of 1 shows that the Return sent during the lock did not start the command a second
    // time.
    QCOMPARE(driver().count(Access::Call, method), 1);
    QVERIFY(stayed);
    // Checked again after the command, so that a close request put off until the unlocking would
    // be noticed as well.
    QVERIFY(shown->isVisible());
    shown->hide();
}

void WindowKeysTest::lockedTapeWindowIgnoresKeysAndKeepsMainWindowBlocked()
{
    TfrmLenta &lenta = m_bench->windows->lenta;
    TfrmMain &main = *m_bench->main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    driver().setValue("ReportType", 12);
    // Replaces the answer from init, which would end the report at the first record. Calls one and
    // two now give 0, and the third sets -1 for itself, so the callback runs exactly three times.
    driver().setCallResult("GetRecord", 0);
    auto *drawer = m_bench->find<QAbstractButton>("btnOpenDrawer");
    int records = 0;
    bool stayedModal = true;
    // Each record repeats the attempts to close the tape window and to reach the main window's
    // drawer button. stayedModal is joined with its former value, so one failed record is enough
    // to spoil the result.
    driver().onCall("GetRecord", [&](FakeAutomationObject &fake) {
        if (++records == 3)
            fake.setCallResult("GetRecord", -1);
        QWidget *target = lenta.focusWidget() ? lenta.focusWidget() : &lenta;
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(target, Qt::Key_Return);
        // A click on the main window, through the window system as a user's.
        QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, drawer->mapTo(&main, drawer->rect().center()));
        stayedModal = stayedModal && lenta.isVisible() && QApplication::activeModalWidget() == &lenta;
    });
    bool shownAfterReport = false;
    // The click that opens the tape window does not return until that window is closed, so what
    // happens inside must be queued beforehand. The timer fires in the modal window's own event
    // loop.
    QTimer::singleShot(0, &lenta, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&lenta));
        // The click returns when the report is finished, so shownAfterReport tells whether the
        // window outlived it. The Esc after that also ends the modal loop and lets the test go on.
        testsupport::findControl<QAbstractButton>(&lenta, "btnLenta")->click();
        shownAfterReport = lenta.isVisible();
        QTest::keyClick(&lenta, Qt::Key_Escape); // unlocked again: Esc closes
    });
    m_bench->find<QAbstractButton>("btnLenta")->click();

    QCOMPARE(records, 3);
    QVERIFY(stayedModal);
    QVERIFY(shownAfterReport);
    // Three clicks were aimed at the drawer button, one for each record. A single OpenDrawer would
    // mean that the main window took input while the tape window was over it.
    QCOMPARE(driver().count(Access::Call, "OpenDrawer"), 0);
    QVERIFY(!lenta.isVisible());
}

// Equal minimum and maximum sizes mean that the user cannot resize a window. The second comparison
// demands this of the whole list except route, which must stay resizable.
void WindowKeysTest::dialogBordersKeepTheirSize()
{
    for (const char *name : {"status", "devices", "programming", "lenta", "fiscal", "plu", "order", "route"}) {
        SecondaryWindow *shown = window(name);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const bool fixed = shown->minimumSize() == shown->maximumSize();
        QVERIFY2(fixed == (QLatin1String(name) != QLatin1String("route")), name);
        // A size that does not change when expanded to the minimum hint is large enough both ways.
        // A window of 300 by 200 with a hint of 320 by 150 would expand to 320 by 200 and fail,
        // its contents being cut off at the side.
        QVERIFY2(shown->size() == shown->size().expandedTo(shown->minimumSizeHint()), name);
        shown->hide();
    }
}

// Lines wrap at the width of the box, so no horizontal bar is needed. The vertical bar is there
// from the start, which keeps the wrapping width the same when the report outgrows the box.
void WindowKeysTest::statusReportWrapsLines()
{
    auto *report = testsupport::findControl<QPlainTextEdit>(&m_bench->windows->status, "Report");
    QCOMPARE(report->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(report->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(report->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

QTEST_MAIN(WindowKeysTest)
#include "tst_window_keys.moc"
