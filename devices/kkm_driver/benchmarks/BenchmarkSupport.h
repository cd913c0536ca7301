#pragma once

#include "automation/AutomationObject.h"

#include <QTemporaryDir>

#include <memory>

// Gives a benchmark its own throw-away user folders (so that it registers
// nothing in the user's own class registry) and the KKM driver created by
// ProgID from the Zelta1C.dll next to the benchmark.
class BenchmarkDriver
{
public:
    // Call before the QCoreApplication exists.
    BenchmarkDriver();
    // Call once the QCoreApplication exists; false when the driver cannot be created.
    bool create();
    automation::AutomationObject &object() { return *m_object; }

private:
    QTemporaryDir m_home;
    std::unique_ptr<automation::AutomationObject> m_object;
};

// Fills the driver's control tape with at least records records, in the
// test mode, which keeps everything in memory: each check of one sale leaves
// three records (sale, payment, closing). False, with the reason on
// standard error, when the driver refuses.
bool fillControlTape(automation::AutomationObject &kkm, int records);
