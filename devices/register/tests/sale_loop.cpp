// Sells in a loop on the register whose state file is given, printing the
// cash after every confirmed sale, until it is killed.
#include "CashRegister.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    device::CashRegister reg(QString::fromLocal8Bit(argv[1]));
    if (!reg.load().ok())
        return 1;
    // A kill between the line and the close leaves the check open.
    if (reg.checkState() != device::CheckKind::None && !reg.cancelCheck().ok())
        return 1;
    if (!reg.setMode(device::Mode::Registration, QStringLiteral("30")).ok())
        return 1;
    for (;;) {
        if (!reg.registration({1, 1, 1, 0, {}}).ok() || !reg.closeCheck(0, false).ok())
            return 1;
        std::printf("%.0f\n", reg.cash());
        std::fflush(stdout);
    }
}
