/*
 * Exercises the shared helpers of the user interface: number and date formats, exit handlers, the
 * window lock, the refresh flag, error reports and message boxes. Format tests set the default
 * QLocale from their data row, call the helper and leave the reset to cleanup(). Focus tests need
 * a window that is really active, so they wait for it before moving the focus. Error reports go to
 * a fake dialog object that records its prompts, while the button captions are read from a real
 * modal box by a timer.
 */
#include "FakeDialogs.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/FieldHooks.h"
#include "ui/LocaleFormat.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

// cleanup() restores only the locale. The display name and the Russian translation, set by two of
// the later tests, stay in place for the rest of the run, so a new test should not count on their
// defaults.
class TestUi : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void formatGeneral_data();
    void formatGeneral();
    void parseDecimal_data();
    void parseDecimal();
    void parseInt32_data();
    void parseInt32();
    void conversionErrorsNameTheText();
    void timeAndDateFormats_data();
    void timeAndDateFormats();

    void formatTokensKeepQuotedText();
    void exitRunsOnEveryFocusLoss();
    void lockingRunsNoExitHandler();
    void refreshFlagClearsWhenRefreshFails();
    void guardedReportsWithApplicationTitle();
    void messageBoxButtonsAreRussian();
    void messageLineBreaks_data();
    void messageLineBreaks();
};

void TestUi::cleanup()
{
    // Runs after each data row as well, so a row that sets no locale does not inherit the previous
    // one's.
    QLocale::setDefault(QLocale::c());
}

void TestUi::formatGeneral_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << "ru_RU" << 43.2 << "43,2";
    QTest::newRow("point") << "en_US" << 43.2 << "43.2";
    QTest::newRow("whole") << "ru_RU" << 102.0 << "102";
    // The Russian locale would put a space between groups and the US one a comma. Both are left
    // out in these two rows.
    QTest::newRow("no group separator") << "ru_RU" << 1234567.5 << "1234567,5";
    QTest::newRow("no group separator en") << "en_US" << 1234567.5 << "1234567.5";
    QTest::newRow("negative") << "ru_RU" << -0.25 << "-0,25";
    // Adding 0.1 and 0.2 gives 0.30000000000000004. With 15 significant digits the stray end
    // disappears and 0.3 is left.
    QTest::newRow("15 digits") << "en_US" << 0.1 + 0.2 << "0.3";
    // Written in full this would take 21 digits. The exponent form has a capital E and no plus
    // sign.
    QTest::newRow("large") << "en_US" << 1e20 << "1E20";
    // The exponent form keeps the locale's decimal comma in the mantissa.
    QTest::newRow("small") << "ru_RU" << 0.000015 << "1,5E-5";
    // The sign bit of a negative zero must not reach the text.
    QTest::newRow("negative zero") << "ru_RU" << -0.0 << "0";
}

void TestUi::formatGeneral()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    QTEST(ui::formatGeneral(value), "text");
}

void TestUi::parseDecimal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("comma locale, comma") << "ru_RU" << "12,1" << true << 12.1;
    // A separator that belongs to another locale makes the whole text invalid. The parser does not
    // guess, so the caller gets no value.
    QTest::newRow("comma locale, point") << "ru_RU" << "12.1" << false << 0.0;
    QTest::newRow("point locale, point") << "en_US" << "43.2" << true << 43.2;
    QTest::newRow("point locale, comma") << "en_US" << "1,5" << false << 0.0;
    // The text is proper US notation for 1234.5, yet it is refused because grouping is not
    // supported in input.
    QTest::newRow("group separator") << "en_US" << "1,234.5" << false << 0.0;
    QTest::newRow("blanks around") << "ru_RU" << " 7 " << true << 7.0;
    QTest::newRow("sign and exponent") << "ru_RU" << "-1,5E2" << true << -150.0;
    QTest::newRow("trailing letter") << "ru_RU" << "2a" << false << 0.0;
    // Empty text is no number. It gives no value rather than 0, so the two can be told apart.
    QTest::newRow("empty") << "ru_RU" << "" << false << 0.0;
    QTest::newRow("two separators") << "ru_RU" << "1,2,3" << false << 0.0;
    // Out of range for a double, whose maximum is about 1.8E308. Infinity must not be returned as
    // a valid value.
    QTest::newRow("overflow") << "en_US" << "1e999" << false << 0.0;
}

