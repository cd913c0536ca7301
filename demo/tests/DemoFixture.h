#pragma once

#include "FakeCheckBaseLibrary.h"
#include "FakeDialogs.h"
#include "FixtureSupport.h"
#include "Main.h"
#include "ui/DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// One main window over a scripted library and scripted dialogs, fresh for
// every test function. The log starts empty after the window's creation.
struct DemoFixture
{
    FakeCheckBaseLibrary library;
    testsupport::FakeDialogs dialogs;
    QObject timers;
    std::unique_ptr<TDemoForm> form;

    DemoFixture()
        : form(std::make_unique<TDemoForm>(library, dialogs))
    {
        ui::installDesktopKeys(*qApp);
        form->show();
        library.clearLog();
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return testsupport::findControl<T>(form.get(), name);
    }

    void click(const QString &button) const { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }

    // Runs action on the dialog named name as soon as it is shown modally.
    void whenModal(const QString &name, std::function<void(QDialog *)> action)
    {
        auto *timer = new QTimer(&timers);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, name, action] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!modal || modal->objectName() != name || !modal->isVisible())
                return;
            timer->stop();
            action(modal);
            // A failed check must not leave the test waiting on the dialog.
            if (QTest::currentTestFailed() && modal->isVisible())
                modal->reject();
        });
        timer->start();
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &prompt : dialogs.prompts())
            texts.append(prompt.text);
        return texts;
    }
};

// Types text into widget character by character, as the keyboard would,
// Cyrillic included.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Prompts of the plain kind: no icon, OK, the application title.
inline bool isPlain(const testsupport::FakeDialogs::Prompt &prompt)
{
    return prompt.icon == QMessageBox::NoIcon && prompt.buttons == QMessageBox::Ok
        && prompt.caption == QStringLiteral("Демонстрация vermo100.dll");
}

inline void setUpDemoApplication()
{
    QApplication::setApplicationName(QStringLiteral("Демонстрация vermo100.dll"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// Ends a test function: closes a modal window left open (failing the test),
// drops the fixture and tells whether every scripted library answer was used.
inline bool finishDemoTest(std::unique_ptr<DemoFixture> &fixture)
{
    testsupport::closeLeftoverModal();
    const bool scriptUsed = fixture->library.allUsed();
    fixture.reset();
    return scriptUsed;
}
