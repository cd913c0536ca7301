// The About window and the settings file of the program.

#include "About.h"
#include "WizardFixture.h"

#include "ui/DesktopKeys.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Exercises TfrmAbout over a FakeDialogs that keeps each requested URL as a prompt, so the links
// are checked without a browser or mail program. One test takes the way through the main window
// instead, where a button opens the About window modally and control comes back only once it
// closes. The last two tests leave the window aside: one loads NalvisSettings from a temporary
// file, the other reads the installed Nalvis.ini key by key. Each test builds its own objects and
// relies on no result of another.
class AboutTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function, including one that a failed check left early, so
    // a modal window does not carry over into the next test.
    void cleanup() { testsupport::closeLeftoverModal(); }
    void showsNameAndVersion();
    void linksOpenThroughTheShell_data();
    void linksOpenThroughTheShell();
    void shownModallyFromTheMainWindow();
    void onlyOkCloses();
    void settingsFile();
    void installedSettingsHoldFactoryValues();
};

void AboutTest::showsNameAndVersion()
{
    // Declared before the window that is given it, so it is destroyed after that window.
    testsupport::FakeDialogs dialogs;
    TfrmAbout about(dialogs);
    QCOMPARE(about.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(testsupport::findControl<QLabel>(&about, QStringLiteral("Label1"))->text(),
             QStringLiteral("Программа налогового инспектора"));
    // The trailing space belongs to the expected caption, as the number stands in a label of its
    // own, Label10.
    QCOMPARE(testsupport::findControl<QLabel>(&about, QStringLiteral("Label9"))->text(), QStringLiteral("Версия "));
    QCOMPARE(testsupport::findControl<QLabel>(&about, QStringLiteral("Label10"))->text(), QStringLiteral("1.0.0.275"));
    auto *ok = testsupport::findControl<QPushButton>(&about, QStringLiteral("Button1"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
}

void AboutTest::linksOpenThroughTheShell_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");
    QTest::newRow("web site") << QStringLiteral("Label4") << QStringLiteral("https://www.ordis-soft.example/")
                              << QUrl(QStringLiteral("https://www.ordis-soft.example/"));
    // The label shows the bare address while the URL must carry the mailto: scheme, so text and
    // url differ here; in the web row they are the same string.
    QTest::newRow("information") << QStringLiteral("Label6") << QStringLiteral("info@ordis-soft.example")
                                 << QUrl(QStringLiteral("mailto:info@ordis-soft.example"));
    QTest::newRow("support") << QStringLiteral("Label8") << QStringLiteral("support@ordis-soft.example")
                             << QUrl(QStringLiteral("mailto:support@ordis-soft.example"));
}

void AboutTest::linksOpenThroughTheShell()
{
    QFETCH(QString, link);
    QFETCH(QString, text);
    QFETCH(QUrl, url);
    testsupport::FakeDialogs dialogs;
    TfrmAbout about(dialogs);
    about.show();
    // hasFocus() is true only in an active window, so the Tab loop below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    auto *label = testsupport::findControl<QLabel>(&about, link);
    QCOMPARE(label->text(), text);
    QVERIFY(label->font().bold() && label->font().underline());
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);

    // Both answers are queued before any input, one for the mouse click and one for the Space key.
    dialogs.answerUrl(true);
    dialogs.answerUrl(true);
    QTest::mouseClick(label, Qt::LeftButton);
    // From the keyboard: Tab reaches the link, Space opens it.
    for (int tab = 0; tab < 8 && !label->hasFocus(); ++tab)
        QTest::keyClick(about.focusWidget() ? about.focusWidget() : &about, Qt::Key_Tab);
    // The loop gives up after 8 Tabs, so a link outside the tab order fails here instead of
    // hanging the test.
    QVERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Space);
    QCOMPARE(dialogs.prompts().size(), 2);
    QCOMPARE(dialogs.prompts().at(0).url, url);
    QCOMPARE(dialogs.prompts().at(1).url, url);
    QVERIFY(about.isVisible());
}

