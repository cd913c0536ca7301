// Sells the given number of one-line checks on the register whose state
// file is given, each check one transaction that holds the device, and
// prints the number of every check it closed.
#include "CashRegister.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    device::CashRegister reg(QString::fromLocal8Bit(argv[1]), {});
    if (!reg.load().ok())
        return 1;
    reg.hold();
    const bool ready = reg.setMode(1, QStringLiteral("30")).ok();
    reg.release();
    if (!ready)
        return 1;
    const int sales = QString::fromLocal8Bit(argv[2]).toInt();
    for (int i = 0; i < sales; ++i) {
        reg.beginGroup();
        if (!reg.registration({1, 1, 1, 0, {}}).ok() || !reg.closeCheck(0, false).ok()) {
            reg.rollbackGroup();
            return 1;
        }
        // Read before the group lets go of the device: after it, another
        // process's check may already be the last.
        const int number = reg.checkNumber();
        if (!reg.commitGroup().ok())
            return 1;
        std::printf("%d\n", number);
        std::fflush(stdout);
    }
    return 0;
}
