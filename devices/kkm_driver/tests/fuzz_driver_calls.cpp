// The KKM driver driven as a program would, with state: the input is a run
// of steps, each a byte choosing a member and a byte choosing its value.
// After each step: no crash, a ResultCode of 0 or a negative one with its
// description, a drawer that holds a finite sum not below zero, and a
// failed call that leaves the drawer as it was; at the end the driver,
// started again over the same folder, reads back the drawer the last
// confirmed call left.

#include "FakeDriverDialogs.h"
#include "FuzzFolder.h"
#include "KkmDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<kkm::KkmDriver> startDriver(const QString &folder)
{
    auto dialogs = std::make_unique<FakeDriverDialogs>();
    return std::make_unique<kkm::KkmDriver>(folder, std::move(dialogs));
}

// The drawer as GetSumm reads it, or nothing when the call fails.
std::optional<double> drawer(automation::AutomationObject &kkm)
{
    if (kkm.call(QStringLiteral("GetSumm")).toInt() != 0)
        return std::nullopt;
    return kkm.property(QStringLiteral("Summ")).toDouble();
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

const char *const kCommands[]
    = {"SetMode",      "Registration", "Return",    "Annulate",   "Storno",    "CloseCheck", "CancelCheck",
       "CashIncome",   "CashOutcome",  "Report",    "OpenDrawer", "SubResult", "Discount",   "Charge",
       "ResetSummary", "BeginReport",  "GetRecord", "EndReport",  "GetStatus", "Beep"};
const char *const kPasswords[] = {"30", "1", "29", "0", "", "99999999"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static const FuzzFolder made(QStringLiteral("kkm-calls"));
    QDir(made.path).removeRecursively();
    QDir().mkpath(made.path);

    std::unique_ptr<kkm::KkmDriver> kkm = startDriver(made.path);
    std::optional<double> lastCash = drawer(*kkm);
    // A test run's drawer is a copy that is never stored: a restart reads
    // back the drawer as it was outside test runs.
    bool testMode = false;
    std::optional<double> storedCash = lastCash;
    for (std::size_t at = 0; at + 2 <= size && at < 400; at += 2) {
        const int choice = data[at] % 32;
        const int value = data[at + 1];
        try {
            if (choice < 20) {
                const int code = kkm->call(QString::fromLatin1(kCommands[choice])).toInt();
                check(code <= 0);
                check(code == kkm->property(QStringLiteral("ResultCode")).toInt());
                if (code != 0)
                    check(!kkm->property(QStringLiteral("ResultDescription")).toString().isEmpty());
                const std::optional<double> cash = drawer(*kkm);
                if (cash) {
                    check(std::isfinite(*cash) && *cash >= 0);
                    // A refused command takes nothing in or out of the drawer.
                    if (code != 0 && lastCash)
                        check(*cash == *lastCash);
                    lastCash = cash;
                    if (!testMode)
                        storedCash = cash;
                }
            } else {
                switch (choice) {
                case 20: kkm->setProperty(QStringLiteral("Mode"), value % 9); break;
                case 21:
                    kkm->setProperty(QStringLiteral("Password"), QString::fromLatin1(kPasswords[value % 6]));
                    break;
                case 22: kkm->setProperty(QStringLiteral("Price"), value * 1.25); break;
                case 23: kkm->setProperty(QStringLiteral("Quantity"), (value % 20) * 0.5); break;
                case 24: kkm->setProperty(QStringLiteral("Summ"), value * 10.5); break;
                case 25: kkm->setProperty(QStringLiteral("Department"), value % 18); break;
                case 26: kkm->setProperty(QStringLiteral("TypeClose"), value % 5); break;
                case 27: kkm->setProperty(QStringLiteral("ReportType"), value % 20); break;
                case 28: kkm->setProperty(QStringLiteral("Percents"), value - 128.0); break;
                case 29:
                    kkm->setProperty(QStringLiteral("TestMode"), value % 2 == 1);
                    testMode = value % 2 == 1;
                    lastCash.reset();
                    break;
                default:
                    // A restart reads back what the last confirmed call left.
                    kkm = startDriver(made.path);
                    testMode = false;
                    lastCash = drawer(*kkm);
                    if (lastCash && storedCash)
                        check(*lastCash == *storedCash);
                    storedCash = lastCash;
                    break;
                }
            }
        } catch (const automation::AutomationError &) {
            // A value the driver refuses, as a program meets it.
        }
    }
    return 0;
}
