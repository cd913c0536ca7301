// Enter and Esc in the demo's dialogs: their Parts name no default and no
// cancel button, so only a focused button takes Enter and Esc does nothing.

#include "DemoFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

// Each row of keys_data() runs keys() against a fresh fixture. The row's button opens a modal
// dialog, one key goes to the named control, and whether the dialog is still visible afterwards is
// compared with the expected answer.
class DialogKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setUpDemoApplication();
        fx = std::make_unique<DemoFixture>();
    }
    void cleanup()
    {
        // Runs while the fixture still exists, so a dialog left open by a failed row is dealt with
        // before the objects behind it are destroyed.
        testsupport::closeLeftoverModal();
        fx.reset();
    }

    void keys_data();
    void keys();

private:
    std::unique_ptr<DemoFixture> fx;
};

void DialogKeysTest::keys_data()
{
    // The columns are filled by position and fetched by name and type, so this order must match
    // the values in each row and the types in keys(). Qt Test stores the string literals as
    // QString.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::Key>("key");
    // True only in the rows that press Enter on a button. Enter or Esc in an input field must
    // leave the dialog open.
    QTest::addColumn<bool>("closes");
    QTest::newRow("line, Esc in the edit") << "cbAddTitleLineButton"
                                           << "LineEditForm"
                                           << "Edit" << Qt::Key_Escape << false;
    QTest::newRow("line, Enter in the edit") << "cbAddTitleLineButton"
                                             << "LineEditForm"
                                             << "Edit" << Qt::Key_Return << false;
    QTest::newRow("line, Enter on Ok") << "cbAddTitleLineButton"
                                       << "LineEditForm"
                                       << "OkButton" << Qt::Key_Return << true;
    QTest::newRow("sale, Esc in the name") << "cbAddSaleButton"
                                           << "SaleForm"
                                           << "NameEdit" << Qt::Key_Escape << false;
    QTest::newRow("sale, Enter in the price") << "cbAddSaleButton"
                                              << "SaleForm"
                                              << "PriceEdit" << Qt::Key_Return << false;
    QTest::newRow("sale, Enter on Cancel") << "cbAddSaleButton"
                                           << "SaleForm"
                                           << "CancelButton" << Qt::Key_Return << true;
    QTest::newRow("check, Esc in the cash") << "CheckParamButton"
                                            << "CheckParamForm"
                                            << "CashEdit" << Qt::Key_Escape << false;
    QTest::newRow("check, Enter in the cash") << "CheckParamButton"
                                              << "CheckParamForm"
                                              << "CashEdit" << Qt::Key_Return << false;
    QTest::newRow("number, Enter in the spin box") << "FeedButton"
                                                   << "NumEditForm"
                                                   << "SpinEdit" << Qt::Key_Return << false;
    QTest::newRow("number, Enter on Далее") << "FeedButton"
                                            << "NumEditForm"
                                            << "OkButton" << Qt::Key_Return << true;
}

void DialogKeysTest::keys()
{
    QFETCH(QString, opener);
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(Qt::Key, key);
    QFETCH(bool, closes);
    bool closed = false;
    // Tells a dialog that stayed open from one that was never examined. Without it, a row
    // expecting false would pass even if the handler had not run.
    bool checked = false;
    // Set up before the click, because the result is checked as soon as click() returns. The
    // handler writes to locals by reference, so it must run before keys() ends.
    fx->whenModal(dialog, [&](QDialog *shown) {
        QWidget *control = testsupport::findControl<QWidget>(shown, focus);
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        // hasFocus() is also true when a focus proxy holds the focus, so the key goes to the
        // widget that really has it.
        QTest::keyClick(QApplication::focusWidget(), key);
        // Must be read before the reject() below, which hides the dialog as well and would make
        // every row look closed.
        closed = !shown->isVisible();
        checked = true;
        if (shown->isVisible())
            shown->reject();
    });
    fx->click(opener);
    QVERIFY(checked);
    QCOMPARE(closed, closes);
    fx->dialogs.reset(); // what the dialog's own OK reports is not looked at here
}

QTEST_MAIN(DialogKeysTest)
#include "tst_dialog_keys.moc"
