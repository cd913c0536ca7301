// Sells the given number of one-line checks on the register whose state
// file is given, each check one transaction that holds the device, and
// prints the number of every check it closed; what failed goes to the
// error output.
#include "CashRegister.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int failed(const char *step, const device::Outcome &outcome)
{
    std::fprintf(stderr, "%s: error %d %s\n", step, int(outcome.error), qPrintable(outcome.description));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    device::CashRegister reg(QString::fromLocal8Bit(argv[1]));
    if (const device::Outcome loaded = reg.load(); !loaded.ok())
        return failed("load", loaded);
    reg.hold();
    const device::Outcome ready = reg.setMode(device::Mode::Registration, QStringLiteral("30"));
    reg.release();
    if (!ready.ok())
        return failed("mode", ready);
    const int sales = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < sales; ++i) {
        reg.beginGroup();
        device::Outcome sold = reg.registration({1, 1, 1, 0, {}});
        if (sold.ok())
            sold = reg.closeCheck(0, false);
        if (!sold.ok()) {
            reg.rollbackGroup();
            return failed("sale", sold);
        }
        // Read before the group lets go of the device: after it, another
        // process's check may already be the last.
        const int number = reg.checkNumber();
        if (const device::Outcome committed = reg.commitGroup(); !committed.ok())
            return failed("commit", committed);
        std::printf("%d\n", number);
        std::fflush(stdout);
    }
    return 0;
}
