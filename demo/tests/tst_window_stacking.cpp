// Under a window manager: the library's error box raised while the wait
// window is up is stacked above it and takes the keyboard, and the
// emulated register's window opens beside the main window.

#include "FakeCheckBaseLibrary.h"
#include "FixtureSupport.h"
#include "Main.h"

#include "ui/DesktopKeys.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

class WindowStackingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void errorBoxComesAboveTheWaitWindow();
};

namespace {

// The windows a property of the root window names.
QList<WId> rootWindows(const QString &property)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), property});
    if (!xprop.waitForFinished(5000))
        return {};
    QList<WId> windows;
    const QString output = QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('#'), 1);
    const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto match = id.globalMatch(output); match.hasNext();)
        windows.append(WId(match.next().captured().toULongLong(nullptr, 16)));
    return windows;
}

// The managed windows from bottom to top, as the window manager stacks them.
QList<WId> stackingOrder()
{
    return rootWindows(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
}

} // namespace

void WindowStackingTest::initTestCase()
{
    ui::installDesktopKeys(*qApp);
    if (rootWindows(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).isEmpty())
        QSKIP("no window manager on this display");
}

void WindowStackingTest::errorBoxComesAboveTheWaitWindow()
{
    FakeCheckBaseLibrary library;
    ui::QtDialogs dialogs;
    TDemoForm form(library, dialogs);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *wait = testsupport::findControl<QDialog>(&form, "WaitForm");
    // At once, as the library does without a connection: the window manager
    // may not have put the wait window up yet.
    library.during("StartWaiting",
                   [&] { library.ErrorEvent(1, "\xcd\xe5\xf2 \xf1\xee\xe5\xe4\xe8\xed\xe5\xed\xe8\xff."); });
    library.will("WaitingStatus", 0);
    // Looked at while the box is up, checked once it is closed: a failed
    // check must not leave the box waiting for a key.
    bool seen = false;
    bool waitShown = false;
    QList<WId> order;
    WId boxWindow = 0;
    bool keyboardOnBox = false;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Looked at once the window manager has activated it, or after a
        // while when it does not.
        if (!box || !box->isVisible() || seen || (QApplication::activeWindow() != box && sinceStart.elapsed() < 5000))
            return;
        seen = true;
        waitShown = wait->isVisible();
        order = stackingOrder();
        boxWindow = box->winId();
        keyboardOnBox = QApplication::focusWidget() == box->defaultButton();
        box->defaultButton()->click();
    });
    poll.start();
    QTest::mouseClick(testsupport::findControl<QPushButton>(&form, "PrintCheckButton"), Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(waitShown);
    QVERIFY2(order.indexOf(boxWindow) > order.indexOf(wait->winId()), "the box is under the wait window");
    QVERIFY(keyboardOnBox);
    QVERIFY(library.allUsed());
    wait->hide();
}

QTEST_MAIN(WindowStackingTest)
#include "tst_window_stacking.moc"
