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
    bool openUrl(const QUrl &) override { throw std::runtime_error("Нет программы для открытия ссылки"); }
};

// A window whose handler is one of its members.
class HandlerWindow : public QWidget
{
public:
    void handle() { ++runs; }
    int runs = 0;
};

// A dialog with an edit, a link after it and a default OK button.
struct LinkDialog
{
    explicit LinkDialog(ui::Dialogs &dialogs)
    {
        auto *layout = new QVBoxLayout(&dialog);
        edit = new QLineEdit(&dialog);
        link = new QLabel(QStringLiteral("info@example.org"), &dialog);
        auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        layout->addWidget(edit);
        layout->addWidget(link);
        layout->addWidget(ok);
        ui::makeLink(link, dialogs, QUrl(QStringLiteral("mailto:info@example.org")));
    }

    QDialog dialog;
    QLineEdit *edit = nullptr;
    QLabel *link = nullptr;
};

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void guardedReportsWithApplicationTitle();
    void guardedButtonReportsErrors();
    void guardedButtonOfAMember();
    void guardedButtonEndsWithItsParent();
    void messageBoxButtonsAreRussian();
    void messageLineBreaks_data();
    void messageLineBreaks();

    void linkOpensOnActivation_data();
    void linkOpensOnActivation();
    void linkIsReachedByTab();
    void linkErrorGoesToTheErrorReport();
};

void DialogsTest::guardedReportsWithApplicationTitle()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Тест: Общий драйвер ККМ"));
    testsupport::FakeDialogs dialogs;
    dialogs.answerMessage(QMessageBox::Ok);
    bool after = false;
    QVERIFY(!ui::guarded(dialogs, nullptr, [&] {
        throw std::runtime_error("Ошибка вызова");
        after = true;
    }));
    QVERIFY(!after);
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(prompt.text, QStringLiteral("Ошибка вызова"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
    QCOMPARE(prompt.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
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
        if (++runs == 2)
            throw std::runtime_error("Нет бумаги");
    });

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(dialogs.prompts().isEmpty());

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
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.runs, 2);
}

void DialogsTest::guardedButtonEndsWithItsParent()
{
    testsupport::FakeDialogs dialogs;
    QPushButton button(QStringLiteral("OK"));
    int runs = 0;
    auto window = std::make_unique<QWidget>();
    ui::connectGuarded(&button, dialogs, window.get(), [&] { ++runs; });
    window.reset();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(runs, 0);
}

void DialogsTest::messageBoxButtonsAreRussian()
{
    QVERIFY(ui::installRussianTranslation(*qApp));
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton *button : box->buttons())
            captions << button->text().remove(QLatin1Char('&'));
        box->reject();
    });
    ui::QtDialogs().message(nullptr, QStringLiteral("Заголовок"), QStringLiteral("Текст"), QMessageBox::Warning,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
}

void DialogsTest::messageLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("LF") << "a\nb"
                        << "a\nb";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\nb";
    QTest::newRow("LF CR, blank line between") << "a\n\rb\n\r\n\rc"
                                               << "a\nb\n\nc";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb";
}

void DialogsTest::messageLineBreaks()
{
    QFETCH(QString, text);
    QTEST(ui::displayedMessageText(text), "shown");
}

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
    QVERIFY(QTest::qWaitForWindowActive(&window.dialog));
    window.edit->setFocus();
    QTRY_VERIFY(window.edit->hasFocus());
    QTest::keyClick(window.edit, Qt::Key_Tab);
    QTRY_VERIFY(window.link->hasFocus());
}

void DialogsTest::linkErrorGoesToTheErrorReport()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Программа налогового инспектора"));
    BrokenShell dialogs;
    LinkDialog window(dialogs);
    dialogs.answerMessage(QMessageBox::Ok);
    QTest::mouseClick(window.link, Qt::LeftButton);
    QCOMPARE(dialogs.prompts().size(), 1);
    const auto &prompt = dialogs.prompts().constFirst();
    QCOMPARE(prompt.caption, QStringLiteral("Программа налогового инспектора"));
    QCOMPARE(prompt.text, QStringLiteral("Нет программы для открытия ссылки"));
    QCOMPARE(prompt.icon, QMessageBox::Critical);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
