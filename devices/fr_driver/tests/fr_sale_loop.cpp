// Sells through the registrar whose folder is given, a check of one line
// after another, printing the cash after every confirmed check, until it
// is killed.
#include "FrModel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    frdriver::FrModel model(QString::fromLocal8Bit(argv[1]));
    if (model.connect() != frdriver::code::Ok)
        return 1;
    // A kill between the line and the close leaves the check open.
    if (model.mode() == 8 && model.panelCancelCheck() != frdriver::code::Ok)
        return 1;
    frdriver::Payment payment;
    payment.sums[0] = 1;
    for (int check = 0;; ++check) {
        if (model.sale(30, {1, 1, 1, {0, 0, 0, 0}, {}}) != frdriver::code::Ok
            || model.closeCheck(30, payment) != frdriver::code::Ok)
            return 1;
        std::printf("%d\n", check);
        std::fflush(stdout);
    }
}
