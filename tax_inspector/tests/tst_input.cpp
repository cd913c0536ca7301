// What the wizard's inputs take: the date and time inputs in the locale's
// formats, and the key filters, also for pasted and dropped text.

#include "WizardFixture.h"

#include "ui/LocaleFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QTest>

// Each test builds its own Wizard from the fixture, brings text into line edits found by name, and
// compares what a field then holds or what the wizard last wrote to its driver object. A _data
// slot feeds its rows, one per run, to the slot it is named after. The default QLocale is shared
// by the whole process: a test that needs a certain one sets it before building the wizard, and
// cleanup() puts Russian back after each row. The rows with a decimal comma in
// pastedAndDroppedText() count on that, as that test sets no locale itself.
class InputTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        testsupport::closeLeftoverModal();
        // This runs after a failed row too, so a locale chosen by one row cannot reach the next.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void localeFormats_data();
    void localeFormats();
    void decimalFilter_data();
    void decimalFilter();
    void digitFilter();
    void pastedAndDroppedText_data();
    void pastedAndDroppedText();
    void pastedLettersLeaveTheStateQueryWorking();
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
    // The text is parsed with the row's own format, so 05/17/2024 passes for US English only; text
    // that does not fit gives an invalid date and fails here.
    QCOMPARE(QLocale().toDate(date->text(), dateFormat), QDate(2024, 5, 17));
    // The seconds matter: a format without them would read back 13:45:00 instead of 13:45:07.
    QCOMPARE(QLocale().toTime(time->text(), ui::longTimeFormat()), QTime(13, 45, 7));
    // With an input mask, text() leaves out the blanks that displayText() still shows, so equality
    // means that no position of the mask is left unfilled.
    QCOMPARE(date->text(), date->displayText());
    QCOMPARE(time->text(), time->displayText());
    QVERIFY(!wizard.text(QStringLiteral("Edit35")).contains(QLatin1Char('+')));
    wizard.next();
    QCOMPARE(wizard.page(), QStringLiteral("Panel81"));
    // The same values must survive the way out: Next writes them to the driver as date-times, of
    // which only the part that belongs to each property is compared.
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
    // Typed keys are judged one at a time: the second comma is dropped but the 3 after it still
    // goes in, so 1,2,3 leaves 1,23.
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
    // The default price must use the locale's separator as well, 0,01 in Russian and 0.01 in US
    // English.
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), QStringLiteral("0") + locale.decimalPoint() + QStringLiteral("01"));
    for (const char *name : {"Edit36", "Edit37"}) {
        // Edit37 still holds its default in the first row and every other, so the comparison
        // passes only if typing replaces the old text instead of adding to it.
        wizard.type(QString::fromLatin1(name), keys);
        QCOMPARE(wizard.text(QString::fromLatin1(name)), text);
    }
    // Backspace still edits.
    QTest::keyClick(wizard.edit(QStringLiteral("Edit37")), Qt::Key_Backspace);
    // A filter on characters must let editing keys through; 1,23 becomes 1,2.
    QCOMPARE(wizard.text(QStringLiteral("Edit37")), text.chopped(1));
}

void InputTest::digitFilter()
{
    Wizard wizard;
    wizard.open();
    // These fields take no separator at all, neither comma nor point, so of the nine keys only 1,
    // 2 and 3 remain.
    for (const char *name : {"Edit33", "Edit28", "Edit1", "Edit22", "Edit23", "Edit31", "Edit32", "Edit29", "Edit30"}) {
        wizard.type(QString::fromLatin1(name), QStringLiteral("1a,2.-3 x"));
        QCOMPARE(wizard.text(QString::fromLatin1(name)), QStringLiteral("123"));
    }
    // The limits on length hold.
    wizard.type(QStringLiteral("Edit33"), QStringLiteral("1234567890"));
    // Keys past the limit are dropped from the end: eight of ten stay here, and twelve of fourteen
    // in Edit23.
    QCOMPARE(wizard.text(QStringLiteral("Edit33")), QStringLiteral("12345678"));
    wizard.type(QStringLiteral("Edit23"), QStringLiteral("12345678901234"));
    QCOMPARE(wizard.text(QStringLiteral("Edit23")), QStringLiteral("123456789012"));
}