void AboutTest::shownModallyFromTheMainWindow()
{
    Wizard wizard;
    wizard.open();
    // Filled in by the lambda and compared after the click, because a failed check inside the
    // lambda leaves only the lambda. The starting values make the test fail if it never got that
    // far.
    QString shownTitle;
    bool wasModal = false;
    QSize shownPicture;
    bool pictureFits = false;
    // Queued before the click because the click blocks in the modal window's event loop; the timer
    // fires inside that loop and its last step presses OK, which lets the click return.
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        shownTitle = modal->windowTitle();
        wasModal = modal == wizard.window->aboutWindow();
        shownPicture = testsupport::findControl<QLabel>(modal, QStringLiteral("Image1"))->pixmap().size();
        pictureFits
            = modal->rect().contains(testsupport::findControl<QLabel>(modal, QStringLiteral("Image1"))->geometry());
        testsupport::findControl<QPushButton>(modal, QStringLiteral("Button1"))->click();
    });
    wizard.click(QStringLiteral("Button2"));
    QVERIFY(wasModal);
    QCOMPARE(shownTitle, QStringLiteral("О программе"));
    // The maker's picture, whole, in a window laid out for it.
    QCOMPARE(shownPicture, QSize(110, 300));
    QVERIFY(pictureFits);
    QVERIFY(wizard.window->aboutWindow()->isHidden());
    QCOMPARE(wizard.window->aboutWindow()->result(), int(QDialog::Accepted));
}

void AboutTest::onlyOkCloses()
{
    testsupport::FakeDialogs dialogs;
    TfrmAbout about(dialogs);
    ui::installDesktopKeys(*qApp);
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // A plain QDialog takes Escape as reject() and hides, so staying visible is the point of this
    // check.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(about.isVisible());
    // The focus starts on OK: the first Enter closes, no link opens.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(about.isHidden());
    // A rejected dialog would be hidden as well; the result tells the two apart.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void AboutTest::settingsFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Nalvis.ini"));
    // Nothing has been written yet, so path names no file and the values must be the defaults.
    const NalvisSettings missing = NalvisSettings::load(path);
    QCOMPARE(missing.systemAdministratorPassword, QStringLiteral("00000030"));
    QCOMPARE(missing.inspectorPassword, QStringLiteral("00000000"));
    QCOMPARE(missing.administratorNumber, 29);
    QCOMPARE(missing.systemAdministratorNumber, 30);

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // SystemAdministratorOperator is left out on purpose: AdministratorOperator goes from 29 to 9,
    // while the absent key must still give 30.
    file.write("[Registrar]\nSystemAdministratorPassword=00000099\nTaxInspectorPassword=11112222\n"
               "AdministratorOperator=9\n");
    // Closing flushes the buffered text; otherwise load() could read an empty file and return
    // defaults.
    file.close();
    const NalvisSettings read = NalvisSettings::load(path);
    QCOMPARE(read.systemAdministratorPassword, QStringLiteral("00000099"));
    QCOMPARE(read.inspectorPassword, QStringLiteral("11112222"));
    QCOMPARE(read.administratorNumber, 9);
    QCOMPARE(read.systemAdministratorNumber, 30);
}

void AboutTest::installedSettingsHoldFactoryValues()
{
    const QString path = qEnvironmentVariable("ZELTA_BIN_DIR") + QStringLiteral("/Nalvis.ini");
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // Read directly and not through NalvisSettings::load(), whose defaults are these same values
    // and would hide a key absent from the file. Here an absent key gives an empty string or 0 and
    // fails.
    QSettings file(path, QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Registrar/SystemAdministratorPassword")).toString(),
             QStringLiteral("00000030"));
    QCOMPARE(file.value(QStringLiteral("Registrar/TaxInspectorPassword")).toString(), QStringLiteral("00000000"));
    QCOMPARE(file.value(QStringLiteral("Registrar/AdministratorOperator")).toInt(), 29);
    QCOMPARE(file.value(QStringLiteral("Registrar/SystemAdministratorOperator")).toInt(), 30);
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
