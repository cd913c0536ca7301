// The dialogs seam and what goes through it: message texts, the general error
// report, guarded buttons and link labels.

#include "FakeDialogs.h"
#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/LinkLabel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

// A shell that cannot open anything.
class BrokenShell : public testsupport::FakeDialogs
{
public:
    // Throws without recording a prompt, so the error report is the only prompt a test finds
    // afterwards.
    bool openUrl(const QUrl &) override { throw std::runtime_error("Нет программы для открытия ссылки"); }
};

// A window whose handler is one of its members.
class HandlerWindow : public QWidget
{
public:
    // Handed over as a member pointer, so connectGuarded() has to call it on the window it was
    // given.
    void handle() { ++runs; }
    int runs = 0;
};

// A dialog with an edit, a link after it and a default OK button.
struct LinkDialog
{
    explicit LinkDialog(ui::Dialogs &dialogs)
    {
        auto *layout = new QVBoxLayout(&dialog);
        // The edit, the link and the button are created in this order, which is also their default
        // Tab order; linkIsReachedByTab() relies on it.
        edit = new QLineEdit(&dialog);
        link = new QLabel(QStringLiteral("info@example.org"), &dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        // A default button reacts to Enter anywhere in the dialog, so an Enter that the link let
        // through would close it and show up in the tests.
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(edit);
        layout->addWidget(link);
        layout->addWidget(ok);
        // The link keeps a reference to dialogs. The tests declare their dialogs object before the
        // LinkDialog, so it is destroyed after it.
        ui::makeLink(link, dialogs, QUrl(QStringLiteral("mailto:info@example.org")));
    }

    QDialog dialog;
    QLineEdit *edit = nullptr;
    QLabel *link = nullptr;
};

} // namespace

// Tests with FakeDialogs set the answer before the action and inspect prompts() after it. Tests of
// the real message box cannot do that, because message() blocks until the box closes, so they set
// a timer first that inspects and closes the box from inside that call.
class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void guardedReportsWithApplicationTitle();
    void guardedButtonReportsErrors();
    void guardedButtonOfAMember();
    void guardedButtonEndsWithItsParent();
    void messageBoxButtonsAreRussian_data();
    void messageBoxButtonsAreRussian();
    void messageBoxComesAboveAWindowThatStaysOnTop();
    void eachBoxOfARowTakesTheFocus();
    void messageBoxIsAsWideAsItsCaption();
    void messageLineBreaks_data();
    void messageLineBreaks();

    void linkOpensOnActivation_data();
    void linkOpensOnActivation();
    void linkIsReachedByTab();
    void linkErrorGoesToTheErrorReport();
};

void DialogsTest::guardedReportsWithApplicationTitle()
{
    // The display name is state of the whole application and outlives the test, so tests that
    // check a caption set their own.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Тест: Общий драйвер ККМ"));
    testsupport::FakeDialogs dialogs;
    // Given before the call, because the prompt is raised and answered while guarded() is still
    // running.
    dialogs.answerMessage(QMessageBox::Ok);
    bool after = false;
    QVERIFY(!ui::guarded(dialogs, nullptr, [&] {
        throw std::runtime_error("Ошибка вызова");
        after = true;
    }));
    // The exception leaves the handler at the throw; guarded() reports it but does not resume the
    // code after it.
    QVERIFY(!after);
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.text, QStringLiteral("Ошибка вызова"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // A handler that ends normally makes guarded() return true, the opposite of the throwing one
    // above.
    QVERIFY(ui::guarded(dialogs, nullptr, [] {}));
}

void DialogsTest::guardedButtonReportsErrors()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Демонстрация"));
    testsupport::FakeDialogs dialogs;
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Печать"), &window);
    int runs = 0;
    ui::connectGuarded(button, dialogs, &window, [&] {
        // Only the second run throws, so one connection shows both cases: a silent success and
        // then a reported error.
        if (++runs == 2)
            throw std::runtime_error("Нет бумаги");
    });

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(dialogs.prompts().isEmpty());

    // The answer is set only now, because the first click must not prompt at all.
    dialogs.answerMessage(QMessageBox::Ok);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 2);
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Демонстрация"));
    QCOMPARE(prompt.text, QStringLiteral("Нет бумаги"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
}

void DialogsTest::guardedButtonOfAMember()
{
    testsupport::FakeDialogs dialogs;
    HandlerWindow window;
    auto *button = new QPushButton(QStringLiteral("OK"), &window);
    ui::connectGuarded(button, dialogs, &window, &HandlerWindow::handle);
    QTest::mouseClick(button, Qt::LeftButton);
    // A second click shows that the connection survives the first run.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.runs, 2);
}

void DialogsTest::guardedButtonEndsWithItsParent()
{
    testsupport::FakeDialogs dialogs;
    // The button is deliberately not a child of the window: it outlives the window, and only the
    // connection is tied to the window's life.
    QPushButton button(QStringLiteral("OK"));
    int runs = 0;
    auto window = std::make_unique<QWidget>();
    ui::connectGuarded(&button, dialogs, window.get(), [&] { ++runs; });
    // Destroying the window must cut the connection; otherwise the click below would run a handler
    // whose parent is gone.
    window.reset();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 0);
}

