// The masks of the date and time inputs, built from the locale's formats.

#include "InputMask.h"

#include "ui/LocaleFormat.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

// Turns date and time formats into input masks and checks them row by row: a _data slot fills a
// table, and the slot named after it runs once for each row. The masks have three parts split by
// semicolons, and toolkitInputMask rewrites them into the form QLineEdit takes. The last two pairs
// join the pieces, one by typing into a real QLineEdit, the other by starting from a default
// locale. That default is process-wide state, so cleanup puts it back after each row.
class InputMaskTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void dateMask_data();
    void dateMask();
    void timeMask_data();
    void timeMask();
    void toolkitMask_data();
    void toolkitMask();
    void maskedInputTakesDigitsOnly_data();
    void maskedInputTakesDigitsOnly();
    void localeFormats_data();
    void localeFormats();
};

void InputMaskTest::dateMask_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mask");
    QTest::newRow("Russian") << QStringLiteral("dd.MM.yyyy") << QStringLiteral("!99.99.9999;1; ");
    QTest::newRow("slashes") << QStringLiteral("dd/MM/yyyy") << QStringLiteral("!99/99/9999;1; ");
    // Month first or day first gives the same mask, because a mask knows only digit positions and
    // separators.
    QTest::newRow("US") << QStringLiteral("MM/dd/yyyy") << QStringLiteral("!99/99/9999;1; ");
}

void InputMaskTest::dateMask()
{
    QFETCH(QString, format);
    QFETCH(QString, mask);
    QCOMPARE(nalvis::dateInputMask(format), mask);
}

void InputMaskTest::timeMask_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("mask");
    // H and HH both get two positions, so a time such as 9:05:07 is typed as 09:05:07.
    QTest::newRow("one-digit hours") << QStringLiteral("H:mm:ss") << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("two-digit hours") << QStringLiteral("HH:mm:ss") << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("12-hour clock") << QStringLiteral("hh:mm:ss AP") << QStringLiteral("!99:99:99 LL;1; ");
}

void InputMaskTest::timeMask()
{
    QFETCH(QString, format);
    QFETCH(QString, mask);
    QCOMPARE(nalvis::timeInputMask(format), mask);
}

void InputMaskTest::toolkitMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("toolkit");
    // The leading ! and the middle part are dropped, 9 becomes 0 and the last part stays as the
    // blank. In a Qt mask 9 demands a digit while 0 also lets the position stay empty.
    QTest::newRow("date") << QStringLiteral("!99.99.9999;1; ") << QStringLiteral("00.00.0000; ");
    QTest::newRow("letters") << QStringLiteral("!99:99:99 LL;1; ") << QStringLiteral("00:00:00 aa; ");
    // An h in a Qt mask stands for a hexadecimal digit, so the literal letter needs a backslash,
    // doubled here by C++ quoting.
    QTest::newRow("literal the toolkit reads as a position")
        << QStringLiteral("!99h 99;1; ") << QStringLiteral("00\\h 00; ");
    QTest::newRow("no leading !, other blank") << QStringLiteral("99-99;0;_") << QStringLiteral("00-00;_");
}

void InputMaskTest::toolkitMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, toolkit);
    QCOMPARE(nalvis::toolkitInputMask(mask), toolkit);
}

void InputMaskTest::maskedInputTakesDigitsOnly_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << QStringLiteral("!99.99.9999;1; ") << QStringLiteral("17a052024")
                          << QStringLiteral("17.05.2024") << QStringLiteral("17.05.2024");
    // Four digits fill day and month. displayText() keeps the four blanks of the year, while
    // text() leaves them out.
    QTest::newRow("date left with blanks") << QStringLiteral("!99.99.9999;1; ") << QStringLiteral("1705")
                                           << QStringLiteral("17.05.    ") << QStringLiteral("17.05.");
    QTest::newRow("time") << QStringLiteral("!99:99:99;1; ") << QStringLiteral("0905x07") << QStringLiteral("09:05:07")
                          << QStringLiteral("09:05:07");
}

void InputMaskTest::maskedInputTakesDigitsOnly()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, text);
    QLineEdit edit;
    edit.setInputMask(nalvis::toolkitInputMask(mask));
    // Typing begins at the cursor, so it has to stand on the first position.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.displayText(), display);
    QCOMPARE(edit.text(), text);
}

void InputMaskTest::localeFormats_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeMask");
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QStringLiteral("dd.MM.yyyy")
                             << QStringLiteral("!99:99:99;1; ");
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("MM/dd/yyyy")
                                << QStringLiteral("!99:99:99 LL;1; ");
    // The C locale writes the month as a name, which digit positions cannot hold, so a numeric MM
    // is expected in its place.
    QTest::newRow("C, month name") << QLocale::c() << QStringLiteral("dd MM yyyy") << QStringLiteral("!99:99:99;1; ");
}

void InputMaskTest::localeFormats()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeMask);
    // inputDateFormat() and longTimeFormat() take no locale argument, so the row's locale reaches
    // them only through the default.
    QLocale::setDefault(locale);
    QCOMPARE(nalvis::inputDateFormat(), dateFormat);
    QCOMPARE(nalvis::timeInputMask(ui::longTimeFormat()), timeMask);
}

QTEST_MAIN(InputMaskTest)
#include "tst_input_mask.moc"
