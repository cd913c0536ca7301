// The demo over the real check-base library: a check filled in the demo's
// windows comes out on the emulated register's tape when its operator
// presses ФЦ-ВВ.

#include "FakeDialogs.h"
#include "FixtureSupport.h"
#include "Main.h"
#include "Vermo100Library.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Only a visible window counts, so a register window that exists but is hidden gives nullptr. The
// tests use this to check that a refused connection or a closed form leaves no register on screen.
QWidget *registerWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("RegisterWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Sends each character as the text of a key event with no real key code, so Cyrillic can be typed
// as easily as digits. Unlike setText(), this passes through the widget's own key handling. Text
// lands at the cursor, so a field that may be prefilled has to be cleared first.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Acts on the modal dialog named name once it shows.
void whenModal(QObject *owner, const QString &name, std::function<void(QDialog *)> action)
{
    // Polls every 5 ms, because the caller's next click opens the dialog and the action has to run
    // from inside its event loop. The timer belongs to owner and dies with it.
    auto *timer = new QTimer(owner);
    timer->setInterval(5);
    // name and action are captured by value, since whenModal() has returned long before the timer
    // fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name, action] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (modal && modal->objectName() == name && modal->isVisible()) {
            // Stopped before the action, which may process events itself. A timer left running
            // would also catch the next dialog of that name: LineEditForm is opened twice in one
            // test.
            timer->stop();
            action(modal);
        }
    });
    timer->start();
}

} // namespace

