// Runs one call of the FR failed-save test on the registrar whose folder is
// given, after the file system stops taking its writes: the test fills the
// disk of a small file system it mounted, or this process may grow no file
// (RLIMIT_FSIZE, as a full disk does without mount rights), or it runs as a
// user who may not write the folder. It prints the registrar as it was
// before the call, the outcome, and the registrar after it, a "key=value"
// line each.
#include "FrModel.h"
#include "FrStateLine.h"
#include "WriteLimit.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>

using namespace frdriver;

namespace {

constexpr qint32 SystemAdministrator = 30;
constexpr qint32 Cashier = 1;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString call = QString::fromLatin1(argv[2]);
    const QByteArray limit = argv[3];
    FrModel model(folder);
    if (const int connected = model.connect(); connected != code::Ok) {
        std::printf("connect=%d\n", connected);
        return 3;
    }
    std::printf("before=%s\n", qPrintable(frStateLine(model)));
    std::fflush(stdout);
    if (!applyWriteLimit(limit, folder))
        return 4;
    const std::map<QString, std::function<int()>> calls{
        {QStringLiteral("sale"),
         [&] {
             return model.sale(Cashier, {2, 3, 1, {0, 0, 0, 0}, QStringLiteral("СОЛЬ")});
         }},
        {QStringLiteral("close check"),
         [&] {
             Payment payment;
             payment.sums[0] = 5;
             return model.closeCheck(Cashier, payment);
         }},
        {QStringLiteral("daily report"), [&] { return model.dailyReportWithCleaning(SystemAdministrator); }},
        {QStringLiteral("settings"),
         [&] {
             // Switched off on another port, with a paper break to come.
             DeviceSettings settings = model.settings();
             settings.enabled = false;
             settings.portNumber = 9;
             settings.paperBreakOnNextDocument = true;
             return model.applySettings(settings);
         }},
        {QStringLiteral("factory reset"),
         [&] {
             QString kept;
             return model.panelFactoryReset(&kept);
         }},
    };
    const auto found = calls.find(call);
    if (found == calls.end())
        return 2;
    const int result = found->second();
    std::printf("code=%d\ntext=%s\n", result, qPrintable(model.resultDescription(result)));
    std::printf("after=%s\n", qPrintable(frStateLine(model)));
    // Still switched on and connected as before.
    std::printf("beep=%d\n", model.beep());
    return 0;
}
