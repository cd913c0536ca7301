#pragma once

#include "BenchFixture.h"
#include "BenchWindows.h"
#include "KkmDriver.h"

#include <QTemporaryDir>

#include <memory>

// The bench as main() builds it, over the real KKM driver stand-in and its
// emulated register in a private folder, with scripted dialogs, a fixed
// clock and a way in to the stand-in, as an engineer at the device has.
class StandInBench
{
public:
    StandInBench();
    ~StandInBench();

    // Registers the equipment server the driver asks for at start-up; once
    // per test run, from the folder the build put it in.
    static bool registerEquipmentServer();

    // Binds the driver, creates the windows and shows the main window;
    // false when any step did not go as a plain start does.
    bool start();
    // Closes the bench as leaving the program does and starts it again over
    // the same folder.
    bool restart();

    kkm::KkmDriver &driver() const;

    ObservedDialogs dialogs;
    FixedClock clock;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<BenchWindows> windows;

private:
    class Binding;

    QTemporaryDir m_folder;
    std::unique_ptr<Binding> m_binding;
};
