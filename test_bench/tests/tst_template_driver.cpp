// The bench over a driver of a vendor's own: the template driver of the
// documentation, registered and created by ProgID as main() does, and the
// members the bench touches at start as the documentation lists them.

#include "BenchFixture.h"
#include "BenchWindows.h"
#include "MemberSection.h"
#include "untMain.h"
#include "untObj.h"

#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// The main window's buttons that call the driver, with the two that ask
// first.
const QStringList CommandButtons{
    QStringLiteral("btnRegistration"),     QStringLiteral("btnStorno"),
    QStringLiteral("btnAnnulate"),         QStringLiteral("btnReturn"),
    QStringLiteral("btnCashIncome"),       QStringLiteral("btnCashOutcome"),
    QStringLiteral("btnPercentsDiscount"), QStringLiteral("btnPercentsCharge"),
    QStringLiteral("btnSummDiscount"),     QStringLiteral("btnSummCharge"),
    QStringLiteral("btnPrintString"),      QStringLiteral("btnPrinterWrite"),
    QStringLiteral("btnCloseCheck"),       QStringLiteral("btnDelivery"),
    QStringLiteral("btnDisplayDraw"),      QStringLiteral("btnDisplayWrite"),
    QStringLiteral("btnCancelCheck"),      QStringLiteral("btnResetChargeDiscount"),
    QStringLiteral("btnInputRoute"),       QStringLiteral("btnBeep"),
    QStringLiteral("btnSetMode"),          QStringLiteral("btnReport"),
    QStringLiteral("btnOpenDrawer"),       QStringLiteral("btnSubResult"),
    QStringLiteral("btnLockKeyboard"),     QStringLiteral("btnUnlockKeyboard"),
    QStringLiteral("btnPrintHeader"),      QStringLiteral("btnPrintFooter"),
    QStringLiteral("btnFullCut"),          QStringLiteral("btnPartialCut"),
    QStringLiteral("btnTestDevice"),       QStringLiteral("btnResetSummary"),
    QStringLiteral("btnInitSettings"),     QStringLiteral("btnResetSettings"),
    QStringLiteral("btnProperties"),
};
const QStringList AskingButtons{QStringLiteral("btnInitSettings"), QStringLiteral("btnResetSettings")};

} // namespace

class TemplateDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void benchComesUpOverTheTemplateWithNoBox();
    void startUpMembersAreThoseTheDocumentationLists();
};

void TemplateDriverTest::cleanup()
{
    closeLeftoverModal();
    QFile::remove(automation::ClassRegistry::defaultFilePath());
}

void TemplateDriverTest::benchComesUpOverTheTemplateWithNoBox()
{
    QString error;
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_DRIVER), &error), qPrintable(error));
    SystemDriverBinding binding;
    ObservedDialogs dialogs;
    FixedClock clock;
    TfrmMain main(binding, dialogs);
    QCOMPARE(main.FormCreate(), TfrmMain::StartUp::Run);
    BenchWindows windows(main.driver(), dialogs, clock, &main);
    main.setWindows(&windows);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY2(dialogs.prompts().isEmpty(), qPrintable(dialogs.promptTexts()));

    // Every command of the main window: its result panel, no error box.
    int asked = 0;
    for (const QString &name : CommandButtons) {
        if (AskingButtons.contains(name)) {
            dialogs.answerMessage(QMessageBox::Yes);
            ++asked;
        }
        testsupport::findControl<QPushButton>(&main, name)->click();
        QVERIFY2(dialogs.prompts().size() == asked, qPrintable(name + QStringLiteral(": ") + dialogs.promptTexts()));
    }
    QCOMPARE(dialogs.prompts().size(), AskingButtons.size());
}

// The members a driver needs for the bench to come up, as
// docs/automation-plugins.md lists them: read off a start over a driver
// that has every member.
void TemplateDriverTest::startUpMembersAreThoseTheDocumentationLists()
{
    Bench bench;
    QVERIFY(bench.startShown());
    const QString wrong
        = testsupport::checkPageSection(QStringLiteral(PLUGINS_PAGE), QStringLiteral("Zelta_T start-up members"),
                                        testsupport::memberSection(*bench.driver));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TemplateDriverTest)
#include "tst_template_driver.moc"
