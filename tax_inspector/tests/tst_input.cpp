// What the wizard's inputs take: the date and time inputs in the locale's
// formats, and the key filters.

#include "WizardFixture.h"

#include "ui/LocaleFormat.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

class InputTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        testsupport::closeLeftoverModal();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void localeFormats_data();
    void localeFormats();
    void decimalFilter_data();
    void decimalFilter();
    void digitFilter();
};

void InputTest::localeFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("dateFormat");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QStringLiteral("dd.MM.yyyy");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("MM/dd/yyyy");
    QTest::newRow("C, month name") << QLocale::c() << QStringLiteral("dd MM yyyy");
}

void InputTest::localeFormats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, dateFormat);
    QLocale::setDefault(locale);
    // The registrar's clock shown in the inputs reads back as the same value.
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel80"));
    QLineEdit *date = wizard.edit(QStringLiteral("MaskEdit4"));
    QLineEdit *time = wizard.edit(QStringLiteral("MaskEdit5"));
    QCOMPARE(QLocale().toDate(date->text(), dateFormat), QDate(2024, 5, 17));
    QCOMPARE(QLocale().toTime(time->text(), ui::longTimeFormat()), QTime(13, 45, 7));
    QCOMPARE(date->text(), date->displayText());
    QCOMPARE(time->text(), time->displayText());
    QVERIFY(!wizard.text(QStringLiteral("Edit35")).contains(QLatin1Char('+')));
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel81"));
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("Date")).toDateTime().date(), QDate(2024, 5, 17));
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("Time")).toDateTime().time(), QTime(13, 45, 7));
}

void InputTest::decimalFilter_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    const QLocale comma(QLocale::Russian, QLocale::Russia);
    const QLocale point(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("comma: second separator") << comma << QStringLiteral("1,2,3") << QStringLiteral("1,23");
    QTest::newRow("comma: point refused") << comma << QStringLiteral("1.5") << QStringLiteral("15");
    QTest::newRow("comma: letters and signs") << comma << QStringLiteral("-a2e3 ") << QStringLiteral("23");
    QTest::newRow("point: second separator") << point << QStringLiteral("1.2.3") << QStringLiteral("1.23");
    QTest::newRow("point: comma refused") << point << QStringLiteral("1,5") << QStringLiteral("15");
}

void InputTest::decimalFilter()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QLocale::setDefault(locale);
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel90"));
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), QStringLiteral("0") + locale.decimalPoint() + QStringLiteral("01"));
    for (const char *name : {"Edit36", "Edit37"}) {
        wizard.type(QString::fromLatin1(name), keys);
        QCOMPARE(wizard.text(QString::fromLatin1(name)), text);
    }
    // Backspace still edits.
    QTest::keyClick(wizard.edit(QStringLiteral("Edit37")), Qt::Key_Backspace);
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), text.chopped(1));
}

void InputTest::digitFilter()
{
    Wizard wizard;
    wizard.open();
    for (const char *name : {"Edit33", "Edit28", "Edit1", "Edit22", "Edit23", "Edit31", "Edit32", "Edit29", "Edit30"}) {
        wizard.type(QString::fromLatin1(name), QStringLiteral("1a,2.-3 x"));
        QCOMPARE(wizard.text(QString::fromLatin1(name)), QStringLiteral("123"));
    }
    // The limits on length hold.
    wizard.type(QStringLiteral("Edit33"), QStringLiteral("1234567890"));
    QCOMPARE(wizard.text(QStringLiteral("Edit33")), QStringLiteral("12345678"));
    wizard.type(QStringLiteral("Edit23"), QStringLiteral("12345678901234"));
    QCOMPARE(wizard.text(QStringLiteral("Edit23")), QStringLiteral("123456789012"));
}

QTEST_MAIN(InputTest)
#include "tst_input.moc"
