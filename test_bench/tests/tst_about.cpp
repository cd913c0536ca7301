// The about box: the version lines, the maker's details and links.

#include "BenchFixture.h"
#include "BenchVersion.h"
#include "Common_AboutBox.h"
#include "untMain.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using testsupport::FakeDialogs;

// Tests the box in two ways. Opened from the main window it is modal, so its contents are checked
// in a callback set up before the click. For the links it is created directly over its own
// scripted dialogs, which record the URLs instead of opening them.
class AboutTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fileVersionHasFourNumbers_data();
    void fileVersionHasFourNumbers();
    void aboutBoxShowsVersionsAndIsDestroyed();
    void linksOpenThroughTheShell();
};

void AboutTest::cleanup()
{
    // A failed check leaves the test function early, and a box still open would get in the way of
    // the next test.
    closeLeftoverModal();
}

void AboutTest::fileVersionHasFourNumbers_data()
{
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no version") << QString() << QStringLiteral("0.0.0.0");
    QTest::newRow("two numbers") << QStringLiteral("1.2") << QStringLiteral("1.2.0.0");
    QTest::newRow("four numbers") << QStringLiteral("1.0.3.17") << QStringLiteral("1.0.3.17");
}

void AboutTest::fileVersionHasFourNumbers()
{
    QFETCH(QString, build);
    QFETCH(QString, shown);
    QCOMPARE(fileVersion(build), shown);
}

void AboutTest::aboutBoxShowsVersionsAndIsDestroyed()
{
    Bench bench;
    // A driver that cannot reach its equipment server: the box still opens.
    bench.driver->setValue(QStringLiteral("ResultCode"), -13);
    bench.driver->setValue(QStringLiteral("Version"), QStringLiteral("4.5.0.12"));
    bench.driver->setValue(QStringLiteral("ServerVersion"), QString());
    bench.driver->setValue(QStringLiteral("DeviceDescription"), QStringLiteral("ККМ Пример-01"));
    // Queued before the start, because the question comes up while startShown() runs. After No the
    // start still has to reach Run, or startShown() returns false.
    bench.dialogs.answerMessage(QMessageBox::No);
    QVERIFY(bench.startShown());
    // Drops what start-up asked of the driver, so that the log compared below holds the box's own
    // reads.
    bench.driver->clearLog();

    // The checks sit in a callback; without this flag the test would also pass if no box ever
    // opened.
    bool seen = false;
    whenModalShown([&](QWidget *box) {
        seen = true;
        QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(box->windowTitle(), QStringLiteral("О программе"));
        QCOMPARE(box->font(), bench.main->font());
        QCOMPARE(testsupport::findControl<QLabel>(box, QStringLiteral("lblProductName"))->text(),
                 QStringLiteral("ККМ Пример-01"));
        auto *versions = testsupport::findControl<QListWidget>(box, QStringLiteral("lbVersions"));
        QCOMPARE(versions->count(), 3);
        QCOMPARE(versions->item(0)->text(),
                 QStringLiteral("Версия теста: ") + fileVersion(QStringLiteral(ZELTA_T_VERSION)));
        QCOMPARE(versions->item(1)->text(), QStringLiteral("Версия драйвера: 4.5.0.12"));
        // An empty ServerVersion keeps its row with nothing after the label, so the count stays at
        // 3.
        QCOMPARE(versions->item(2)->text(), QStringLiteral("Версия сервера оборудования: "));
        QVERIFY(testsupport::findControl<QLabel>(box, QStringLiteral("lblProductName"))->font().bold());
    });
    QTest::mouseClick(bench.find<QPushButton>(QStringLiteral("btnAbout")), Qt::LeftButton);

    QVERIFY(seen);
    // ResultCode is not among the reads, so the -13 set above has no say in whether the box opens.
    QCOMPARE(bench.driver->logLines(),
             QStringList({QStringLiteral("get Version"), QStringLiteral("get ServerVersion"),
                          QStringLiteral("get DeviceDescription")}));
    // A box that was merely hidden would still be found here as a child of the main window.
    QVERIFY(!bench.main->findChild<TfrmAbout *>());
}

void AboutTest::linksOpenThroughTheShell()
{
    FakeDialogs dialogs;
    TfrmAbout box(dialogs);
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Three mouse clicks and one Enter make four URLs, and each needs its answer queued
    // beforehand.
    for (int i = 0; i < 4; ++i)
        dialogs.answerUrl();

    for (const char *name : {"lblWebMain", "lblEMailMain", "lblEMailSupport"})
        QTest::mouseClick(testsupport::findControl<QLabel>(&box, QLatin1String(name)), Qt::LeftButton);
    // From the keyboard: Tab reaches a link, Enter opens it and leaves the box open.
    auto *support = testsupport::findControl<QLabel>(&box, QStringLiteral("lblEMailSupport"));
    // The limit of 8 ends the loop if Tab never reaches the link; the check after it then fails.
    // Keys go to the widget with the focus, or to the box while none has it.
    for (int tab = 0; tab < 8 && !support->hasFocus(); ++tab)
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Tab);
    QVERIFY(support->hasFocus());
    QTest::keyClick(support, Qt::Key_Return);

    const QList<FakeDialogs::Prompt> &prompts = dialogs.prompts();
    QCOMPARE(prompts.size(), 4);
    QCOMPARE(prompts.at(0).url, QUrl(QStringLiteral("http://www.example.org")));
    QCOMPARE(prompts.at(1).url, QUrl(QStringLiteral("mailto:info@example.org")));
    QCOMPARE(prompts.at(2).url, QUrl(QStringLiteral("mailto:support@example.org")));
    // The support address comes twice: at index 2 from the mouse and at index 3 from Enter.
    QCOMPARE(prompts.at(3).url, QUrl(QStringLiteral("mailto:support@example.org")));
    // Enter in a dialog normally presses the default button, so a box that is still visible shows
    // that the link took the key.
    QVERIFY(box.isVisible());
    QCOMPARE(testsupport::findControl<QLabel>(&box, QStringLiteral("lblWebMain"))->font().underline(), true);
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
