#pragma once

#include "CashRegister.h"

#include "automation/AutomationObject.h"

#include <QTemporaryDir>

#include <memory>

// Gives a benchmark its own throw-away user folders (so that it registers
// nothing in the user's own class registry) and the KKM driver created by
// ProgID from the Zelta1C.dll next to the benchmark.
class BenchmarkDriver
{
public:
    // Call before the QCoreApplication exists. The user folders go in a
    // temporary folder (under $ZELTA_BENCHMARK_FOLDER when set), or in home
    // when given, to start again on what an earlier run left.
    explicit BenchmarkDriver(const QString &home = {});
    QString home() const { return m_homePath; }
    // Call once the QCoreApplication exists; false when the driver cannot be created.
    bool create();
    automation::AutomationObject &object() { return *m_object; }
    // Drops the driver, which closes its devices, as at the end of a process.
    void release() { m_object.reset(); }

private:
    QTemporaryDir m_home;
    QString m_homePath;
    std::unique_ptr<automation::AutomationObject> m_object;
};

// Fills the driver's control tape with at least records records, in the
// test mode, which keeps everything in memory: each check of one sale leaves
// three records (sale, payment, closing). False, with the reason on
// standard error, when the driver refuses.
bool fillControlTape(automation::AutomationObject &kkm, int records);

// Fills the register whose state file is given with at least records
// control tape records and closedShifts closed shifts, stored as a
// cashier's confirmed sales would be, a thousand checks a transaction so
// that a million records take seconds, not an hour. A Z report closes each
// shift; the sales are spread over the shifts. A fresh register starts with
// rules. False, with the reason on standard error, when the register
// refuses.
bool fillStoredRegister(const QString &stateFile, int records, int closedShifts = 0,
                        const device::CashRegister::Rules &rules = {});

// Where the KKM driver keeps the database of its first logical device under
// the user folders BenchmarkDriver set.
QString kkmFirstDeviceStateFile();

// A memory figure of this process from /proc/self/status, in kilobytes:
// field "VmRSS:" (resident now) or "VmHWM:" (resident at its peak); 0 when
// it cannot be read.
qint64 processKilobytes(const char *field);
