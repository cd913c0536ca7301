// The wizard over an FR driver of a vendor's own: the template FR driver of
// the documentation, registered and created by ProgID as main() does, and
// the members the wizard touches at start as the documentation lists them.

#include "MemberSection.h"
#include "Settings.h"
#include "Unit1.h"
#include "WizardFixture.h"

#include "automation/ClassRegistry.h"
#include "automation/ObjectFactory.h"

#include <QFile>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using testsupport::FakeDialogs;

namespace {

QString promptTexts(const FakeDialogs &dialogs)
{
    QStringList texts;
    for (const FakeDialogs::Prompt &prompt : dialogs.prompts())
        texts << prompt.text;
    return texts.join(QStringLiteral(" | "));
}

} // namespace

class TemplateDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void wizardComesUpOverTheTemplateWithNoBox();
    void startUpMembersAreThoseTheDocumentationLists();
};

void TemplateDriverTest::cleanup()
{
    testsupport::closeLeftoverModal();
    QFile::remove(automation::ClassRegistry::defaultFilePath());
}

void TemplateDriverTest::wizardComesUpOverTheTemplateWithNoBox()
{
    QString error;
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_FR_DRIVER), &error), qPrintable(error));
    FakeDialogs dialogs;
    TfrmMain main(
        dialogs, [] { return automation::createObject(QStringLiteral("addin.mirel")); }, Wizard::factorySettings());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY2(dialogs.prompts().isEmpty(), qPrintable(promptTexts(dialogs)));

    // On to the registrar's state and the inspector's login, as the user goes.
    const auto next = [&] { testsupport::findControl<QPushButton>(&main, QStringLiteral("Button12"))->click(); };
    next();
    testsupport::findControl<QPushButton>(&main, QStringLiteral("Button3"))->click();
    next();
    next();
    QVERIFY2(dialogs.prompts().isEmpty(), qPrintable(promptTexts(dialogs)));
    QCOMPARE(testsupport::findControl<QStackedWidget>(&main, QStringLiteral("Pages"))->currentWidget()->objectName(),
             QStringLiteral("Panel4"));
}

// The members an FR driver needs for the wizard to come up, as
// docs/automation-plugins.md lists them: read off a start over a driver
// that has every member.
void TemplateDriverTest::startUpMembersAreThoseTheDocumentationLists()
{
    Wizard wizard;
    wizard.open();
    wizard.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.window.get()));
    const QString wrong
        = testsupport::checkPageSection(QStringLiteral(PLUGINS_PAGE), QStringLiteral("Nalvis start-up members"),
                                        testsupport::memberSection(*wizard.fr));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TemplateDriverTest)
#include "tst_template_driver.moc"
