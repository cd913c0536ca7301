// Counters and service functions of the register, as the demo shows them.

#include "DemoFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Checks how the main window turns the library's results into messages, against a scripted
// library. A test queues a status with any output values, queues one answer for each box it
// expects, clicks the button and compares the call log and the messages. Where a function asks for
// a number first, answerNumber has to be called before the click, because it only arranges for the
// dialog to be filled in once it opens. The fixture and the default locale are set afresh for each
// test, since one test changes the locale.
void answerNumber(DemoFixture &fx, const QString &question, int number)
{
    // The question and number are captured by value because the code runs after answerNumber has
    // returned.
    fx.whenModal("NumEditForm", [question, number](QDialog *dialog) {
        QCOMPARE(testsupport::findControl<QLabel>(dialog, "InfoLabel")->text(), question);
        auto *spin = testsupport::findControl<QSpinBox>(dialog, "SpinEdit");
        spin->setValue(number);
        QTest::mouseClick(testsupport::findControl<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
    });
}

} // namespace

class ServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpDemoApplication(); }
    void init()
    {
        // The default locale belongs to the whole process and counters() changes it, so without
        // this a row's locale would carry over into the tests after it.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        fx = std::make_unique<DemoFixture>();
    }
    void cleanup() { QVERIFY2(finishDemoTest(fx), "scripted library answers left unused"); }

    void counters_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("message");
        // Sums get two decimals with the locale's decimal sign but no digit grouping, so 1234.5
        // becomes 1234,50 in Russian.
        QTest::newRow("cash, comma") << "GetCashSum" << QVariant(1234.5) << "ru_RU"
                                     << "Сумма наличных в кассе = 1234,50 р.";
        QTest::newRow("cash, point") << "GetCashSum" << QVariant(1234.5) << "en_US"
                                     << "Сумма наличных в кассе = 1234.50 р.";
        QTest::newRow("brought") << "GetBroughtSum" << QVariant(0.0) << "ru_RU"
                                 << "Внесенная сумма = 0,00 р.";
        // The third decimal is rounded away and the millions are still not grouped: 1234567.891
        // becomes 1234567,89.
        QTest::newRow("grand total") << "GetNI" << QVariant(1234567.891) << "ru_RU"
                                     << "Необнуляемый итог = 1234567,89 р.";
        QTest::newRow("removed sum") << "GetRemovedSum" << QVariant(10.0) << "ru_RU"
                                     << "Снятая за смену выручка = 10,00 р.";
        QTest::newRow("returned") << "GetReturnedSum" << QVariant(-3.5) << "ru_RU"
                                  << "Сумма возвратов по кассе = -3,50 р.";
        // Swedish writes its own minus sign, U+2212; the demo writes "-".
        QTest::newRow("returned, Swedish") << "GetReturnedSum" << QVariant(-3.5) << "sv_SE"
                                           << "Сумма возвратов по кассе = -3,50 р.";
        // At two decimals -1e-12 rounds to zero, and the minus sign has to go with it: 0,00 and
        // not -0,00.
        QTest::newRow("rounding residue below zero") << "GetCashSum" << QVariant(-1e-12) << "ru_RU"
                                                     << "Сумма наличных в кассе = 0,00 р.";
        // Sums are rounded, not cut off: 99.999 is shown as 100,00.
        QTest::newRow("with discounts") << "GetSalesSumWithNDEC" << QVariant(99.999) << "ru_RU"
                                        << "Текущая ИС = 100,00 р.";
        QTest::newRow("without discounts") << "GetSalesSumWithoutNDEC" << QVariant(7.0) << "ru_RU"
                                           << "Сумма продаж без учета скидок/надбавок, налогов и возвратов = 7,00 р.";
        // The remaining rows hold whole numbers, shown without decimals, grouping or a currency
        // sign.
        QTest::newRow("factory number") << "GetKKMNum" << QVariant(1234567) << "ru_RU"
                                        << "Заводской номер ККМ = 1234567";
        QTest::newRow("control tape") << "GetKLNum" << QVariant(12) << "ru_RU"
                                      << "Номер текущей контрольной ленты = 12";
        QTest::newRow("removals") << "GetRemovedQty" << QVariant(3) << "ru_RU"
                                  << "Количество снятий выручки за смену = 3";
        QTest::newRow("next purchase") << "GetSaleNum" << QVariant(10001) << "ru_RU"
                                       << "Номер следующей покупки в контрольной памяти оплат = 10001";
    }
    void counters()
    {
        QFETCH(QString, function);
        QFETCH(QVariant, value);
        QFETCH(QString, locale);
        QFETCH(QString, message);
        // The form already exists at this point, so it must look up the locale when it formats a
        // sum, not when it is built.
        QLocale::setDefault(QLocale(locale));
        // The 1 is the returned status, and the list holds what the function writes to its output
        // parameter.
        fx->library.will(function, 1, {value});
        fx->dialogs.answerMessage(QMessageBox::Ok);
        // Each button is named after its library function, which lets one test body serve all the
        // rows.
        fx->click(function + "Button");
        QCOMPARE(fx->library.log(), QStringList{function});
        QCOMPARE(fx->messages(), QStringList{message});
        QVERIFY(isPlain(fx->dialogs.prompts().first()));

        // A failure shows the library's text instead.
        fx->library.will(function, 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Нет соединения с ККМ."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(function + "Button");
        QCOMPARE(fx->messages().last(), QStringLiteral("Нет соединения с ККМ."));
    }

    void firmwareVersion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("shown");
        // The version is given in tenths: 125 is shown as 12,5. A zero after the comma is dropped,
        // so 10 becomes 1.
        QTest::newRow("125") << 125 << "12,5";
        QTest::newRow("12") << 12 << "1,2";
        QTest::newRow("10") << 10 << "1";
        QTest::newRow("0") << 0 << "0";
    }
    void firmwareVersion()
    {
        QFETCH(int, version);
        QFETCH(QString, shown);
        // Here the return value is the version itself and not a status. A 0 is therefore shown as
        // a version, with no call to GetErrorMsg.
        fx->library.will("GetKKMVers", version);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("GetKKMVersButton");
        QCOMPARE(fx->messages(), QStringList{"Версия ПО ККМ = " + shown});
        QCOMPARE(fx->library.log(), QStringList{"GetKKMVers"});
    }

    void perSection_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("sales sum") << "GetSalesSumOnSection" << QVariant(10.0)
                                   << "Сумма продаж по отделу №5 = 10,00 р.";
        QTest::newRow("returns sum") << "GetReturnedSumOnSection" << QVariant(2.25)
                                     << "Сумма возвратов по отделу №5 = 2,25 р.";
        QTest::newRow("sale count") << "GetSaleCountOnSection" << QVariant(4) << "Количество продаж по отделу №5 = 4";
    }
    void perSection()
    {
        QFETCH(QString, function);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        answerNumber(*fx, "Укажите номер отдела", 5);
        fx->library.will(function, 1, {value});
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click(function + "Button");
        // The log shows the section as an input argument, while the value that comes back appears
        // only in the message. The section number 5 must turn up in both.
        QCOMPARE(fx->library.log(), QStringList{function + "(5)"});
        QCOMPARE(fx->messages(), QStringList{message});
    }

    void numberIsOfferedAgainNextTime()
    {
        answerNumber(*fx, "Укажите номер отдела", 5);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("GetSalesSumOnSectionButton");
        fx->whenModal("NumEditForm", [](QDialog *dialog) {
            QCOMPARE(testsupport::findControl<QLabel>(dialog, "InfoLabel")->text(),
                     QStringLiteral("Укажите число строк прогона"));
            // The number dialog keeps its last value from one function to the next: the 5 entered
            // as a section is offered as a count of feed lines.
            QCOMPARE(testsupport::findControl<QSpinBox>(dialog, "SpinEdit")->value(), 5);
            QTest::mouseClick(testsupport::findControl<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("FeedButton");
        QCOMPARE(fx->library.log(), QStringList({"GetSalesSumOnSection(5)", "Feed(5)"}));
        // The one message is the section sum; a feed that succeeds shows nothing.
        QCOMPARE(fx->messages().size(), 1);
    }

    void escapeDoesNotCancelTheNumber()
    {
        fx->whenModal("NumEditForm", [](QDialog *dialog) {
            auto *spin = testsupport::findControl<QSpinBox>(dialog, "SpinEdit");
            spin->setValue(7);
            // Esc must neither close the dialog nor undo the 7, because the caller goes on with a
            // number in any case. Only the OK button ends the dialog here.
            QTest::keyClick(spin, Qt::Key_Escape);
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(testsupport::findControl<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        fx->click("FeedButton");
        QCOMPARE(fx->library.log(), QStringList{"Feed(7)"});
    }

    void readSaleFromControlTape_data()
    {
        QTest::addColumn<int>("paymentType");
        QTest::addColumn<QString>("message");
        // The payment type picks the last word: 0 gives НАЛ and 1 gives БЕЗНАЛ.
        QTest::newRow("cash") << 0
                              << "Отдел №2  Сумма покупки без скидки/надбавки = 100,00 р.  Скидка/Надбавка = -5%  НАЛ";
        QTest::newRow("non-cash")
            << 1 << "Отдел №2  Сумма покупки без скидки/надбавки = 100,00 р.  Скидка/Надбавка = -5%  БЕЗНАЛ";
    }
    void readSaleFromControlTape()
    {
        QFETCH(int, paymentType);
        QFETCH(QString, message);
        answerNumber(*fx, "Укажите номер покупки", 7);
        // The output values come in the order section, payment type, discount percent and sum. The
        // message shows them in another order, with 2 as the section, 100,00 as the sum and -5% as
        // the discount.
        fx->library.will("ReadSaleFromKL", 1, {2, paymentType, -5, 100.0});
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("ReadSaleFromKLButton");
        QCOMPARE(fx->library.log(), QStringList{"ReadSaleFromKL(7)"});
        QCOMPARE(fx->messages(), QStringList{message});
    }

    void lockAndUnlockShowTheOutcomeAlways()
    {
        // Answers queued under one name are used in turn, so the first text belongs to Lock and
        // the second to UnLock. Both calls ask for the text whatever their status was.
        fx->library.will("GetErrorMsg", QStringLiteral("Клавиатура ККМ заблокирована."));
        fx->library.will("GetErrorMsg", QStringLiteral("Нет соединения с ККМ."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("LockButton");
        fx->click("UnLockButton");
        QCOMPARE(fx->library.log(), QStringList({"Lock", "GetErrorMsg", "UnLock", "GetErrorMsg"}));
        QCOMPARE(fx->messages(), QStringList({"Клавиатура ККМ заблокирована.", "Нет соединения с ККМ."}));
    }

    void repeatAndClear()
    {
        fx->click("RepeatCheckButton");
        fx->click("ClearIndicatorButton");
        // No answers are queued for these two clicks: success is silent, and only the later call
        // with status 0 brings up the library's text.
        QVERIFY(fx->messages().isEmpty());
        fx->library.will("RepeatCheck", 0);
        fx->library.will("GetErrorMsg", QStringLiteral("Нет чека для повторной печати."));
        fx->dialogs.answerMessage(QMessageBox::Ok);
        fx->click("RepeatCheckButton");
        QCOMPARE(fx->library.log(), QStringList({"RepeatCheck", "ClearIndicator", "RepeatCheck", "GetErrorMsg"}));
        QCOMPARE(fx->messages(), QStringList{"Нет чека для повторной печати."});
    }

    void barcodeGoesOnAfterFailures_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QStringList>("log");
        // The statuses follow the order of the calls: bar code with 1, feed of 3, bar code with 0,
        // feed of 10. Each 0 adds a GetErrorMsg right after its own call, and the remaining steps
        // still run, so four failures give eight log entries.
        QTest::newRow("all succeed") << QList<int>{1, 1, 1, 1}
                                     << QStringList({"PrintBarCode(\"210000307345\", 1)", "Feed(3)",
                                                     "PrintBarCode(\"210000307345\", 0)", "Feed(10)"});
        QTest::newRow("first fails") << QList<int>{0, 1, 1, 1}
                                     << QStringList({"PrintBarCode(\"210000307345\", 1)", "GetErrorMsg", "Feed(3)",
                                                     "PrintBarCode(\"210000307345\", 0)", "Feed(10)"});
        QTest::newRow("all fail") << QList<int>{0, 0, 0, 0}
                                  << QStringList({"PrintBarCode(\"210000307345\", 1)", "GetErrorMsg", "Feed(3)",
                                                  "GetErrorMsg", "PrintBarCode(\"210000307345\", 0)", "GetErrorMsg",
                                                  "Feed(10)", "GetErrorMsg"});
    }
    void barcodeGoesOnAfterFailures()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QStringList, log);
        // Answers are queued by function name, so the first and third statuses go to the two bar
        // codes and the second and fourth to the two feeds.
        fx->library.will("PrintBarCode", statuses.at(0));
        fx->library.will("Feed", statuses.at(1));
        fx->library.will("PrintBarCode", statuses.at(2));
        fx->library.will("Feed", statuses.at(3));
        // Each failure shows its own box and needs its own answer: none for the first row, one for
        // the second, four for the third.
        for (int status : statuses) {
            if (status != 1)
                fx->dialogs.answerMessage(QMessageBox::Ok);
        }
        fx->click("PrintBarCodeButton");
        QCOMPARE(fx->library.log(), log);
        QCOMPARE(int(fx->messages().size()), int(statuses.count(0)));
    }

private:
    // Made anew for each test and each data row, so the number kept by the dialog and the call log
    // start fresh.
    std::unique_ptr<DemoFixture> fx;
};

QTEST_MAIN(ServiceTest)
#include "tst_service.moc"
