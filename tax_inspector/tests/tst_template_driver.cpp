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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <utility>

using testsupport::FakeDialogs;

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
    QVERIFY2(automation::registerServerLibrary(QStringLiteral(TEMPLATE_DRIVER), &error), qPrintable(error));
    FakeDialogs dialogs;
    TfrmMain main(
        dialogs, [] { return automation::createObject(QStringLiteral("addin.mirel")); }, Wizard::factorySettings());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY2(dialogs.prompts().isEmpty(), qPrintable(dialogs.promptTexts()));

    // Through every page, as the user goes: the registrar's state, the
    // inspector's login, then each kind of work.
    const auto click = [&](const QString &button) { testsupport::findControl<QPushButton>(&main, button)->click(); };
    const auto next = [&] { click(QStringLiteral("Button12")); };
    const auto back = [&] { click(QStringLiteral("Button11")); };
    const auto page = [&] {
        return testsupport::findControl<QStackedWidget>(&main, QStringLiteral("Pages"))->currentWidget()->objectName();
    };
    const auto choose = [&](const QString &radio) {
        testsupport::findControl<QRadioButton>(&main, radio)->click();
        next();
    };
    next();
    click(QStringLiteral("Button3"));
    next();
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    choose(QStringLiteral("RadioButton1"));
    QCOMPARE(page(), QStringLiteral("Panel50"));
    testsupport::findControl<QLineEdit>(&main, QStringLiteral("Edit22"))->setText(QStringLiteral("1234567890"));
    testsupport::findControl<QLineEdit>(&main, QStringLiteral("Edit23"))->setText(QStringLiteral("123456789012"));
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel52"));
    next();
    for (const auto &[radio, target] : {std::pair{"RadioButton2", "Panel60"}, std::pair{"RadioButton3", "Panel70"},
                                        std::pair{"RadioButton4", "Panel80"}}) {
        choose(QLatin1String(radio));
        QCOMPARE(page(), QLatin1String(target));
        back();
    }
    choose(QStringLiteral("RadioButton5"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel91"));
    next();
    next();
    QCOMPARE(page(), QStringLiteral("Panel100"));
    next();
    QCOMPARE(page(), QStringLiteral("Panel5"));
    QVERIFY2(dialogs.prompts().isEmpty(), qPrintable(dialogs.promptTexts()));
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