void TestUi::parseDecimal()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QLocale::setDefault(QLocale(locale));
    const std::optional<double> value = ui::parseDecimal(text);
    QCOMPARE(value.has_value(), accepted);
    // Dereferencing an empty optional is undefined, so the value is read only for accepted rows.
    if (accepted)
        QTEST(*value, "value");
}

void TestUi::parseInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "24" << true << 24;
    QTest::newRow("negative") << "-13" << true << -13;
    QTest::newRow("maximum") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 without its sign is already too large for an
    // int.
    QTest::newRow("minimum") << "-2147483648" << true << int(-2147483647 - 1);
    // The first value past the maximum, where a careless conversion would wrap round to
    // -2147483648.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    // Too long even for 64 bits, so a parser that goes through a wider integer has to notice the
    // overflow there as well.
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("digit and letter") << "1a" << false << 0;
    QTest::newRow("decimal") << "1,0" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestUi::parseInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const std::optional<qint32> value = ui::parseInt32(text);
    QCOMPARE(value.has_value(), accepted);
    if (accepted)
        QTEST(int(*value), "value");
}

void TestUi::conversionErrorsNameTheText()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QCOMPARE(ui::toDecimal(QStringLiteral("2,5")), 2.5);
    try {
        ui::toDecimal(QStringLiteral("abc"));
        // Reached only if toDecimal returns normally. Without it a missing exception would let the
        // test pass.
        QFAIL("no error raised");
    } catch (const ui::ConversionError &error) {
        QVERIFY(ui::errorText(error).contains(QStringLiteral("\"abc\"")));
    }
    // The digits are valid but the number exceeds 2147483647, and that has to raise the same error
    // type as unreadable text.
    QVERIFY_THROWS_EXCEPTION(ui::ConversionError, ui::toInt32(QStringLiteral("3000000000")));
}

void TestUi::timeAndDateFormats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("Russian") << "ru_RU" << "dd.MM.yyyy" << "HH:mm:ss";
    QTest::newRow("US English") << "en_US" << "M/d/yy" << "hh:mm:ss AP";
}

void TestUi::timeAndDateFormats()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QTEST(ui::shortDateFormat(), "date");
    QTEST(ui::longTimeFormat(), "time");
    // The letter t would make Qt print the time zone after the time.
    QVERIFY(!ui::longTimeFormat().contains(QLatin1Char('t')));
}

void TestUi::formatTokensKeepQuotedText()
{
    QStringList parts;
    // Fields are listed as they are and literals in brackets, so the list shows both the split and
    // the kind of each part. The quotes are dropped, and the h inside them must not turn into an
    // hour field.
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(QStringLiteral("H'h 'mm.ss")))
        parts << (token.letter.isNull() ? QStringLiteral("[%1]").arg(token.text) : token.text);
    QCOMPARE(parts, (QStringList{"H", "[h ]", "mm", "[.]", "ss"}));
    // A literal with a format letter in it gets quotes, so that it survives being put back into a
    // format. The colon below needs none.
    QCOMPARE(ui::formatLiteral(QStringLiteral("h ")), QStringLiteral("'h '"));
    QCOMPARE(ui::formatLiteral(QStringLiteral(":")), QStringLiteral(":"));
}

void TestUi::exitRunsOnEveryFocusLoss()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    int exits = 0;
    // Passing no lock means that nothing suppresses the handler in this test.
    ui::onExit(edit, nullptr, [&] { ++exits; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The second round shows that the handler stays connected after its first run.
    for (int round = 1; round <= 2; ++round) { // unchanged text still counts
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        other->setFocus();
        // Waits until the count equals the round number. An exit that ran twice in the first round
        // would give 2 instead of 1 and fail.
        QTRY_COMPARE(exits, round);
    }

    // Another window or a context menu taking the focus is no exit.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        // These events are made by hand because the reason is what matters. The edit gets them
        // directly, without another window or menu having to open.
        QFocusEvent focusOut(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit, &focusOut);
    }
    QCOMPARE(exits, 2);
}

