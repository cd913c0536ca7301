// The platform's font dialog: Qt's chooser with a colour and a character set
// list, answering with the face that was asked for unless another is picked.

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FontDialog.h"

#include "FixtureSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The first two tests read choice() from a dialog that is never shown. The last one runs the
// dialog modally through QtDialogs and answers it from a timer, because the call blocks until the
// dialog closes.
class FontDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void aFaceThatIsNotInstalledIsKeptUnlessAnotherIsPicked();
    void colourAndCharacterSetList_data();
    void colourAndCharacterSetList();
    void okAndCancel_data();
    void okAndCancel();
};

void FontDialogTest::cleanup()
{
    // Qt Test calls cleanup() after each test function and each data row, failed ones too, so a
    // dialog left open by one row does not disturb the next.
    testsupport::closeLeftoverModal();
}

void FontDialogTest::aFaceThatIsNotInstalledIsKeptUnlessAnotherIsPicked()
{
    // QFont keeps the family name it was asked for even when that face is not installed, which is
    // what lets the dialog hand it back.
    QFont initial(QStringLiteral("MS Sans Serif"), 8);
    initial.setBold(true);
    ui::FontDialog dialog(ui::FontChoice(initial, QColor(), 204));
    const ui::FontChoice unchanged = dialog.choice();
    QCOMPARE(unchanged.font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(unchanged.font.pointSize(), 8);
    QVERIFY(unchanged.font.bold());

    // Only the second half needs an installed face. The check that the initial face is kept has
    // already run by now.
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        QSKIP("DejaVu Sans is not installed");
    // Setting the chooser's font stands in for the user picking a face. From here on choice() has
    // to answer with the picked family and size instead of the initial ones.
    testsupport::findControl<QFontDialog>(&dialog, QStringLiteral("FontChooser"))
        ->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const ui::FontChoice picked = dialog.choice();
    QCOMPARE(picked.font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(picked.font.pointSize(), 12);
}

void FontDialogTest::colourAndCharacterSetList_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("colorShown");
    QTest::addColumn<QString>("charsetShown");
    // An invalid QColor stands for the automatic colour, both in the initial choice and in the
    // answer.
    QTest::newRow("automatic, Cyrillic") << QColor() << 204 << "Авто"
                                         << "Кириллица";
    QTest::newRow("listed colour, Western") << QColor(128, 0, 0) << 0 << "Бордовый"
                                            << "Западноевропейский";
    // Values outside the lists are still shown and kept: the colour by its hex name, here 12, 34
    // and 56 as #123456, and the character set by its number.
    QTest::newRow("other colour, other set") << QColor(0x12, 0x34, 0x56) << 7 << "Другой (#123456)"
                                             << "Набор символов 7";
}

void FontDialogTest::colourAndCharacterSetList()
{
    QFETCH(QColor, color);
    QFETCH(int, charset);
    QFETCH(QString, colorShown);
    QFETCH(QString, charsetShown);
    ui::FontDialog dialog(ui::FontChoice(QFont(QStringLiteral("DejaVu Sans"), 10), color, charset));
    auto *colors = testsupport::findControl<QComboBox>(&dialog, QStringLiteral("ColorCombo"));
    auto *charsets = testsupport::findControl<QComboBox>(&dialog, QStringLiteral("CharsetCombo"));
    QCOMPARE(colors->currentText(), colorShown);
    QCOMPARE(charsets->currentText(), charsetShown);
    // Offered back unchanged.
    QCOMPARE(dialog.choice().color, color);
    QCOMPARE(dialog.choice().charset, charset);

    // findText gives -1 for a caption that is not listed, and index -1 clears the selection, so a
    // missing entry shows up in the comparisons below.
    colors->setCurrentIndex(colors->findText(QStringLiteral("Синий")));
    charsets->setCurrentIndex(charsets->findText(QStringLiteral("Греческий")));
    QCOMPARE(dialog.choice().color, QColor(0, 0, 255));
    QCOMPARE(dialog.choice().charset, 161);
    // The first entry is the automatic colour, which comes back as an invalid QColor.
    colors->setCurrentIndex(0);
    QVERIFY(!dialog.choice().color.isValid());
}

void FontDialogTest::okAndCancel_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accept");
    QTest::newRow("ОК") << "ОК" << true;
    QTest::newRow("Отмена") << "Отмена" << false;
    QTest::newRow("Enter in the chooser") << "Enter" << true;
    QTest::newRow("Esc in the chooser") << "Esc" << false;
}

void FontDialogTest::okAndCancel()
{
    QFETCH(QString, answer);
    QFETCH(bool, accept);
    // The translation has to be installed before the dialog creates its buttons, since their
    // captions are compared in Russian.
    ui::installRussianTranslation(*qApp);
    QString okCaption;
    // Starts as true because the two button rows never reach the key part that sets it.
    bool closedByKey = true;
    // chooseFont blocks in its own event loop, so the answer is queued beforehand and runs once
    // that loop is turning.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<ui::FontDialog *>(QApplication::activeModalWidget());
        // Without the expected dialog okCaption stays empty, and the caption check after the call
        // fails.
        if (!dialog)
            return;
        auto *charsets = testsupport::findControl<QComboBox>(dialog, QStringLiteral("CharsetCombo"));
        // Only the character set is changed, so an accepted answer must carry the new set together
        // with the untouched face.
        charsets->setCurrentIndex(charsets->findText(QStringLiteral("Западноевропейский")));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // The ampersand marks the keyboard shortcut and is not part of the visible caption.
        okCaption = buttons->button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&'));
        if (answer == QStringLiteral("ОК") || answer == QStringLiteral("Отмена")) {
            QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
            return;
        }
        // The key goes to one of the chooser's edits.
        auto *chooser = testsupport::findControl<QFontDialog>(dialog, QStringLiteral("FontChooser"));
        auto *edit = chooser->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, answer == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
        closedByKey = !dialog->isVisible();
        // The chooser is a QDialog itself and would react to Enter and Esc by closing alone,
        // leaving an empty frame. isVisibleTo ignores whether the outer dialog is already hidden.
        QVERIFY(chooser->isVisibleTo(dialog));
        // Ends the modal loop when the key did not, so the test fails on closedByKey instead of
        // hanging.
        if (!closedByKey)
            dialog->done(-1);
    });
    const std::optional<ui::FontChoice> chosen
        = ui::QtDialogs().chooseFont(nullptr, ui::FontChoice(QFont(QStringLiteral("MS Sans Serif"), 8)));
    QCOMPARE(okCaption, QStringLiteral("ОК"));
    QVERIFY(closedByKey);
    QVERIFY(!QApplication::activeModalWidget());
    // A cancelled dialog answers with an empty optional, not with the initial font.
    QCOMPARE(chosen.has_value(), accept);
    if (accept) {
        QCOMPARE(chosen->font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(chosen->charset, 0);
    }
}

QTEST_MAIN(FontDialogTest)
#include "tst_font_dialog.moc"