// The captions are listed in sorted order, because the test sorts what it finds before comparing.
void DialogsTest::messageBoxButtonsAreRussian_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QStringList>("captions");
    // The expected caption is in Cyrillic letters; a Latin "OK" looks the same but fails the
    // comparison.
    QTest::newRow("OK, in Cyrillic letters") << int(QMessageBox::Ok) << int(QMessageBox::Ok) << QStringList{"ОК"};
    QTest::newRow("yes, no, cancel") << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
                                     << int(QMessageBox::No) << QStringList{"Да", "Нет", "Отмена"};
    QTest::newRow("OK, cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok)
                                << QStringList{"ОК", "Отмена"};
}

void DialogsTest::messageBoxButtonsAreRussian()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QStringList, captions);
    // Whatever the locale: the translation is chosen by the programs, not by
    // the user's languages.
    QLocale::setDefault(QLocale::c());
    QVERIFY(ui::installRussianTranslation(*qApp));
    QStringList shown;
    // The zero timer cannot fire until events are processed, which happens inside message() below,
    // when the box is already the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            shown << button->text().remove(QLatin1Char('&'));
        // Closes the box so that message() returns and the captions can be compared.
        box->reject();
    });
    ui::QtDialogs().message(nullptr, QStringLiteral("Заголовок"), QStringLiteral("Текст"), QMessageBox::Warning,
                            QMessageBox::StandardButtons(buttons), QMessageBox::StandardButton(defaultButton));
    // The order of buttons in a box depends on the platform's style, so it is taken out of the
    // comparison.
    shown.sort();
    QCOMPARE(shown, captions);
}

void DialogsTest::messageBoxComesAboveAWindowThatStaysOnTop()
{
    // A window of the program that stays on top, shown without being modal
    // and holding the focus, as the demo's wait window does.
    QWidget mainWindow;
    mainWindow.show();
    QDialog waitWindow(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint);
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), &waitWindow);
    waitWindow.show();
    waitWindow.activateWindow();
    cancel->setFocus();
    // The wait window must really hold the activation first; otherwise the box would have nothing
    // to take it from and the test would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&waitWindow));

    // Set by the timer's handler, so that a box that never became active fails the test instead of
    // skipping its checks.
    bool checked = false;
    QTimer poll;
    poll.setInterval(5);
    // Activation comes from the window system some time after the box is shown, so the handler
    // looks again every 5 ms instead of once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || QApplication::activeWindow() != box)
            return;
        // Stopped before the checks, so that they and the key press happen once.
        poll.stop();
        checked = true;
        QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(QApplication::focusWidget(), box->defaultButton());
        QVERIFY(!cancel->hasFocus());
        // The keyboard reaches the box, not the window under it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    poll.start();
    // If the box never becomes active, it is closed after five seconds, so the test fails instead
    // of hanging. With poll as the context, this shot is dropped when the test ends sooner.
    QTimer::singleShot(5000, &poll, [&] {
        if (auto *box = QApplication::activeModalWidget())
            box->close();
    });
    const QMessageBox::StandardButton pressed = ui::QtDialogs().message(
        &mainWindow, QStringLiteral("Демонстрация vermo100.dll"), QStringLiteral("Получен запрос от ККМ."),
        QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
    QVERIFY2(checked, "the box never became the active window");
    QCOMPARE(pressed, QMessageBox::Ok);
    // Answering the box must leave the window under it open.
    QVERIFY(waitWindow.isVisible());
}

void DialogsTest::eachBoxOfARowTakesTheFocus()
{
    QWidget mainWindow;
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    int answered = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Focus on the default button is part of the condition here, so Enter is sent only when it
        // will press that button.
        if (!box || !box->isVisible() || QApplication::activeWindow() != box || !box->defaultButton()->hasFocus())
            return;
        // The timer is not stopped, because the same handler has to answer both boxes.
        ++answered;
        // Enter closes the box that has just come up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    poll.start();
    QTimer::singleShot(5000, &poll, [&] {
        if (auto *box = QApplication::activeModalWidget())
            box->close();
    });
    ui::QtDialogs dialogs;
    QCOMPARE(dialogs.message(&mainWindow, QStringLiteral("Zelta_T"), QStringLiteral("Первая ошибка"),
                             QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok),
             QMessageBox::Ok);
    // The second box has other buttons, so a result of Yes shows that Enter reached this box's own
    // default.
    QCOMPARE(dialogs.message(&mainWindow, QStringLiteral("Zelta_T"), QStringLiteral("Вторая ошибка"),
                             QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
             QMessageBox::Yes);
    QCOMPARE(answered, 2);
}

// The text is the single character "1", so it cannot be what makes the box wide; the width has to
// come from the caption.
void DialogsTest::messageBoxIsAsWideAsItsCaption()
{
    const QString caption = QStringLiteral("Демонстрация vermo100.dll");
    int width = 0;
    int captionWidth = 0;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        width = box->width();
        // Measured in the box's own font, as the title bar's font is not available from the
        // widget.
        captionWidth = QFontMetrics(box->font()).horizontalAdvance(caption);
        box->accept();
    });
    ui::QtDialogs().message(nullptr, caption, QStringLiteral("1"), QMessageBox::NoIcon, QMessageBox::Ok,
                            QMessageBox::Ok);
    QVERIFY(captionWidth > 0);
    // Room for the caption and the title bar's buttons beside it.
    QVERIFY2(width > captionWidth + 40, qPrintable(QStringLiteral("%1 / %2").arg(width).arg(captionWidth)));
}

