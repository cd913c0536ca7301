// Exit handlers of edits, the window lock and the refresh flag.

#include "ui/FieldHooks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

// Each test builds its own window, lock, flag and counter on the stack, so the tests share no
// state and can run in any order. The counters are captured by reference and show how often a
// callback really ran.
class FieldHooksTest : public QObject
{
    Q_OBJECT

private slots:
    void exitRunsOnEveryFocusLoss();
    void lockingRunsNoExitHandler();
    void refreshFlagClearsWhenRefreshFails();
};

void FieldHooksTest::exitRunsOnEveryFocusLoss()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    int exits = 0;
    // The second argument is the window lock. This test passes none, so each real focus loss has
    // to count.
    ui::onExit(edit, nullptr, [&] { ++exits; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    for (int round = 1; round <= 2; ++round) { // unchanged text still counts
        edit->setFocus();
        // The edit must really hold the focus first, otherwise moving it to the other edit would
        // be no focus loss at all.
        QTRY_VERIFY(edit->hasFocus());
        other->setFocus();
        QTRY_COMPARE(exits, round);
    }

    // Another window or a context menu taking the focus is no exit.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // The event is sent straight to the edit and handled before sendEvent returns, so a
        // wrongly counted exit would already show in the comparison below.
        QFocusEvent focusOut(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit, &focusOut);
    }
    QCOMPARE(exits, 2);
}

void FieldHooksTest::lockingRunsNoExitHandler()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(edit);
    layout->addWidget(button);
    ui::WindowLock lock;
    lock.setControls({edit, button});
    int exits = 0;
    ui::onExit(edit, &lock, [&] { ++exits; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Disabling a focused widget makes Qt take the focus away from it. Without the focus here,
    // lock() would cause no focus loss and the zero count would prove nothing.
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    button->setEnabled(false); // a control disabled before the lock is enabled after it

    lock.lock();
    QVERIFY(!edit->isEnabled());
    QVERIFY(!edit->hasFocus());
    QCOMPARE(exits, 0);
    lock.unlock();
    QVERIFY(edit->isEnabled());
    QVERIFY(button->isEnabled());
}

void FieldHooksTest::refreshFlagClearsWhenRefreshFails()
{
    ui::RefreshFlag flag;
    int nested = 0;
    // The exception has to pass through the outer runRefresh to the caller and still leave the
    // flag cleared.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, flag.runRefresh([&] {
        flag.runRefresh([&] { ++nested; }); // a refresh inside a refresh does nothing
        throw std::runtime_error("read failed");
    }));
    QCOMPARE(nested, 0);
    QVERIFY(!flag.isSet());
    // A flag set by hand blocks a refresh just as a running refresh does, so the callback is
    // skipped and the count stays 0.
    flag.set();
    flag.runRefresh([&] { ++nested; });
    QCOMPARE(nested, 0);
}

QTEST_MAIN(FieldHooksTest)
#include "tst_field_hooks.moc"
