// Editing the check base: lines, sales, payment parameters and the listing.

#include "DemoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

// Only the decimal separator matters to the tests: the Russian locale uses a comma, the US one a
// point.
QLocale localeWith(const QString &separator)
{
    return separator == QStringLiteral(",") ? QLocale(QLocale::Russian, QLocale::Russia)
                                            : QLocale(QLocale::English, QLocale::UnitedStates);
}

// The name is a C string, so a name from a test table is passed through toLatin1(); the temporary
// lives until the lookup is over.
template <typename T>
T *in(QDialog *dialog, const char *name)
{
    return testsupport::findControl<T>(dialog, QString::fromLatin1(name));
}

// Goes through key events, so that the dialog's own filtering sees each character, which setText
// would bypass. An empty text types nothing and leaves the old text selected, so clear the edit
// directly when it has to be empty.
void replaceText(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    typeText(edit, text);
}

} // namespace

// Drives the main window's buttons and compares the resulting library calls, in order, with the
// expected log. A click that opens a modal dialog returns only when the dialog closes, so
// whenModal has to be set up before the click and its action has to close the dialog. Queue
// library answers before the step that uses them. Slots ending in _data supply the rows for the
// test of the same name.
class BaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpDemoApplication(); }
    void init()
    {
        // Some tests switch the default locale to a point separator, so it is put back before the
        // next window is created.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        fx = std::make_unique<DemoFixture>();
    }
    // An answer left in a queue fails the test, so each will() also asserts that the program
    // really makes that call.
    void cleanup() { QVERIFY2(finishDemoTest(fx), "scripted library answers left unused"); }

    // Each button makes exactly one call. With the default status 1 no error text is fetched.
    void clearing()
    {
        fx->click("cbClearTitleButton");
        fx->click("cbClearBottomButton");
        fx->click("cbClearSalesButton");
        QCOMPARE(fx->library.log(), QStringList({"cbClearTitle", "cbClearBottom", "cbClearSales"}));
    }

    // The title and the bottom of the check have to behave alike, so both run through the same
    // test with only the button and the function changed.
    void addLine_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("function");
        QTest::newRow("title") << "cbAddTitleLineButton"
                               << "cbAddTitleLine";
        QTest::newRow("bottom") << "cbAddBottomLineButton"
                                << "cbAddBottomLine";
    }
    void addLine()
    {
        QFETCH(QString, button);
        QFETCH(QString, function);
        // A typed line is cut at 18 characters and the edit is empty again
        // next time; an empty line is sent as it is.
        fx->whenModal("LineEditForm", [](QDialog *dialog) {
            // The text has 25 characters. The first 18 end just after the digit 1, so the last
            // word and the space before it must not reach the library.
            typeText(in<QLineEdit>(dialog, "Edit"), "Магазин Ромашка №1 Ленина");
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click(button);
        fx->whenModal("LineEditForm", [](QDialog *dialog) {
            QVERIFY(in<QLineEdit>(dialog, "Edit")->text().isEmpty());
            QCOMPARE(dialog->focusWidget(), in<QLineEdit>(dialog, "Edit"));
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        // Queued only now, so that the first click got the default status 1. The 0 makes the
        // program ask for the error text and show it.
        fx->library.will(function, 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Строка длиннее 18 символов."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(button);
        // Closed with its close box: nothing is added.
        fx->whenModal("LineEditForm", [](QDialog *dialog) { dialog->close(); });
        fx->click(button);
        // Three clicks give two add calls: the empty line is sent and refused, and the closed
        // dialog sends nothing.
        QCOMPARE(fx->library.log(),
                 QStringList({function + "(\"Магазин Ромашка №1\")", function + "(\"\")", "GetErrorMsg"}));
        QCOMPARE(fx->messages(), QStringList{"Строка длиннее 18 символов."});
        QVERIFY(isPlain(fx->dialogs.prompts().first()));
    }

    // The refused column holds the characters the message must list, each once and in the order
    // they appear in the input.
    void charactersOutsideWindows1251AreRefusedWhereTyped_data()
    {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("refused");
        QTest::newRow("typed Latin letter") << false << "Кофе ñ"
                                            << "ñ";
        QTest::newRow("pasted Chinese") << true << "Чай 中"
                                        << "中";
        // The euro sign and the number sign exist in Windows-1251, but a paste is refused as a
        // whole, so the number sign between the refused characters is lost too. The emoji occurs
        // twice and is listed once.
        QTest::newRow("pasted emoji and more") << true << "€😀№中😀"
                                               << "😀中";
    }
    void charactersOutsideWindows1251AreRefusedWhereTyped()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, input);
        QFETCH(QString, refused);
        // What stands before the first refused character. For an emoji, front() is the first half
        // of its surrogate pair, which is enough to find its place: the third row keeps only the
        // euro sign.
        const QString kept = input.left(input.indexOf(refused.front()));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("LineEditForm", [&](QDialog *dialog) {
            auto *edit = in<QLineEdit>(dialog, "Edit");
            if (pasted) {
                // The acceptable beginning is typed and the rest arrives through insert in one
                // piece, as a paste would, instead of character by character.
                typeText(edit, kept);
                edit->insert(input.mid(kept.size()));
            } else {
                typeText(edit, input);
            }
            QCOMPARE(edit->text(), kept);
            // A refused input must not move the cursor either, so the user can go on typing where
            // the text ends.
            QCOMPARE(edit->cursorPosition(), int(kept.size()));
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("cbAddTitleLineButton");
        // One message for the whole input, even when several characters in it are refused.
        QCOMPARE(fx->dialogs.prompts().size(), 1);
        const auto &prompt = fx->dialogs.prompts().constFirst();
        QCOMPARE(prompt.text, "Символы «" + refused + "» нельзя передать в ККМ: их нет в кодировке Windows-1251.");
        QCOMPARE(prompt.caption, QStringLiteral("Ошибка"));
        QCOMPARE(prompt.icon, QMessageBox::Critical);
        // The refusal does not spoil the dialog: OK still sends the text that was kept.
        QCOMPARE(fx->library.log(), QStringList{"cbAddTitleLine(\"" + kept + "\")"});
    }

    // Shows that the two edits differ: the sale's name goes through the Windows-1251 check, while
    // the supplier code accepts inserted text unchecked.
    void theNameOfASaleRefusesThemButAPastedSupplierCodeGoesAsItIs()
    {
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("SaleForm", [](QDialog *dialog) {
            auto *name = in<QLineEdit>(dialog, "NameEdit");
            // The default name is selected when the form opens, so an accepted insert would
            // replace it. After the refusal the default must be back whole, not deleted.
            name->insert(QStringLiteral(" ñ"));
            QCOMPARE(name->text(), QStringLiteral("Новый товар"));
            dialog->reject();
        });
        fx->click("cbAddSaleButton");
        QCOMPARE(fx->dialogs.prompts().size(), 1);
        // Only typed characters are filtered there; the library judges the code.
        auto *code = fx->find<QLineEdit>("CodeEdit");
        code->insert(QStringLiteral("12"));
        // An Arabic-Indic digit, which Windows-1251 does not have. It goes in without a message
        // because it is inserted and not typed.
        code->insert(QStringLiteral("٣"));
        QCOMPARE(code->text(), QStringLiteral("12٣"));
        // Still the single message from the sale form.
        QCOMPARE(fx->dialogs.prompts().size(), 1);
        QVERIFY(fx->library.log().isEmpty());
    }

    // The prefix is completed in the test with LinesCount and Line, giving for example
    // cbGetTitleLinesCount and cbGetTitleLine.
    void readLines_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("title") << "ReadTitleButton"
                               << "cbGetTitle";
        QTest::newRow("bottom") << "ReadBottomButton"
                                << "cbGetBottom";
    }
    void readLines()
    {
        QFETCH(QString, button);
        QFETCH(QString, prefix);
        fx->library.will(prefix + "LinesCount", 3);
        fx->library.will(prefix + "Line", 1, {"Магазин"});
        // An empty line in the middle must show as a blank line and must not end the reading.
        fx->library.will(prefix + "Line", 1, {""});
        fx->library.will(prefix + "Line", 1, {"Спасибо!"});
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(button);
        // A line break follows each line, the last one included. The log below shows that line
        // numbers start at 1.
        QCOMPARE(fx->messages(), QStringList{"Магазин\r\n\r\nСпасибо!\r\n"});
        QCOMPARE(fx->library.log(),
                 QStringList({prefix + "LinesCount", prefix + "Line(1)", prefix + "Line(2)", prefix + "Line(3)"}));

        // A failure at the second line shows only the library's text.
        fx->library.clearLog();
        fx->library.will(prefix + "LinesCount", 3);
        fx->library.will(prefix + "Line", 1, {"Магазин"});
        // Status 0 and no out text. The third line must then not be asked for, although the count
        // said 3.
        fx->library.will(prefix + "Line", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Недопустимый номер."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(button);
        // The messages add up over the whole test, so the newest one is the last.
        QCOMPARE(fx->messages().last(), QStringLiteral("Недопустимый номер."));
        QCOMPARE(fx->library.log(),
                 QStringList({prefix + "LinesCount", prefix + "Line(1)", prefix + "Line(2)", "GetErrorMsg"}));

        // No lines: an empty box.
        fx->library.will(prefix + "LinesCount", 0);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(button);
        QCOMPARE(fx->messages().last(), QString());
    }

    void saleFormOpensWithDefaultsEveryTime_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::newRow("comma") << ",";
        QTest::newRow("point") << ".";
    }
    // The form is opened twice: the first time all four fields are changed and sent, the second
    // time the defaults must be back, with nothing remembered from the first sale.
    void saleFormOpensWithDefaultsEveryTime()
    {
        QFETCH(QString, separator);
        QLocale::setDefault(localeWith(separator));
        fx->whenModal("SaleForm", [&](QDialog *dialog) {
            replaceText(in<QLineEdit>(dialog, "NameEdit"), "Хлеб");
            // The number is typed with the locale's separator and must be read with the same one:
            // both rows have to arrive as 12.5.
            replaceText(in<QLineEdit>(dialog, "PriceEdit"), "12" + separator + "5");
            replaceText(in<QLineEdit>(dialog, "QtyEdit"), "2");
            in<QSpinBox>(dialog, "SectionEdit")->setValue(3);
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
        fx->whenModal("SaleForm", [&](QDialog *dialog) {
            QCOMPARE(in<QLineEdit>(dialog, "NameEdit")->text(), QStringLiteral("Новый товар"));
            // The price is shown with two decimals and the quantity with three, using the
            // separator of the row's locale.
            QCOMPARE(in<QLineEdit>(dialog, "PriceEdit")->text(), "25" + separator + "50");
            QCOMPARE(in<QLineEdit>(dialog, "QtyEdit")->text(), "1" + separator + "000");
            QCOMPARE(in<QSpinBox>(dialog, "SectionEdit")->value(), 1);
            QCOMPARE(dialog->focusWidget(), in<QLineEdit>(dialog, "NameEdit"));
            // Typing replaces the default name.
            QCOMPARE(in<QLineEdit>(dialog, "NameEdit")->selectedText(), QStringLiteral("Новый товар"));
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
        // The log writes numbers without regard to the locale, so one expected list serves both
        // rows: 25,50 appears as 25.5 and 1,000 as 1.
        QCOMPARE(fx->library.log(),
                 QStringList({"cbAddSale(\"Хлеб\", 12.5, 2, 3)", "cbAddSale(\"Новый товар\", 25.5, 1, 1)"}));
    }

    // An untouched form holds valid defaults, so only the Cancel button keeps them from being
    // sent.
    void saleCancelledSendsNothing()
    {
        fx->whenModal("SaleForm", [](QDialog *dialog) {
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
        QVERIFY(fx->library.log().isEmpty());
    }

    void priceAndQuantityTakeDigitsAndTheSeparator()
    {
        fx->whenModal("SaleForm", [](QDialog *dialog) {
            for (const char *name : {"PriceEdit", "QtyEdit"}) {
                auto *edit = in<QLineEdit>(dialog, name);
                // Under the Russian locale the letter, the point, the space and the minus are
                // dropped while typing; 1, 2, the comma and 5 remain, giving 12,5.
                replaceText(edit, "1a2.,5 -");
                QCOMPARE(edit->text(), QStringLiteral("12,5"));
            }
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
    }

    // The edits let a repeated separator through while typing; it is caught when OK is pressed.
    // Price and quantity have messages of their own, hence the pairs of rows.
    void moreThanOneSeparatorIsRefused_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("price, comma") << ","
                                      << "PriceEdit"
                                      << "1,2,3"
                                      << "Некорректное значение стоимости.";
        QTest::newRow("quantity, comma") << ","
                                         << "QtyEdit"
                                         << "1,,0"
                                         << "Некорректное значение количества.";
        QTest::newRow("price, point") << "."
                                      << "PriceEdit"
                                      << "1.2.3"
                                      << "Некорректное значение стоимости.";
        QTest::newRow("quantity, point") << "."
                                         << "QtyEdit"
                                         << "1..0"
                                         << "Некорректное значение количества.";
    }
    void moreThanOneSeparatorIsRefused()
    {
        QFETCH(QString, separator);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Has to come before the click, so that the form opens with the row's separator already in
        // force.
        QLocale::setDefault(localeWith(separator));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("SaleForm", [&](QDialog *dialog) {
            replaceText(in<QLineEdit>(dialog, edit.toLatin1()), text);
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
            // The form stays open with the wrong field focused and its text selected, so that
            // typing replaces it.
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), in<QLineEdit>(dialog, edit.toLatin1()));
            QCOMPARE(in<QLineEdit>(dialog, edit.toLatin1())->selectedText(), text);
            // OK did not close the form, so without this the click that opened it would never
            // return.
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
        QCOMPARE(fx->messages(), QStringList{message});
        const auto prompt = fx->dialogs.prompts().first();
        QCOMPARE(prompt.caption, QStringLiteral("Ошибка"));
        QCOMPARE(prompt.icon, QMessageBox::Critical);
        QVERIFY(fx->library.log().isEmpty());
    }

    // These texts have at most one separator and so pass the check for repeated ones, but they are
    // still not numbers.
    void numberThatDoesNotConvertSendsNoSale_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone separator price") << "PriceEdit"
                                              << ",";
        QTest::newRow("empty quantity") << "QtyEdit"
                                        << "";
    }
    void numberThatDoesNotConvertSendsNoSale()
    {
        QFETCH(QString, edit);
        QFETCH(QString, text);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("SaleForm", [&](QDialog *dialog) {
            auto *field = in<QLineEdit>(dialog, edit.toLatin1());
            // Cleared directly because replaceText would leave the default quantity in place for
            // the row with the empty text.
            field->clear();
            typeText(field, text);
            // Nothing clicks Cancel afterwards: OK itself has to close the form, though no sale is
            // sent.
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("cbAddSaleButton");
        QVERIFY(fx->library.log().isEmpty());
        const auto prompt = fx->dialogs.prompts().first();
        // A failed conversion is reported under the application title, unlike the repeated
        // separator, whose message has the caption for errors.
        QCOMPARE(prompt.caption, QStringLiteral("Демонстрация vermo100.dll"));
        QCOMPARE(prompt.icon, QMessageBox::Critical);
        // The message quotes the text as entered, so the empty quantity shows as a pair of quotes
        // with nothing between them.
        QVERIFY(prompt.text.contains(QStringLiteral("\"%1\"").arg(text)));
    }

    void failedSaleShowsTheLibraryText()
    {
        // The form is confirmed with its defaults, so the only reason for failure is the library's
        // status 0, and the message must be the library's own text.
        fx->library.will("cbAddSale", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("База чека заполнена."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("SaleForm",
                      [](QDialog *dialog) { QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton); });
        fx->click("cbAddSaleButton");
        QCOMPARE(fx->messages(), QStringList{"База чека заполнена."});
    }

    void checkParamLoadsFromTheLibrary()
    {
        // The order of these lines does not matter, since answers are queued per function; the
        // order of the calls is checked by the log at the end. The values differ from the defaults
        // where possible, so a field that was not loaded would show.
        fx->library.will("cbGetCash", 12.5);
        fx->library.will("cbGetReturnMode", 0);
        fx->library.will("cbGetCreditMode", 1);
        fx->library.will("cbGetLinesInSale", 2);
        fx->library.will("cbGetSalesCount", 0);
        fx->library.will("GetDiscountMode", 1);
        fx->library.will("cbGetDiscountValue", -7);
        fx->whenModal("CheckParamForm", [](QDialog *dialog) {
            QCOMPARE(in<QLineEdit>(dialog, "CashEdit")->text(), QStringLiteral("12,50"));
            // With the credit mode on there is no cash to enter, so the amount is shown but cannot
            // be edited.
            QVERIFY(!in<QLineEdit>(dialog, "CashEdit")->isEnabled());
            QVERIFY(in<QRadioButton>(dialog, "SaleRadioButton")->isChecked());
            QVERIFY(in<QCheckBox>(dialog, "CreditCheckBox")->isChecked());
            QCOMPARE(in<QComboBox>(dialog, "LineCountCombo")->currentText(), QStringLiteral("2   (13 покупок)"));
            // The number of lines can be changed only while the base has no sales, which is why
            // the sales count is scripted as 0.
            QVERIFY(in<QComboBox>(dialog, "LineCountCombo")->isEnabled());
            // The discount may be negative, so the sign has to survive the loading.
            QCOMPARE(in<QSpinBox>(dialog, "DiscountEdit")->value(), -7);
            QVERIFY(in<QSpinBox>(dialog, "DiscountEdit")->isEnabled());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        QCOMPARE(fx->library.log(),
                 QStringList({"cbGetCash", "cbGetReturnMode", "cbGetCreditMode", "cbGetLinesInSale", "cbGetSalesCount",
                              "GetDiscountMode", "cbGetDiscountValue"}));
    }

    void returnModeIsSentOnTheClick()
    {
        // Credit starts switched on, so that the test can see the return mode switch it off.
        fx->library.will("cbGetCreditMode", 1);
        fx->whenModal("CheckParamForm", [&](QDialog *dialog) {
            // Drops the calls made while the dialog was loading; only what the click sends is of
            // interest.
            fx->library.clearLog();
            QTest::mouseClick(in<QRadioButton>(dialog, "ReturnRadioButton"), Qt::LeftButton);
            // The mode reaches the library at the click, without waiting for OK.
            QCOMPARE(fx->library.log(), QStringList{"cbSetReturnMode(1)"});
            QVERIFY(!in<QCheckBox>(dialog, "CreditCheckBox")->isChecked());
            QVERIFY(in<QLineEdit>(dialog, "CashEdit")->isEnabled());
            // A return check cannot be paid without cash.
            QTest::mouseClick(in<QCheckBox>(dialog, "CreditCheckBox"), Qt::LeftButton);
            QVERIFY(!in<QCheckBox>(dialog, "CreditCheckBox")->isChecked());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        // Cancel sends nothing more and does not take the return mode back.
        QCOMPARE(fx->library.log(), QStringList{"cbSetReturnMode(1)"});
    }

    // Checking the radio button while loading must not act like the user's click, or opening the
    // dialog would already change the library's state.
    void returnModeShowsAsReturnWithoutBeingSent()
    {
        fx->library.will("cbGetReturnMode", 1);
        fx->whenModal("CheckParamForm", [](QDialog *dialog) {
            QVERIFY(in<QRadioButton>(dialog, "ReturnRadioButton")->isChecked());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        QVERIFY(!fx->library.log().contains("cbSetReturnMode(1)"));
    }

    // A chooseLines of -1 leaves the combo box alone; other values are the index to select. OK
    // sends return mode, credit mode, cash and discount each time, and the number of lines only
    // when it was changed.
    void okSendsTheParameters_data()
    {
        QTest::addColumn<int>("salesCount");
        QTest::addColumn<int>("discountMode");
        QTest::addColumn<int>("chooseLines");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("sales in the base, lines unchanged")
            << 2 << 1 << -1
            << QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)", "cbSetCash(30.5)", "cbSetDiscountValue(5)"});
        // The library still reports a discount of 5 here, but with the mode off 0 is sent instead.
        QTest::newRow("discount mode off sends 0")
            << 0 << 0 << -1
            << QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)", "cbSetCash(30.5)", "cbSetDiscountValue(0)"});
        // The index chosen equals the number of lines sent: item 3 gives cbSetLinesInSale(3).
        QTest::newRow("lines changed") << 0 << 1 << 3
                                       << QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)", "cbSetCash(30.5)",
                                                       "cbSetDiscountValue(5)", "cbSetLinesInSale(3)"});
    }
    void okSendsTheParameters()
    {
        QFETCH(int, salesCount);
        QFETCH(int, discountMode);
        QFETCH(int, chooseLines);
        QFETCH(QStringList, sent);
        fx->library.will("cbGetLinesInSale", 1);
        fx->library.will("cbGetSalesCount", salesCount);
        fx->library.will("GetDiscountMode", discountMode);
        // A default and not a queued answer, so the test does not depend on how often the program
        // asks for the value.
        fx->library.byDefault("cbGetDiscountValue", 5);
        fx->whenModal("CheckParamForm", [&](QDialog *dialog) {
            auto *combo = in<QComboBox>(dialog, "LineCountCombo");
            // Sales already in the base lock the number of lines; the discount field follows the
            // discount mode.
            QCOMPARE(combo->isEnabled(), salesCount == 0);
            QCOMPARE(in<QSpinBox>(dialog, "DiscountEdit")->isEnabled(), discountMode == 1);
            if (chooseLines >= 0)
                combo->setCurrentIndex(chooseLines);
            // Typed with the Russian comma, the amount must arrive as 30.5.
            replaceText(in<QLineEdit>(dialog, "CashEdit"), "30,5");
            fx->library.clearLog();
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
            QVERIFY(dialog->isHidden());
        });
        fx->click("CheckParamButton");
        QCOMPARE(fx->library.log(), sent);
    }

    // The combo box can be edited, so its text may match no item. Its index is then -1, which
    // differs from the loaded 0 and is therefore sent as a change for the library to refuse.
    void typedLinesTextMatchingNoItemSendsMinusOne()
    {
        fx->library.will("cbSetLinesInSale", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Недопустимое число строк наименования: -1."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("CheckParamForm", [&](QDialog *dialog) {
            auto *combo = in<QComboBox>(dialog, "LineCountCombo");
            combo->lineEdit()->selectAll();
            typeText(combo->lineEdit(), "5");
            fx->library.clearLog();
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
            // The refused last call keeps the dialog open, so the user can choose again.
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        // The four calls before the failing one have already been made and are not undone.
        QCOMPARE(fx->library.log(),
                 QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)", "cbSetCash(0)", "cbSetDiscountValue(0)",
                              "cbSetLinesInSale(-1)", "GetErrorMsg"}));
        QCOMPARE(fx->messages(), QStringList{"Недопустимое число строк наименования: -1."});
    }

    // Repeated separators are found before anything is sent. A lone separator passes that check
    // and fails only when the amount is converted, after the return and credit modes have gone
    // out. The captions differ accordingly.
    void badCash_data()
    {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("caption");
        QTest::newRow("two separators") << "1,2,3" << QStringList() << "Ошибка";
        QTest::newRow("lone separator") << "," << QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)"})
                                        << "Демонстрация vermo100.dll";
    }
    void badCash()
    {
        QFETCH(QString, cash);
        QFETCH(QStringList, sent);
        QFETCH(QString, caption);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("CheckParamForm", [&](QDialog *dialog) {
            replaceText(in<QLineEdit>(dialog, "CashEdit"), cash);
            fx->library.clearLog();
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
            // Both kinds of error leave this dialog open, whereas the sale form closes when a
            // number does not convert.
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        QCOMPARE(fx->library.log(), sent);
        QCOMPARE(fx->dialogs.prompts().first().caption, caption);
        QCOMPARE(fx->dialogs.prompts().first().icon, QMessageBox::Critical);
    }

    // The first failing call ends the sending: neither the discount nor the number of lines
    // follows the refused amount.
    void failedCashKeepsTheDialogOpen()
    {
        fx->library.will("cbSetCash", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Недопустимая сумма."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->whenModal("CheckParamForm", [&](QDialog *dialog) {
            fx->library.clearLog();
            QTest::mouseClick(in<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(in<QPushButton>(dialog, "CancelButton"), Qt::LeftButton);
        });
        fx->click("CheckParamButton");
        QCOMPARE(fx->library.log(),
                 QStringList({"cbSetReturnMode(0)", "cbSetCreditMode(0)", "cbSetCash(0)", "GetErrorMsg"}));
    }

    // The two rows cover both separators and both values of the return, credit and discount modes,
    // so each label is seen in both of its forms.
    void listing_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("returnMode");
        QTest::addColumn<int>("creditMode");
        QTest::addColumn<int>("discountMode");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("discount");
        QTest::newRow("sale, comma") << "," << 0 << 0 << 1 << QStringList({"3", "Сахар", "10,00", "2,500"})
                                     << "Чек продажи на сумму 25,50 р."
                                     << "НАЛ"
                                     << "-5%";
        QTest::newRow("return, point") << "." << 1 << 1 << 0 << QStringList({"3", "Сахар", "10.00", "2.500"})
                                       << "Чек возврата на сумму 25.50 р."
                                       << "БЕЗНАЛ"
                                       << "Отсутствует";
    }
    void listing()
    {
        QFETCH(QString, separator);
        QFETCH(int, returnMode);
        QFETCH(int, creditMode);
        QFETCH(int, discountMode);
        QFETCH(QStringList, row);
        QFETCH(QString, type);
        QFETCH(QString, credit);
        QFETCH(QString, discount);
        QLocale::setDefault(localeWith(separator));
        fx->library.will("cbGetSalesCount", 1);
        // The out values are in the order of the function's parameters; the list shows the last of
        // them, 3, in its first column.
        fx->library.will("cbGetSale", 1, {"Сахар", 10.0, 2.5, 3});
        fx->library.will("cbGetCreditMode", creditMode);
        fx->library.will("GetDiscountMode", discountMode);
        // The value is asked for only when the discount mode is 1. A queued answer would stay
        // unused in the second row and fail the cleanup.
        fx->library.byDefault("cbGetDiscountValue", -5);
        fx->library.will("cbGetReturnMode", returnMode);
        // Deliberately not 10 times 2.5, which is 25: the total shown has to be the library's sum
        // and not one worked out from the rows.
        fx->library.will("cbGetSum", 25.5);
        fx->whenModal("ListForm", [&](QDialog *dialog) {
            auto *list = in<QTreeWidget>(dialog, "ListView");
            QCOMPARE(list->topLevelItemCount(), 1);
            QStringList shown;
            for (int column = 0; column < 4; ++column)
                shown.append(list->topLevelItem(0)->text(column));
            // The price has two decimals and the quantity three, as in the sale form: 10,00 and
            // 2,500.
            QCOMPARE(shown, row);
            // Every column can be widened; hovering shows a cell whole.
            for (int column = 0; column < 4; ++column) {
                QCOMPARE(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
                QCOMPARE(list->topLevelItem(0)->toolTip(column), row.at(column));
            }
            QCOMPARE(in<QLabel>(dialog, "TypePanel")->text(), type);
            QCOMPARE(in<QLabel>(dialog, "CreditLabel")->text(), credit);
            QCOMPARE(in<QLabel>(dialog, "DiscountLabel")->text(), discount);
            QTest::mouseClick(in<QPushButton>(dialog, "CloseButton"), Qt::LeftButton);
        });
        fx->click("GetCheckButton");
        // The sales are read before the labels' values, and the type and sum come last; the
        // discount value is expected only with its mode on.
        QStringList expected{"cbGetSalesCount", "cbGetSale(1)", "cbGetCreditMode", "GetDiscountMode"};
        if (discountMode == 1)
            expected.append("cbGetDiscountValue");
        expected += QStringList{"cbGetReturnMode", "cbGetSum"};
        QCOMPARE(fx->library.log(), expected);
    }

    // The same list window is used again for each opening, so rows from an earlier opening have to
    // be removed before it is filled.
    void listingIsRefilledAndStopsAtAFailure()
    {
        fx->library.will("cbGetSalesCount", 2);
        fx->library.will("cbGetSale", 1, {"Сахар", 10.0, 2.5, 3});
        fx->library.will("cbGetSale", 1, {"Соль", 5.0, 1.0, 1});
        fx->whenModal("ListForm", [](QDialog *dialog) { dialog->close(); });
        fx->click("GetCheckButton");
        // Empty base: the list from before is gone.
        fx->whenModal("ListForm", [](QDialog *dialog) {
            QCOMPARE(in<QTreeWidget>(dialog, "ListView")->topLevelItemCount(), 0);
            dialog->close();
        });
        // No count is queued for this click, so the fake gives its zero default and the base looks
        // empty.
        fx->click("GetCheckButton");
        fx->library.clearLog();
        // Two sales are announced but the first one already fails, so the second must not be asked
        // for.
        fx->library.will("cbGetSalesCount", 2);
        fx->library.will("cbGetSale", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Недопустимый номер."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        // No whenModal is set up for this click: after a failure the list must not open, only the
        // message is shown.
        fx->click("GetCheckButton");
        QCOMPARE(fx->library.log(), QStringList({"cbGetSalesCount", "cbGetSale(1)", "GetErrorMsg"}));
        QCOMPARE(fx->messages(), QStringList{"Недопустимый номер."});
        // The window still exists from the earlier openings, so it is looked up and checked to be
        // hidden.
        QVERIFY(fx->find<QDialog>("ListForm")->isHidden());
    }

private:
    // Created in init and dropped in cleanup, so no window, script or log passes from one test to
    // the next.
    std::unique_ptr<DemoFixture> fx;
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(BaseTest)
#include "tst_base.moc"