void DialogsTest::messageLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF") << "a\nb"
                        << "a\nb";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    // The pairs must be taken as LF CR from the left: "b", two pairs and "c" give one blank line.
    // Treating each CR and LF apart would double the breaks.
    QTest::newRow("LF CR, blank line between") << "a\n\rb\n\r\n\rc"
                                               << "a\nb\n\nc";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb";
}

void DialogsTest::messageLineBreaks()
{
    QFETCH(QString, text);
    // QTEST compares the result with the "shown" column of the current row.
    QTEST(ui::displayedMessageText(text), "shown");
}

// Inputs travel as names, because one column has to hold both mouse buttons and keys;
// linkOpensOnActivation() maps them back to events, and a name it does not test for is sent as the
// letter A.
void DialogsTest::linkOpensOnActivation_data()
{
    QTest::addColumn<QString>("input"); // a mouse button or a key
    QTest::addColumn<bool>("opens");
    QTest::newRow("left click") << "LeftButton" << true;
    QTest::newRow("right click") << "RightButton" << false;
    QTest::newRow("Space") << "Space" << true;
    QTest::newRow("Return") << "Return" << true;
    QTest::newRow("keypad Enter") << "Enter" << true;
    QTest::newRow("a letter") << "A" << false;
}

void DialogsTest::linkOpensOnActivation()
{
    QFETCH(QString, input);
    QFETCH(bool, opens);
    testsupport::FakeDialogs dialogs;
    LinkDialog window(dialogs);
    window.dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.dialog));
    QCOMPARE(window.link->cursor().shape(), Qt::PointingHandCursor);
    // Rows that must not open the link get no answer and are expected to leave no prompt.
    if (opens)
        dialogs.answerUrl();

    if (input == QLatin1String("LeftButton"))
        QTest::mouseClick(window.link, Qt::LeftButton);
    else if (input == QLatin1String("RightButton"))
        QTest::mouseClick(window.link, Qt::RightButton);
    else if (input == QLatin1String("Space"))
        QTest::keyClick(window.link, Qt::Key_Space);
    else if (input == QLatin1String("Return"))
        QTest::keyClick(window.link, Qt::Key_Return);
    else if (input == QLatin1String("Enter"))
        QTest::keyClick(window.link, Qt::Key_Enter, Qt::KeypadModifier);
    else
        QTest::keyClick(window.link, Qt::Key_A);

    // Exactly one prompt is expected for an activation, so a press and its release must not both
    // open the link.
    QCOMPARE(dialogs.prompts().size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(dialogs.prompts().constFirst().url, QUrl(QStringLiteral("mailto:info@example.org")));
    // The key that opened the link does not also press the default button.
    QVERIFY(window.dialog.isVisible());
}

void DialogsTest::linkIsReachedByTab()
{
    testsupport::FakeDialogs dialogs;
    LinkDialog window(dialogs);
    window.dialog.show();
    // Keyboard focus works only in an active window; being exposed, as in the test above, is not
    // enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    window.edit->setFocus();
    // Focus may arrive only after further events, so the check is retried while events are
    // processed.
    QTRY_VERIFY(window.edit->hasFocus());
    QTest::keyClick(window.edit, Qt::Key_Tab);
    QTRY_VERIFY(window.link->hasFocus());
}

// The exception is thrown inside the label's event filter and must be caught there, since Qt does
// not support exceptions passing through its event dispatch.
void DialogsTest::linkErrorGoesToTheErrorReport()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Программа налогового инспектора"));
    BrokenShell dialogs;
    LinkDialog window(dialogs);
    dialogs.answerMessage(QMessageBox::Ok);
    QTest::mouseClick(window.link, Qt::LeftButton);
    // The failed opening leaves no prompt of its own, so this one is the report, with the
    // application's name as its caption.
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Программа налогового инспектора"));
    QCOMPARE(prompt.text, QStringLiteral("Нет программы для открытия ссылки"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
}

// These tests show real widgets and so need the QApplication that this main creates.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
