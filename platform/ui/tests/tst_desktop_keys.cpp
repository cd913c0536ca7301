// Enter on the focused button and Esc on a dialog's cancel button, as on
// the users' desktop.

#include "ui/DesktopKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// Each test builds a Window of its own, waits until it is active and the wanted widget has the
// focus, sends one key and counts clicks through signal spies. The key handling is set up once for
// the whole application, so it is in place for all the tests.
class DesktopKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void enterInEditPressesOnlyTheDefault();
    void escapePressesEnabledCancelOnly_data();
    void escapePressesEnabledCancelOnly();
};

namespace {

// A window with an edit, a command button and a close button.
struct Window
{
    // Takes ownership of top. The edit and the buttons are its children and are deleted with it,
    // so the raw pointers are valid only as long as the window is.
    explicit Window(QWidget *top)
        : window(top)
        , edit(new QLineEdit(top))
        , command(new QPushButton(QStringLiteral("Запрос"), top))
        , close(new QPushButton(QStringLiteral("Закрыть"), top))
    {
        auto *layout = new QVBoxLayout(top);
        layout->addWidget(edit);
        layout->addWidget(command);
        layout->addWidget(close);
        // Push buttons in a QDialog are auto-default from the start, and Enter would then press
        // one through the dialog itself. With that off, only the installed handling or an explicit
        // default can press them.
        for (QPushButton *button : {command, close})
            button->setAutoDefault(false);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit *edit;
    QPushButton *command;
    QPushButton *close;
};

} // namespace

void DesktopKeysTest::initTestCase()
{
    ui::installDesktopKeys(*qApp);
    ui::installDesktopKeys(*qApp); // once is enough: no button is pressed twice
}

void DesktopKeysTest::enterPressesFocusedButton_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("main window, Return") << false << Qt::Key_Return << Qt::KeyboardModifiers();
    // A real keypad Enter arrives with KeypadModifier set, so the handling must not insist on
    // empty modifiers.
    QTest::newRow("main window, keypad Enter") << false << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
    QTest::newRow("dialog with a default button") << true << Qt::Key_Return << Qt::KeyboardModifiers();
}

void DesktopKeysTest::enterPressesFocusedButton()
{
    QFETCH(bool, dialog);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Window w(dialog ? new QDialog : new QWidget);
    // The other button is the default on purpose: if Enter went to the default instead of the
    // focused button, closes would be 1 and commands 0.
    w.close->setDefault(true);
    QSignalSpy commands(w.command, &QPushButton::clicked);
    QSignalSpy closes(w.close, &QPushButton::clicked);
    w.window->show();
    // A widget gets the keyboard focus only in an active window. Without this wait focusWidget()
    // below could be null.
    QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
    w.command->setFocus();
    QTRY_VERIFY(w.command->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCOMPARE(commands.count(), 1);
    QCOMPARE(closes.count(), 0);
    QVERIFY(w.window->isVisible());

    w.command->setEnabled(false); // a disabled button is not pressed
    // Sent to the window itself this time. The spy keeps counting from the first press, so 1 means
    // that nothing was added.
    QTest::keyClick(w.window.get(), key, modifiers);
    QCOMPARE(commands.count(), 1);
}

void DesktopKeysTest::enterInEditPressesOnlyTheDefault()
{
    // A new Window on each pass starts the spies from zero. With a default the edit's Enter gives
    // one click on close, without one it gives none.
    for (const bool withDefault : {true, false}) {
        Window w(new QDialog);
        w.close->setDefault(withDefault);
        QSignalSpy commands(w.command, &QPushButton::clicked);
        QSignalSpy closes(w.close, &QPushButton::clicked);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.edit->setFocus();
        QTRY_VERIFY(w.edit->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(commands.count(), 0);
        QCOMPARE(closes.count(), withDefault ? 1 : 0);
    }
}

void DesktopKeysTest::escapePressesEnabledCancelOnly_data()
{
    QTest::addColumn<bool>("hasCancel");
    QTest::addColumn<bool>("cancelEnabled");
    QTest::addColumn<bool>("focusOnEdit");
    QTest::addColumn<int>("cancels");
    QTest::newRow("cancel button, focus on a button") << true << true << false << 1;
    QTest::newRow("cancel button, focus on an edit") << true << true << true << 1;
    QTest::newRow("cancel button disabled (window locked)") << true << false << true << 0;
    // The close button is enabled but not registered. QDialog alone would reject on Esc, yet here
    // the dialog has to stay open.
    QTest::newRow("no cancel button") << false << true << true << 0;
}

void DesktopKeysTest::escapePressesEnabledCancelOnly()
{
    QFETCH(bool, hasCancel);
    QFETCH(bool, cancelEnabled);
    QFETCH(bool, focusOnEdit);
    QFETCH(int, cancels);
    Window w(new QDialog);
    auto *dialog = static_cast<QDialog *>(w.window.get());
    // If this first registration survived the next call, Esc would press command and the last
    // comparison would see 1 instead of 0.
    ui::setCancelButton(dialog, w.command); // replaced below
    ui::setCancelButton(dialog, hasCancel ? w.close : nullptr);
    // Close rejects the dialog only through its click, so equal counts of clicks and rejections
    // show that Esc went through the button.
    connect(w.close, &QPushButton::clicked, dialog, &QDialog::reject);
    QSignalSpy commands(w.command, &QPushButton::clicked);
    QSignalSpy closes(w.close, &QPushButton::clicked);
    QSignalSpy rejected(dialog, &QDialog::rejected);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QWidget *focus = focusOnEdit ? static_cast<QWidget *>(w.edit) : w.command;
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
    // Done after the focus is settled. In the row with a disabled button the focus is on the edit,
    // so it stays there.
    w.close->setEnabled(cancelEnabled);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(closes.count(), cancels);
    QCOMPARE(rejected.count(), cancels);
    QCOMPARE(dialog->isVisible(), cancels == 0);
    QCOMPARE(commands.count(), 0);
}

QTEST_MAIN(DesktopKeysTest)
#include "tst_desktop_keys.moc"
