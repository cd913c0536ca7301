#pragma once

#include "RegisterContext.h"

namespace device {

// Printing outside checks and the peripherals: lines, header and footer,
// the slip, the display, the cutter, the drawer, the keyboard, feeds,
// barcodes and the copy of the last check.
class PrintingRules
{
public:
    explicit PrintingRules(RegisterContext &reg);

    Outcome printLine(const QString &text);
    Outcome printOnSlip(const QString &text);
    Outcome display(const QString &text, bool append);
    Outcome printHeader();
    Outcome printFooter();
    Outcome cut(bool full);
    Outcome beep();
    Outcome openDrawer();
    Outcome shutDrawer();
    Outcome lockKeyboard(bool locked);
    Outcome testRun();
    Outcome feed(int lines);
    Outcome printBarcode(const QString &digits, bool withDigits);
    Outcome repeatLastCheck();

private:
    RegisterContext &m_reg;
};

} // namespace device