void InputTest::pastedAndDroppedText_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    // Every case is run for each way of inserting, so a check tied to key events alone would fail
    // the menu and drop rows.
    for (const char *way : {"Ctrl+V", "menu", "drop"}) {
        const QString w = QString::fromLatin1(way);
        // A text the field would not take as typed is refused whole: leaving
        // characters out would change the number.
        QTest::addRow("%s: letters into a digit field", way)
            << w << QStringLiteral("Edit33") << QString() << QStringLiteral("abc") << QString();
        QTest::addRow("%s: digits among letters", way)
            << w << QStringLiteral("Edit1") << QStringLiteral("1") << QStringLiteral("2a-3 4") << QStringLiteral("1");
        QTest::addRow("%s: serial number in groups", way)
            << w << QStringLiteral("Edit1") << QString() << QStringLiteral("12 34 56 78") << QString();
        // The inserted 1,7 is a good number by itself; it is refused because 2,51,7 would have two
        // separators. The check must look at the resulting text, not just at the piece put in.
        QTest::addRow("%s: second separator refused", way)
            << w << QStringLiteral("Edit36") << QStringLiteral("2,5") << QStringLiteral("1,7") << QStringLiteral("2,5");
        // Dropping the point, as the key filter does, would turn 2.5 into 25.
        QTest::addRow("%s: point in a comma locale", way)
            << w << QStringLiteral("Edit37") << QString() << QStringLiteral("2.5") << QString();
        QTest::addRow("%s: small price with a point", way)
            << w << QStringLiteral("Edit36") << QString() << QStringLiteral("0.015") << QString();
        // The x comes ninth. Cutting to eight characters before checking would hide it and let
        // 12345678 in, so the check has to see the whole text first.
        QTest::addRow("%s: a bad character after the limit", way)
            << w << QStringLiteral("Edit1") << QString() << QStringLiteral("12345678x") << QString();
        // Acceptable text goes in, cut to the limit.
        QTest::addRow("%s: length limit", way) << w << QStringLiteral("Edit28") << QStringLiteral("12")
                                               << QStringLiteral("3456789") << QStringLiteral("12345678");
        // A separator may come in by itself as long as the field has none yet.
        QTest::addRow("%s: separator into a decimal field", way)
            << w << QStringLiteral("Edit36") << QStringLiteral("2") << QStringLiteral(",5") << QStringLiteral("2,5");
    }
}

void InputTest::pastedAndDroppedText()
{
    QFETCH(QString, way);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    Wizard wizard;
    wizard.open();
    QLineEdit *edit = wizard.edit(field);
    edit->setText(before);
    edit->setFocus();
    // The cursor goes to the end with nothing selected, so the insertion is appended; a selection
    // would be replaced and the rows that start with text would test something else.
    edit->end(false);
    if (way == QLatin1String("drop")) {
        QMimeData data;
        data.setText(inserted);
        // A drop lands where the pointer is, not at the cursor; a point near the right edge puts
        // it behind the existing text.
        const QPoint end(edit->width() - 2, edit->height() / 2);
        // The enter event goes first, as in a real drag. Both events only point to data, which
        // stays alive because sendEvent() returns after the event is handled.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
    } else {
        QApplication::clipboard()->setText(inserted);
        // The shortcut arrives as a key event, while paste() is the slot that bypasses key
        // handling, as a menu command does.
        if (way == QLatin1String("Ctrl+V"))
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        else
            edit->paste();
    }
    QCOMPARE(edit->text(), after);
}

// The pasted text ends in the letter O, easily taken for a zero. It must be refused whole, so that
// the field keeps 3 and the query started by Button3 still writes the password as the number 3.
void InputTest::pastedLettersLeaveTheStateQueryWorking()
{
    Wizard wizard;
    wizard.open();
    wizard.next();
    QLineEdit *password = wizard.edit(QStringLiteral("Edit33"));
    password->setText(QStringLiteral("3"));
    password->end(false);
    QApplication::clipboard()->setText(QStringLiteral("3O"));
    password->paste();
    QCOMPARE(password->text(), QStringLiteral("3"));
    wizard.click(QStringLiteral("Button3"));
    QCOMPARE(wizard.fr->lastWritten(QStringLiteral("Password")).toInt(), 3);
}

QTEST_MAIN(InputTest)
#include "tst_input.moc"
