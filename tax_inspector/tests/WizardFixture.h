#pragma once

#include "FakeAutomationObject.h"
#include "FakeDialogs.h"
#include "FixtureSupport.h"
#include "Settings.h"
#include "Unit1.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace automation {
class CallTrace;
}

// The members of the FR driver, from the stand-in's own member table.
const std::vector<testsupport::FakeAutomationObject::MemberInfo> &frDriverMembers();

// The wizard over a scripted registrar, a strict fake of the FR driver,
// that answers every command with ResultCode 0 unless a test makes a
// command fail.
class Wizard
{
public:
    static NalvisSettings factorySettings();

    explicit Wizard(const NalvisSettings &settings = factorySettings());
    ~Wizard();

    // Before open(): how the registrar answers.
    QHash<QString, int> failures;                                                     // method -> ResultCode
    QHash<QString, std::function<void(testsupport::FakeAutomationObject &)>> effects; // method -> extra action
    int creationFailures = 0;                                                         // factory throws this many times
    automation::CallTrace *trace = nullptr; // where the driver's accesses are traced, if anywhere

    void open();

    testsupport::FakeDialogs dialogs;
    testsupport::FakeAutomationObject *fr = nullptr;
    std::unique_ptr<TfrmMain> window;

    template <typename T>
    T *find(const QString &name) const
    {
        return testsupport::findControl<T>(window.get(), name);
    }
    QLineEdit *edit(const QString &name) const { return find<QLineEdit>(name); }
    QRadioButton *radio(const QString &name) const { return find<QRadioButton>(name); }
    QString text(const QString &name) const;
    QString page() const;
    void click(const QString &button);
    void next() { click(QStringLiteral("Button12")); }
    void back() { click(QStringLiteral("Button11")); }
    // Types into an input as the user would, through its key filter.
    void type(const QString &editName, const QString &keys, bool clearFirst = true);

    // Walks the wizard along the ordinary way to a page: the state page
    // queried, the fiscalization page filled in. serialMissing makes the
    // login offer only the serial number mode.
    void walkTo(const QString &target, bool serialMissing = false);
    // Walks to the mode page with a mode selected (RadioButton6 by a sale).
    void walkToMode(const QString &radioButton);

    // The commands called since the log was last cleared.
    QStringList calls() const;
    // Writes and calls since the log was last cleared.
    QStringList writesAndCalls() const;
    // The one message box shown since the last call, answered with OK.
    void expectMessage() { dialogs.answerMessage(QMessageBox::Ok); }
    const testsupport::FakeDialogs::Prompt &lastPrompt() const { return dialogs.prompts().constLast(); }

private:
    std::unique_ptr<automation::AutomationObject> createDevice();

    NalvisSettings m_settings;
};
