// Runs one operation of the failed-save test on the register whose state
// file is given, after the file system stops taking its writes: the test
// fills the disk of a small file system it mounted, or this process may
// grow no file (RLIMIT_FSIZE, as a full disk does without mount rights),
// or it runs as a user who may not write the folder. It prints the
// register as it was before the operation, the outcome, and the register
// after it, a "key=value" line each.
#include "CashRegister.h"
#include "WriteLimit.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <cstdio>
#include <functional>
#include <map>

using namespace device;

namespace {

void printState(const char *when, const CashRegister &reg)
{
    const QByteArray paper = QCryptographicHash::hash(reg.paperTape().toUtf8(), QCryptographicHash::Sha1).toHex();
    std::printf("%s=%.2f %d %d %zu %.2f %d %d %s\n", when, reg.checkTotal(), int(reg.checkState()), reg.checkNumber(),
                reg.controlTape().size(), reg.cash(), int(reg.mode()), int(reg.drawerOpened()), paper.constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString state = QString::fromLocal8Bit(argv[1]);
    const QString operation = QString::fromLatin1(argv[2]);
    const bool testRun = QByteArray(argv[3]) == "test";
    const QByteArray limit = argv[4];
    CashRegister reg(state);
    if (const Outcome loaded = reg.load(); !loaded.ok()) {
        std::printf("load=%s\n", qPrintable(loaded.description));
        return 3;
    }
    if (testRun)
        reg.setTestMode(true);
    printState("before", reg);
    std::fflush(stdout);
    if (operation == QLatin1String("group")) {
        reg.beginGroup();
        for (int line = 0; line < 40; ++line)
            if (!reg.registration({1, 1, 1, 0, QStringLiteral("ТОВАР")}).ok())
                return 3;
        if (!reg.closeCheck(0, false).ok())
            return 3;
    }
    if (!applyWriteLimit(limit, state.section(QLatin1Char('/'), 0, -2)))
        return 4;
    const std::map<QString, std::function<Outcome()>> operations{
        {QStringLiteral("sale"),
         [&] {
             return reg.registration({2, 1, 1, 0, QStringLiteral("САХАР")});
         }},
        {QStringLiteral("close"), [&] { return reg.closeCheck(0, false); }},
        {QStringLiteral("print line"), [&] { return reg.printLine(QStringLiteral("СТРОКА")); }},
        {QStringLiteral("X report"), [&] { return reg.report(2, {}); }},
        {QStringLiteral("feed"), [&] { return reg.feed(3); }},
        {QStringLiteral("barcode"), [&] { return reg.printBarcode(QStringLiteral("460123456789"), true); }},
        {QStringLiteral("mode"), [&] { return reg.setMode(device::Mode::Registration, QStringLiteral("30")); }},
        {QStringLiteral("shut drawer"), [&] { return reg.shutDrawer(); }},
        {QStringLiteral("group"), [&] { return reg.commitGroup(); }},
    };
    const auto found = operations.find(operation);
    if (found == operations.end())
        return 2;
    const Outcome outcome = found->second();
    std::printf("code=%d\ntext=%s\n", int(outcome.error), qPrintable(outcome.description));
    printState("after", reg);
    std::printf("group=%d\n", int(reg.groupOpen()));
    return 0;
}
