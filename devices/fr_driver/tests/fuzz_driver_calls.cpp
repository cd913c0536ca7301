// The FR driver driven as the wizard would, with state: the input is a run
// of steps, each a byte choosing a member and a byte choosing its value.
// After each call: no crash, a ResultCode among the registrar's codes with
// its description, the shift number within the registrar's range; a restart
// over the same folder reads back the shift the last call left.

#include "FrDriver.h"
#include "FrModel.h"
#include "FuzzFolder.h"

#include <QApplication>
#include <QDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<frdriver::FrDriver> startDriver(const QString &folder)
{
    return std::make_unique<frdriver::FrDriver>(
        std::make_unique<frdriver::FrModel>(folder), [](frdriver::FrModel &) { return false; }, [](const QString &) {});
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The shift as GetECRStatus reads it, or -1 when the call fails.
int shift(automation::AutomationObject &fr)
{
    if (fr.call(QStringLiteral("GetECRStatus")).toInt() != 0)
        return -1;
    return fr.property(QStringLiteral("SessionNumber")).toInt();
}

const char *const kMethods[] = {"Connect",
                                "Disconnect",
                                "Beep",
                                "GetECRStatus",
                                "SetSerialNumber",
                                "Fiscalization",
                                "GetRangeDatesAndSessions",
                                "FiscalReportForDatesRange",
                                "FiscalReportForSessionRange",
                                "InterruptFullReport",
                                "SetDate",
                                "ConfirmDate",
                                "SetTime",
                                "Sale",
                                "CloseCheck",
                                "PrintReportWithCleaning",
                                "ContinuePrint",
                                "GetDeviceMetrics"};
constexpr int kMethodCount = int(std::size(kMethods));

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static const FuzzFolder made(QStringLiteral("fr-calls"));
    QDir(made.path).removeRecursively();
    QDir().mkpath(made.path);

    std::unique_ptr<frdriver::FrDriver> fr = startDriver(made.path);
    int lastShift = shift(*fr);
    for (std::size_t at = 0; at + 2 <= size && at < 400; at += 2) {
        const int choice = data[at] % 32;
        const int value = data[at + 1];
        try {
            if (choice < kMethodCount) {
                const int code = fr->call(QString::fromLatin1(kMethods[choice])).toInt();
                // The registrar's own codes, -1 for no connection.
                check(code >= -1 && code <= 255);
                check(code == fr->property(QStringLiteral("ResultCode")).toInt());
                if (code != 0)
                    check(!fr->property(QStringLiteral("ResultCodeDescription")).toString().isEmpty());
                if (const int now = shift(*fr); now >= 0) {
                    check(now <= 9999);
                    lastShift = now;
                }
                continue;
            }
            switch (choice) {
            case 18: fr->setProperty(QStringLiteral("Password"), value % 4 == 0 ? 30 : value); break;
            case 19: fr->setProperty(QStringLiteral("Price"), value * 1.25); break;
            case 20: fr->setProperty(QStringLiteral("Quantity"), (value % 20) * 0.5); break;
            case 21: fr->setProperty(QStringLiteral("Department"), value % 18); break;
            case 22: fr->setProperty(QStringLiteral("Summ1"), value * 10.5); break;
            case 23: fr->setProperty(QStringLiteral("ReportType"), value % 3); break;
            case 24: fr->setProperty(QStringLiteral("FirstSessionNumber"), value % 12); break;
            case 25: fr->setProperty(QStringLiteral("LastSessionNumber"), value % 12); break;
            case 26: fr->setProperty(QStringLiteral("SerialNumber"), QString::number(value * 1013)); break;
            case 27: fr->setProperty(QStringLiteral("OperatorNumber"), value % 32); break;
            default: {
                // A restart reads back what the last call left.
                fr = startDriver(made.path);
                const int again = shift(*fr);
                if (again >= 0 && lastShift >= 0)
                    check(again == lastShift);
                break;
            }
            }
        } catch (const automation::AutomationError &) {
            // A value the driver refuses, as the wizard meets it.
        }
    }
    return 0;
}
