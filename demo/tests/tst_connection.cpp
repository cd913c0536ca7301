// Connection, events, the wait window and the print-check flow of the demo's
// main window, against a scripted library.

#include "DemoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

// Drives the demo's main form by clicks, keys and directly raised library events, and checks the
// calls it makes, the messages it shows and the state of its windows. Most tests share a fixture
// made anew before each one; two build their own library and form, to see the start-up calls or to
// use real message boxes. Answers and callbacks have to be scripted before the click that needs
// them, since a click returns only when the whole flow behind it has ended. Cleanup fails a test
// that leaves scripted answers unused.
class ConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpDemoApplication(); }
    void init() { fx = std::make_unique<DemoFixture>(); }
    void cleanup() { QVERIFY2(finishDemoTest(fx), "scripted library answers left unused"); }

    void startRegistersTheHandlersAndCreatesTheWindowsInOrder()
    {
        // A separate library is needed to see the registrations: the fixture's log is already
        // without them when a test starts, as the other tests compare it with just the calls they
        // cause.
        FakeCheckBaseLibrary library;
        testsupport::FakeDialogs dialogs;
        TDemoForm form(library, dialogs);
        QCOMPARE(library.log(),
                 QStringList({"SetChPrepareEvent", "SetErrorEvent", "SetQueryEvent", "SetCloseCheckEvent"}));
        QVERIFY(library.ChPrepareEvent && library.ErrorEvent && library.QueryEvent && library.CloseCheckEvent);
        QCOMPARE(testsupport::findControl<QComboBox>(&form, "PortCombo")->currentText(), QStringLiteral("COM1"));
        QVERIFY(testsupport::findControl<QProgressBar>(&form, "ProgressBar")->isHidden());
        QStringList windows;
        QStringList withoutControls;
        // children() lists objects in the order they were added to the parent, so the names come
        // out in creation order.
        for (QObject *child : form.children()) {
            if (qobject_cast<QDialog *>(child)) {
                windows.append(child->objectName());
                if (child->findChildren<QWidget *>().isEmpty())
                    withoutControls.append(child->objectName());
            }
        }
        QCOMPARE(windows,
                 QStringList({"LineEditForm", "SaleForm", "ListForm", "CheckParamForm", "NumEditForm", "WaitForm"}));
        // The two heaviest make their controls when first shown.
        QCOMPARE(withoutControls, QStringList({"ListForm", "CheckParamForm"}));
        QCOMPARE(demo::DemoForm, &form);
    }

    // The combo index counts from 0 and the library's port from 1, so index 2 becomes
    // ConnectKKM(3). An empty code is still sent, as an empty string.
    void connectPassesCodeAndPort_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("portIndex");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("empty code, COM1")
            << QString() << 0 << QStringList({"SetSupplierCode(\"\")", "ConnectKKM(1)", "GetErrorMsg"});
        QTest::newRow("code, COM3") << "12345" << 2
                                    << QStringList({"SetSupplierCode(\"12345\")", "ConnectKKM(3)", "GetErrorMsg"});
    }
    void connectPassesCodeAndPort()
    {
        QFETCH(QString, code);
        QFETCH(int, portIndex);
        QFETCH(QStringList, calls);
        QTest::keyClicks(fx->find<QLineEdit>("CodeEdit"), code);
        fx->find<QComboBox>("PortCombo")->setCurrentIndex(portIndex);
        // The message shown after connecting is whatever GetErrorMsg returns, so a text scripted
        // here must come back in the prompt unchanged.
        fx->library.will("GetErrorMsg", QStringLiteral("Неверный код поставщика."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("ConnectButton");
        QCOMPARE(fx->library.log(), calls);
        QCOMPARE(fx->messages(), QStringList{"Неверный код поставщика."});
        QVERIFY(isPlain(fx->dialogs.prompts().first()));
    }

    void codeEditTakesDigitsOnly()
    {
        auto *edit = fx->find<QLineEdit>("CodeEdit");
        // Keys are typed one at a time and the refused ones are dropped singly: "1a2 -3," leaves
        // 1, 2 and 3. Backspace is no digit but must still work.
        QTest::keyClicks(edit, "1a2 -3,");
        QCOMPARE(edit->text(), QStringLiteral("123"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("12"));
    }

    void waitingButtons()
    {
        // The button passes 0 to StartWaiting, while the print-check flow passes 1.
        fx->click("StartWaitingButton");
        fx->click("StopWaitingButton");
        QCOMPARE(fx->library.log(), QStringList({"StartWaiting(0)", "StopWaiting"}));
    }

    void progressShowsFromZeroAndHidesAfter300ms()
    {
        auto *bar = fx->find<QProgressBar>("ProgressBar");
        fx->library.ChPrepareEvent(0);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 0);
        fx->library.ChPrepareEvent(50);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), 50);
        // The clock is read after the event call returns, so the handler itself has to hold the
        // full bar for at least 300 ms before hiding it. The value stays at 100 afterwards.
        QElapsedTimer clock;
        clock.start();
        fx->library.ChPrepareEvent(100);
        QVERIFY(clock.elapsed() >= 300);
        QCOMPARE(bar->value(), 100);
        QVERIFY(bar->isHidden());
    }

    void progressNotStartingAtZeroStaysHidden()
    {
        auto *bar = fx->find<QProgressBar>("ProgressBar");
        // Only a value of 0 brings the bar up; 40 is stored in it but does not show it.
        fx->library.ChPrepareEvent(40);
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 40);
    }

    void progressOffHidesTheBar()
    {
        auto *bar = fx->find<QProgressBar>("ProgressBar");
        fx->library.ChPrepareEvent(0);
        QVERIFY(bar->isVisible());
        // The box starts ticked, so this click switches progress off in the middle of a run. The
        // next event hides the bar and leaves it at 0 instead of 50.
        fx->click("ProgressCheckBox");
        fx->library.ChPrepareEvent(50);
        QVERIFY(bar->isHidden());
        QCOMPARE(bar->value(), 0);
    }

    void errorEventShowsCodeAndText()
    {
        fx->dialogs.answerMessage(QMessageBox::Ok);
        // The library hands over single-byte text, which the form must decode before showing it. A
        // hex escape runs on for as long as hex digits follow, so each one here ends at a
        // backslash, a space or the full stop.
        fx->library.ErrorEvent(30, "\xc2 \xe1\xe0\xe7\xe5 \xed\xe5\xf2 \xef\xee\xea\xf3\xef\xee\xea."); // CP1251
        QCOMPARE(fx->messages(),
                 QStringList{"vermo100.dll сгенерировала сообщение об ошибке.\r\nКод ошибки = 30  Текст: "
                             "В базе нет покупок."});
        QVERIFY(isPlain(fx->dialogs.prompts().first()));

        fx->click("ErrorCheckBox");
        // The box is now unticked and no answer is scripted, so the count staying at 1 shows that
        // the second error raised no message.
        fx->library.ErrorEvent(31, "x");
        QCOMPARE(fx->messages().size(), 1);
    }

    void closeCheckEventFollowsItsBox()
    {
        fx->library.CloseCheckEvent();
        QVERIFY(fx->messages().isEmpty());
        fx->click("CloseCheckBox");
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->library.CloseCheckEvent();
        QCOMPARE(fx->messages(), QStringList{"Вывод чека успешно завершен."});
    }

    void queryWithoutWaitWindowOnlyInforms()
    {
        // With no wait window open there is nothing to stop, so the log stays empty whether or not
        // the notice is switched on.
        fx->library.QueryEvent();
        QVERIFY(fx->messages().isEmpty());
        QVERIFY(fx->library.log().isEmpty());
        fx->click("QueryCheckBox");
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->library.QueryEvent();
        QCOMPARE(fx->messages(), QStringList{"Получен запрос от ККМ."});
        QVERIFY(fx->library.log().isEmpty());
    }

    void printCheckEndsWhenTheRegisterAsks()
    {
        auto *wait = fx->find<QDialog>("WaitForm");
        fx->library.will("WaitingStatus", 1);
        // The event arrives inside the first poll: it hides the wait window and calls StopWaiting
        // at once. The loop then polls again, gets 0 and makes the flow's closing StopWaiting,
        // which gives the five calls expected below.
        fx->library.during("WaitingStatus", [&] {
            QVERIFY(wait->isVisible());
            const QPixmap sign = fx->find<QLabel>("Image1")->pixmap();
            // The size is taken in device-independent pixels, so a 64 by 64 pixmap at a ratio of 2
            // also counts as 32 by 32. A missing picture yields an invalid size and fails the
            // comparison.
            QCOMPARE(sign.isNull() ? QSize() : sign.deviceIndependentSize().toSize(), QSize(32, 32));
            fx->library.QueryEvent();
            QVERIFY(wait->isHidden());
        });
        fx->library.will("WaitingStatus", 0);
        fx->click("PrintCheckButton");
        QCOMPARE(fx->library.log(),
                 QStringList({"StartWaiting(1)", "WaitingStatus", "StopWaiting", "WaitingStatus", "StopWaiting"}));
        QVERIFY(fx->messages().isEmpty());
        QVERIFY(wait->isHidden());
    }

    void boxesComeAboveTheWaitWindowAndTakeTheKeyboard_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("request notice") << "query"
                                        << "Получен запрос от ККМ.";
        // The real box holds a plain newline here, where the prompt recorded by the scripted
        // dialogs has \r\n.
        QTest::newRow("error without a connection")
            << "error"
            << "vermo100.dll сгенерировала сообщение об ошибке.\nКод ошибки = 1  Текст: Нет соединения.";
    }
    void boxesComeAboveTheWaitWindowAndTakeTheKeyboard()
    {
        QFETCH(QString, event);
        QFETCH(QString, text);
        // The real message boxes, over the real wait window, which stays on top.
        FakeCheckBaseLibrary library;
        ui::QtDialogs dialogs;
        TDemoForm form(library, dialogs);
        form.show();
        testsupport::findControl<QCheckBox>(&form, "QueryCheckBox")->setChecked(true);
        auto *wait = testsupport::findControl<QDialog>(&form, "WaitForm");
        QStringList seen;
        QTimer poll;
        poll.setInterval(5);
        // A real box blocks the click in its own event loop, so the checks run from a timer inside
        // that loop. Ticks pass by until the box is visible and active; then Return on its default
        // button closes it and lets the flow go on.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box)
                return;
            QVERIFY(wait->isVisible());
            QVERIFY(wait->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // The box must belong to the wait window and not to the main form, or it could open
            // beneath a window that stays on top.
            QCOMPARE(box->windowHandle()->transientParent(), wait->windowHandle());
            QCOMPARE(QApplication::focusWidget(), box->defaultButton());
            seen.append(box->text());
            QTest::keyClick(box->defaultButton(), Qt::Key_Return);
        });
        poll.start();
        // The request comes during a poll, so it needs an answer of 1 before the final 0. The
        // error comes from within StartWaiting, before the first poll, and shows that the wait
        // window is already open by then.
        if (event == QLatin1String("query")) {
            library.will("WaitingStatus", 1);
            library.during("WaitingStatus", [&] { library.QueryEvent(); });
        } else {
            library.during("StartWaiting",
                           [&] { library.ErrorEvent(1, "\xcd\xe5\xf2 \xf1\xee\xe5\xe4\xe8\xed\xe5\xed\xe8\xff."); });
        }
        library.will("WaitingStatus", 0);
        QTest::mouseClick(testsupport::findControl<QPushButton>(&form, "PrintCheckButton"), Qt::LeftButton);
        QCOMPARE(seen, QStringList{text});
        QVERIFY(library.allUsed());
        // In the error case the library ends the waiting itself, which leaves the window open.
        wait->hide();
    }

    void cancelAndEscape_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Cancel") << false << QStringList{"Вывод чека был отменен."};
        QTest::newRow("Esc") << true << QStringList();
    }
    void cancelAndEscape()
    {
        QFETCH(bool, escape);
        QFETCH(QStringList, messages);
        auto *wait = fx->find<QDialog>("WaitForm");
        auto *cancel = testsupport::findControl<QPushButton>(wait, "CancelButton");
        // Keeps the loop polling after the scripted answer is used up, so in the Cancel case only
        // the demo's own flag can end it.
        fx->library.byDefault("WaitingStatus", 1);
        fx->library.will("WaitingStatus", 1);
        fx->library.during("WaitingStatus", [&] {
            // Processes events until the window is active; before that the button would not have
            // the keyboard focus checked next.
            QTRY_VERIFY(wait->isActiveWindow());
            QCOMPARE(QApplication::focusWidget(), cancel);
            if (escape)
                QTest::keyClick(cancel, Qt::Key_Escape);
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        });
        // One answer for each expected message: one for Cancel, none for Esc.
        for (int i = 0; i < int(messages.size()); ++i)
            fx->dialogs.answerMessage(QMessageBox::Ok);
        if (escape) {
            // Esc leaves the flag as it was, so the loop goes on until the
            // library stops waiting.
            fx->library.during("WaitingStatus", [&] { fx->library.byDefault("WaitingStatus", 0); });
        }
        fx->click("PrintCheckButton");
        QVERIFY(wait->isHidden());
        // The key's own call, the close query's and the flow's last one.
        QCOMPARE(fx->library.count("StopWaiting"), 3);
        QCOMPARE(fx->library.log().last(), QStringLiteral("StopWaiting"));
        QCOMPARE(fx->messages(), messages);
    }

    void waitingEndedByTheLibraryLeavesTheWaitWindowOpen()
    {
        auto *wait = fx->find<QDialog>("WaitForm");
        // The first poll already returns 0, so the flow ends with no request and no cancel.
        // Nothing hides the window then, and pressing Cancel afterwards closes it without the
        // cancelled message, as no flow is running.
        fx->library.will("WaitingStatus", 0);
        fx->click("PrintCheckButton");
        QCOMPARE(fx->library.log(), QStringList({"StartWaiting(1)", "WaitingStatus", "StopWaiting"}));
        QVERIFY(wait->isVisible());
        QVERIFY(fx->messages().isEmpty());
        QTest::mouseClick(testsupport::findControl<QPushButton>(wait, "CancelButton"), Qt::LeftButton);
        QVERIFY(wait->isHidden());
        QVERIFY(fx->messages().isEmpty());
    }

    void aCancelledFlowDoesNotCancelTheNextOne()
    {
        auto *wait = fx->find<QDialog>("WaitForm");
        fx->library.will("WaitingStatus", 1);
        fx->library.during("WaitingStatus", [&] {
            QTest::mouseClick(testsupport::findControl<QPushButton>(wait, "CancelButton"), Qt::LeftButton);
        });
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("PrintCheckButton");
        QCOMPARE(fx->messages(), QStringList{"Вывод чека был отменен."});

        // Emptied so that the comparison below covers the second flow alone.
        fx->library.clearLog();
        // An answer of 1 before the 0 makes the loop decide whether to go on. A cancel flag left
        // from the first flow would end it after one poll; two WaitingStatus calls and still only
        // one message show that it was cleared.
        fx->library.will("WaitingStatus", 1);
        fx->library.will("WaitingStatus", 0);
        fx->click("PrintCheckButton");
        QCOMPARE(fx->library.log(), QStringList({"StartWaiting(1)", "WaitingStatus", "WaitingStatus", "StopWaiting"}));
        QCOMPARE(fx->messages().size(), 1);
        QVERIFY(wait->isVisible());
        wait->close();
    }

    void closingWithoutConnectionDisconnects()
    {
        // ConnectButton was never clicked, yet closing the form still makes the disconnect call.
        fx->form->close();
        QCOMPARE(fx->library.log(), QStringList{"DisconnectKKM"});
    }

private:
    std::unique_ptr<DemoFixture> fx;
};

QTEST_MAIN(ConnectionTest)
#include "tst_connection.moc"
