/*
 * Sets up what the benchmarks measure: private user folders, a driver object created through the
 * automation factory, and control tapes filled to a given size. The constructor redirects the XDG
 * folders first, and create() then registers the library and makes the object. A tape is filled
 * either through that object's automation members or directly on a device::CashRegister bound to a
 * state file. Memory figures come from the proc file system.
 */
#include "BenchmarkSupport.h"

#include "KkmProgIds.h"

#include "automation/ObjectFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

BenchmarkDriver::BenchmarkDriver(const QString &home)
    : m_home(qEnvironmentVariableIsSet("ZELTA_BENCHMARK_FOLDER")
                 ? qEnvironmentVariable("ZELTA_BENCHMARK_FOLDER") + QStringLiteral("/benchmark-XXXXXX")
                 : QDir::tempPath() + QStringLiteral("/benchmark-XXXXXX"))
    , m_homePath(home.isEmpty() ? m_home.path() : home)
{
    // m_homePath takes its default from m_home, so m_home must stay declared first. A home passed
    // in is outside the QTemporaryDir and therefore outlives this object.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_homePath + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_homePath + QStringLiteral("/data")));
}

bool BenchmarkDriver::create()
{
    QString error;
    const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/Zelta1C.dll");
    if (!automation::registerServerLibrary(library, &error)) {
        QTextStream(stderr) << error << '\n';
        return false;
    }
    m_object = automation::createObject(QString::fromLatin1(kkm::DriverProgId));
    return true;
}

bool fillControlTape(automation::AutomationObject &kkm, int records)
{
    kkm.setProperty(QStringLiteral("TestMode"), true);
    kkm.setProperty(QStringLiteral("Mode"), 1);
    kkm.setProperty(QStringLiteral("Password"), QStringLiteral("30"));
    kkm.call(QStringLiteral("SetMode"));
    kkm.setProperty(QStringLiteral("Price"), 12.5);
    kkm.setProperty(QStringLiteral("Quantity"), 1.0);
    const automation::MemberId registration = kkm.memberId(QStringLiteral("Registration"));
    const automation::MemberId closeCheck = kkm.memberId(QStringLiteral("CloseCheck"));
    // Rounds up to whole checks: 100000 records need 33334 checks, which leave 100002.
    for (int check = 0; check < (records + 2) / 3; ++check) {
        if (kkm.callById(registration).toInt() != 0 || kkm.callById(closeCheck).toInt() != 0) {
            QTextStream(stderr) << "Filling the tape failed: "
                                << kkm.property(QStringLiteral("ResultDescription")).toString() << '\n';
            return false;
        }
    }
    return true;
}

namespace {

bool refused(const char *step, const device::Outcome &outcome)
{
    QTextStream(stderr) << "Filling the register failed (" << step << "): "
                        << "error " << int(outcome.error) << " " << outcome.description << '\n';
    return false;
}

} // namespace

// Each pass of the inner loop is one group, committed whole or rolled back. Groups committed
// before a failure stay in the state file.
bool fillStoredRegister(const QString &stateFile, int records, int closedShifts,
                        const device::CashRegister::Rules &rules)
{
    QDir().mkpath(QFileInfo(stateFile).absolutePath());
    device::CashRegister reg(stateFile);
    reg.setRules(rules);
    if (const device::Outcome loaded = reg.load(); !loaded.ok())
        return refused("load", loaded);
    constexpr int ChecksATransaction = 1000;
    const int checks = (records + 2) / 3;
    // With no closed shifts one pass still runs, and its sales stay in an open shift.
    const int shifts = std::max(1, closedShifts);
    int checksLeft = checks;
    for (int shift = 0; shift < shifts; ++shift) {
        // Dividing what is left by the shifts left loses no remainder: 10 checks over 3 shifts go
        // 3, 3, 4.
        int checksOfShift = checksLeft / (shifts - shift);
        checksLeft -= checksOfShift;
        const bool closing = shift < closedShifts;
        // A closing shift enters even with no checks, so it still gets its Z report; the break on
        // last ends it.
        while (checksOfShift > 0 || closing) {
            reg.beginGroup();
            // Set again for every group, because closing the previous shift left the register in
            // ZReports mode.
            device::Outcome done = reg.setMode(device::Mode::Registration, QStringLiteral("30"));
            const int batch = std::min(checksOfShift, ChecksATransaction);
            for (int check = 0; check < batch && done.ok(); ++check) {
                done = reg.registration({12.5, 1, 1, 0, {}});
                if (done.ok())
                    done = reg.closeCheck(0, false);
            }
            checksOfShift -= batch;
            const bool last = checksOfShift == 0;
            if (done.ok() && closing && last) {
                done = reg.setMode(device::Mode::ZReports, QStringLiteral("30"));
                if (done.ok())
                    done = reg.report(1, {});
            }
            if (!done.ok()) {
                reg.rollbackGroup();
                return refused("sale", done);
            }
            if (const device::Outcome committed = reg.commitGroup(); !committed.ok())
                return refused("commit", committed);
            if (last)
                break;
        }
    }
    return true;
}

// Resolved from XDG_DATA_HOME at the time of the call, so a BenchmarkDriver must have been
// constructed before.
QString kkmFirstDeviceStateFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/ZeltaDevices/kkm/device-1.state");
}

qint64 processKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The field's colon is part of the match. For "VmRSS:   1234 kB" the rest trims to "1234
        // kB", and its first word gives 1234.
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
