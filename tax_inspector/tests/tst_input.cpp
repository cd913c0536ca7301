// Input masks built from the locale's formats and the key filters.

#include "WizardFixture.h"

#include "ui/LocaleFormat.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

class InputTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void dateMask_data();
    void dateMask();
    void timeMask_data();
    void timeMask();
    void maskedInputTakesDigitsOnly_data();
    void maskedInputTakesDigitsOnly();
    void localeFormats_data();
    void localeFormats();
    void decimalFilter_data();
    void decimalFilter();
    void digitFilter();
};

void InputTest::dateMask_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mask");
    QTest::newRow("Russian") << QStringLiteral("dd.MM.yyyy") << QStringLiteral("!99.99.9999;1; ");
    QTest::newRow("slashes") << QStringLiteral("dd/MM/yyyy") << QStringLiteral("!99/99/9999;1; ");
    QTest::newRow("US") << QStringLiteral("MM/dd/yyyy") << QStringLiteral("!99/99/9999;1; ");
}

void InputTest::dateMask()
{
    QFETCH(QString, format);
    QFETCH(QString, mask);
    QCOMPARE(TfrmMain::dateInputMask(format), mask);
}

void InputTest::timeMask_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mask");
    QTest::newRow("one-digit hours") << QStringLiteral("H:mm:ss") << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("two-digit hours") << QStringLiteral("HH:mm:ss") << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("12-hour clock") << QStringLiteral("hh:mm:ss AP") << QStringLiteral("!99:99:99 LL;1; ");
}

void InputTest::timeMask()
{
    QFETCH(QString, format);
    QFETCH(QString, mask);
    QCOMPARE(TfrmMain::timeInputMask(format), mask);
}

void InputTest::maskedInputTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << QStringLiteral("!99.99.9999;1; ") << QStringLiteral("17a052024")
                          << QStringLiteral("17.05.2024") << QStringLiteral("17.05.2024");
    QTest::newRow("date left with blanks") << QStringLiteral("!99.99.9999;1; ") << QStringLiteral("1705")
                                           << QStringLiteral("17.05.    ") << QStringLiteral("17.05.");
    QTest::newRow("time") << QStringLiteral("!99:99:99;1; ") << QStringLiteral("0905x07") << QStringLiteral("09:05:07")
                          << QStringLiteral("09:05:07");
}

void InputTest::maskedInputTakesDigitsOnly()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, text);
    QLineEdit edit;
    edit.setInputMask(TfrmMain::toolkitInputMask(mask));
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.displayText(), display);
    QCOMPARE(edit.text(), text);
}

void InputTest::localeFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeMask");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QStringLiteral("dd.MM.yyyy")
                             << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("MM/dd/yyyy")
                                << QStringLiteral("!99:99:99 LL;1; ");
    QTest::newRow("C, month name") << QLocale::c() << QStringLiteral("dd MM yyyy") << QStringLiteral("!99:99:99;1; ");
}

void InputTest::localeFormats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeMask);
    QLocale::setDefault(locale);
    QCOMPARE(TfrmMain::inputDateFormat(), dateFormat);
    QCOMPARE(TfrmMain::timeInputMask(ui::longTimeFormat()), timeMask);

    // The registrar's clock shown in the inputs reads back as the same value.
    Wizard wizard;
    wizard.open();
    wizard.walkTo(QStringLiteral("Panel80"));
    QLineEdit *date = wizard.edit(QStringLiteral("MaskEdit4"));
    QLineEdit *time = wizard.edit(QStringLiteral("MaskEdit5"));
    QCOMPARE(QLocale().toDate(date->text(), TfrmMain::inputDateFormat()), QDate(2024, 5, 17));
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
