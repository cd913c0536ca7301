#pragma once

#include "Clock.h"
#include "FakeAutomationObject.h"
#include "FakeDialogs.h"
#include "FixtureSupport.h"
#include "untMain.h"
#include "untObj.h"

#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class BenchWindows;
class QComboBox;
class QWidget;

// The members of the KKM driver, from the stand-in's own member table.
const std::vector<testsupport::FakeAutomationObject::MemberInfo> &kkmDriverMembers();

// A class registry from a script: each creation hands out the next queued
// strict fake of the KKM driver, or fails when the next entry is a failure.
// The binding keeps the fakes alive, so that a test can read the log of an
// object the program has already dropped. Registrations are recorded and change nothing; they
// go through unless a refusal is queued for them.
class ScriptedBinding : public DriverBinding
{
public:
    ScriptedBinding();
    ~ScriptedBinding() override;

    testsupport::FakeAutomationObject *willCreate();
    void willFail();
    // The next registration fails with reason.
    void willRefuseRegistration(const QString &reason);
    // The fake behind an object this binding created.
    static testsupport::FakeAutomationObject *fakeBehind(automation::AutomationObject &object);

    // "create <ProgID>", "register library <path>", "register exe <path>".
    const QStringList &calls() const { return m_calls; }

    std::unique_ptr<automation::AutomationObject> createObject(const QString &progId) override;
    bool registerServerLibrary(const QString &libraryPath, QString *error) override;
    bool registerServerExe(const QString &executablePath, QString *error) override;

private:
    bool registration(const QString &call, QString *error);

    std::vector<std::unique_ptr<testsupport::FakeAutomationObject>> m_fakes;
    std::deque<testsupport::FakeAutomationObject *> m_queue; // nullptr: a failed creation
    QStringList m_calls;
    std::deque<QString> m_refusals;
};

// Scripted dialogs that also let a test look at the program while a message
// box is up.
class ObservedDialogs : public testsupport::FakeDialogs
{
public:
    // Runs observer whenever a message box comes up, until the returned guard
    // goes, with the test's locals that observer refers to.
    [[nodiscard]] auto whileMessageShown(std::function<void(const QString &text)> observer)
    {
        m_observer = std::move(observer);
        return qScopeGuard([this] { m_observer = nullptr; });
    }

    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;

private:
    std::function<void(const QString &text)> m_observer;
};

// A clock that shows what the test sets.
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return time; }

    QDateTime time{QDate(2026, 3, 14), QTime(9, 26, 53)};
};

// The bench as main() builds it, over a fake driver and scripted dialogs.
class Bench
{
public:
    // The binding fails failedCreations times before it creates driver.
    explicit Bench(int failedCreations = 0);
    ~Bench();

    // Runs start-up; true when the main window is to be shown. The other
    // windows are created unless the user ended the program in a dialog.
    bool start();
    // Starts, shows the main window and waits until it is active.
    bool startShown();

    ObservedDialogs dialogs;
    ScriptedBinding binding;
    FixedClock clock;
    testsupport::FakeAutomationObject *driver = nullptr; // the first object the binding creates
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<BenchWindows> windows; // once started
    // The program builds a window's controls when it first shows; a test
    // that looks into windows it has not shown has them built at start.
    bool controlsBuiltAtStart = true;

    template <typename T>
    T *find(const QString &name) const
    {
        return testsupport::findControl<T>(main.get(), name);
    }
};

// Chooses a list item as the user does.
void choose(QComboBox *box, int index);

// Builds every window's controls, as its first showing does, so that a test
// can look into a window it has not shown.
void buildControls(BenchWindows &windows);

using testsupport::closeLeftoverModal;
using testsupport::whenModalShown;
