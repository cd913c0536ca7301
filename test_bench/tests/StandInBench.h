#pragma once

#include "BenchFixture.h"
#include "BenchWindows.h"
#include "KkmDriver.h"

#include <QTemporaryDir>

namespace automation {
class CallTrace;
}

#include <memory>

// The bench as main() builds it, over the real KKM driver stand-in and its
// emulated register in a private folder, with scripted dialogs, a fixed
// clock and a way in to the stand-in, as an engineer at the device has.
class StandInBench
{
public:
    // With a trace, every access to the driver is written to it, as the
    // program does when started with --trace.
    explicit StandInBench(automation::CallTrace *trace = nullptr);
    ~StandInBench();

    // Registers the equipment server the driver asks for at start-up; once
    // per test run, from the folder the build put it in.
    static bool registerEquipmentServer();

    // Binds the driver, creates the windows and shows the main window;
    // false when any step did not go as a plain start does.
    bool start();
    // Ends the bench and its stand-in, then starts both again over the same
    // folder, as the next run of the program on that computer does.
    bool restart();

    // Switches the register's mode from the main window, confirming mode 5
    // as the user does, and checks that the driver took it.
    void setMode(int mode);

    kkm::KkmDriver &driver() const;
    // The folder of the stand-in's devices, state and paper tapes.
    QString folder() const { return m_folder.path(); }

    ObservedDialogs dialogs;
    FixedClock clock;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<BenchWindows> windows;

private:
    class Binding;

    QTemporaryDir m_folder;
    std::unique_ptr<Binding> m_binding;
};

// The result panel after a command that went well.
inline const QString NoErrors = QStringLiteral("(0) Ошибок нет");

// Clicks the push button called name under root, as the user does.
void click(QWidget *root, const QString &name);
// The text of the line edit called name under root.
QString text(QWidget *root, const QString &name);
// Puts text over an edit's content and leaves it for the control leaveTo,
// as the user does; an edit on a page of "pages" is brought to front first.
void typeAndLeave(QWidget *root, const QString &name, const QString &text, const QString &leaveTo);