void TestUi::lockingRunsNoExitHandler()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    layout->addWidget(edit);
    layout->addWidget(button);
    ui::WindowLock lock;
    lock.setControls({edit, button});
    int exits = 0;
    // The handler is given the same lock that later disables the edit. That link lets it tell a
    // focus loss caused by locking from a real exit.
    ui::onExit(edit, &lock, [&] { ++exits; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // The edit must own the focus when the lock closes, otherwise there would be no focus loss to
    // suppress.
    QTRY_VERIFY(edit->hasFocus());
    button->setEnabled(false); // a control disabled before the lock is enabled after it

    lock.lock();
    QVERIFY(!edit->isEnabled());
    // Confirms that the focus really left the edit, so the zero below means the handler was held
    // back and not that nothing happened.
    QVERIFY(!edit->hasFocus());
    QCOMPARE(exits, 0);
    lock.unlock();
    QVERIFY(edit->isEnabled());
    QVERIFY(button->isEnabled());
}

void TestUi::refreshFlagClearsWhenRefreshFails()
{
    ui::RefreshFlag flag;
    int nested = 0;
    // The outer callback first tries a nested refresh, which is skipped, and then throws. The
    // error must still reach the caller, and the flag must be down again afterwards or later
    // refreshes would be blocked.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, flag.runRefresh([&] {
        flag.runRefresh([&] { ++nested; }); // a refresh inside a refresh does nothing
        throw std::runtime_error("read failed");
    }));
    QCOMPARE(nested, 0);
    QVERIFY(!flag.isSet());
    // Setting the flag directly has the same effect as a refresh in progress: the callback is not
    // run and nested stays 0.
    flag.set();
    flag.runRefresh([&] { ++nested; });
    QCOMPARE(nested, 0);
}

void TestUi::guardedReportsWithApplicationTitle()
{
    // The caption of the report is taken from the application's display name, so it is set before
    // the failure.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Тест: Общий драйвер ККМ"));
    testsupport::FakeDialogs dialogs;
    // The answer has to be ready beforehand, since the report is shown while guarded() is still
    // running.
    dialogs.answerMessage(QMessageBox::Ok);
    bool after = false;
    // guarded() catches the exception, reports it and returns false, so the error does not leave
    // the call.
    QVERIFY(!ui::guarded(dialogs, nullptr, [&] {
        throw std::runtime_error("Ошибка вызова");
        // Stays unreached. The flag proves that the callback stopped at the throw.
        after = true;
    }));
    QVERIFY(!after);
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.text, QStringLiteral("Ошибка вызова"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A callback that finishes normally makes guarded() return true.
    QVERIFY(ui::guarded(dialogs, nullptr, [] {}));
}

void TestUi::messageBoxButtonsAreRussian()
{
    QVERIFY(ui::installRussianTranslation(*qApp));
    QStringList captions;
    // message() blocks until the box is closed, so the captions are collected by a timer that
    // fires inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // If no message box is active the list stays empty and the comparison at the end fails.
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        // Closes the box so that message() returns. The answer itself is not checked here.
        box->reject();
    });
    ui::QtDialogs().message(nullptr, QStringLiteral("Заголовок"), QStringLiteral("Текст"), QMessageBox::Warning,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    // The order of the buttons depends on the platform's style, so the captions are sorted before
    // they are compared.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
}

void TestUi::messageLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF") << "a\nb" << "a\nb";
    QTest::newRow("CR LF") << "a\r\nb" << "a\nb";
    // LF CR counts as one break, like CR LF. The four characters between b and c are two such
    // pairs and give two breaks, hence one blank line. Read as LF, CR LF and CR they would give
    // three.
    QTest::newRow("LF CR, blank line between") << "a\n\rb\n\r\n\rc" << "a\nb\n\nc";
    // A CR without an LF beside it is a full line break and must not be dropped.
    QTest::newRow("lone CR") << "a\rb" << "a\nb";
}

void TestUi::messageLineBreaks()
{
    QFETCH(QString, text);
    QTEST(ui::displayedMessageText(text), "shown");
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