// Drives the demo's main form over the real library, with message boxes replaced by FakeDialogs,
// which is given its answers in advance and keeps the prompts. One test has a connection refused,
// the other follows a check from the input dialogs to the tape and the cash sum.
class EndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Демонстрация vermo100.dll"));
        // The Russian locale writes decimals with a comma, as in the typed price 30,00 and the
        // expected cash sum 60,00. The tape is expected to use a point.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }
    void cleanup() { testsupport::closeLeftoverModal(); }

    void pastedSupplierCodeIsJudgedByTheLibrary()
    {
        Vermo100Library library;
        testsupport::FakeDialogs dialogs;
        TDemoForm form(library, dialogs);
        form.show();
        // Digits of another script: let in as pasted, refused by the library.
        auto *code = testsupport::findControl<QLineEdit>(&form, "CodeEdit");
        code->insert(QStringLiteral("١٢٣٤٥"));
        // Shows that all five characters got into the field, so the refusal below is not about an
        // empty or shortened code.
        QCOMPARE(code->text(), QStringLiteral("١٢٣٤٥"));
        // The answer is supplied before the click, since the message is expected to have come and
        // gone by the time the click returns.
        dialogs.answerMessage(QMessageBox::Ok);
        QTest::mouseClick(testsupport::findControl<QPushButton>(&form, "ConnectButton"), Qt::LeftButton);
        QCOMPARE(dialogs.prompts().size(), 1);
        QCOMPARE(dialogs.prompts().first().text, QStringLiteral("Неверный код поставщика: ККМ отказала в соединении."));
        QVERIFY(!registerWindow());
    }

    void checkFilledInTheDemoIsPrintedOnRequest()
    {
        Vermo100Library library;
        testsupport::FakeDialogs dialogs;
        // Owns the polling timers, so they are destroyed with the test's other locals even when a
        // failed check returns early.
        QObject timers;
        TDemoForm form(library, dialogs);
        form.show();
        const auto click = [&](const char *name) {
            QTest::mouseClick(testsupport::findControl<QPushButton>(&form, name), Qt::LeftButton);
        };

        typeText(testsupport::findControl<QLineEdit>(&form, "CodeEdit"), "12345");
        dialogs.answerMessage(QMessageBox::Ok);
        click("ConnectButton");
        QVERIFY(registerWindow());

        whenModal(&timers, "LineEditForm", [](QDialog *dialog) {
            typeText(testsupport::findControl<QLineEdit>(dialog, "Edit"), "Магазин №1");
            dialog->accept();
        });
        click("cbAddTitleLineButton");
        whenModal(&timers, "SaleForm", [](QDialog *dialog) {
            auto *name = testsupport::findControl<QLineEdit>(dialog, "NameEdit");
            // typeText() adds to what is there, so any preset name, price or quantity is cleared
            // before typing.
            name->clear();
            typeText(name, "Хлеб ржаной");
            auto *price = testsupport::findControl<QLineEdit>(dialog, "PriceEdit");
            price->clear();
            // Price 30,00 times quantity 2 gives 60,00, which appears later as =60.00 on the tape
            // and 60,00 in the cash message.
            typeText(price, "30,00");
            auto *quantity = testsupport::findControl<QLineEdit>(dialog, "QtyEdit");
            quantity->clear();
            typeText(quantity, "2");
            testsupport::findControl<QSpinBox>(dialog, "SectionEdit")->setValue(2);
            QTest::mouseClick(testsupport::findControl<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
        });
        click("cbAddSaleButton");
        whenModal(&timers, "LineEditForm", [](QDialog *dialog) {
            typeText(testsupport::findControl<QLineEdit>(dialog, "Edit"), "Спасибо!");
            dialog->accept();
        });
        click("cbAddBottomLineButton");

        // The operator presses ФЦ-ВВ while the wait window is up.
        auto *wait = testsupport::findControl<QDialog>(&form, "WaitForm");
        // The PrintCheckButton click returns only after the wait window is hidden again, so the
        // operator's key has to be pressed by a timer firing during that click.
        auto *press = new QTimer(&timers);
        press->setInterval(20);
        connect(press, &QTimer::timeout, press, [press, wait] {
            if (!wait->isVisible())
                return;
            // Stopped first so that the key is pressed once, even if the wait window stays up for
            // several more ticks.
            press->stop();
            QTest::mouseClick(testsupport::findControl<QPushButton>(registerWindow(), "RequestKeyButton"),
                              Qt::LeftButton);
        });
        press->start();
        QTest::mouseClick(testsupport::findControl<QAbstractButton>(&form, "CloseCheckBox"), Qt::LeftButton);
        dialogs.answerMessage(QMessageBox::Ok);
        click("PrintCheckButton");
        QVERIFY(wait->isHidden());

        // The check is saved off the UI thread; its end comes a moment later.
        const QAbstractItemModel *lines
            = testsupport::findControl<QAbstractItemView>(registerWindow(), "TapeView")->model();
        // Reads the whole model again on each call, one line per row, so that the retrying check
        // below sees rows added meanwhile.
        const auto tape = [lines] {
            QString text;
            for (int row = 0; row < lines->rowCount(); ++row)
                text += lines->index(row, 0).data().toString() + QLatin1Char('\n');
            return text;
        };
        // Waits for the bottom line, typed in last, before the other texts are checked once
        // without retrying.
        QTRY_VERIFY(tape().contains(QStringLiteral("Спасибо!")));
        for (const char *expected :
             {"Магазин №1", "Хлеб ржаной", "30.00 x 2.000", "ОТД2", "ИТОГ", "=60.00", "Спасибо!"})
            QVERIFY2(tape().contains(QString::fromUtf8(expected)), expected);
        // The completion message may come after the tape is filled. It must be counted before the
        // cash request, or the third prompt would not be at index 2.
        QTRY_VERIFY(dialogs.prompts().size() == 2);

        dialogs.answerMessage(QMessageBox::Ok);
        click("GetCashSumButton");
        QCOMPARE(dialogs.prompts().size(), 3);
        QCOMPARE(dialogs.prompts().at(0).text, QStringLiteral("Соединение с ККМ на порту COM1 установлено."));
        QCOMPARE(dialogs.prompts().at(1).text, QStringLiteral("Вывод чека успешно завершен."));
        QCOMPARE(dialogs.prompts().at(2).text, QStringLiteral("Сумма наличных в кассе = 60,00 р."));

        form.close();
        QVERIFY(!registerWindow());
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
