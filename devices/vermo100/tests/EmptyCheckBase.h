#pragma once

#include "vermo100.h"

// The library's check base as a program finds it at its start: no lines,
// no sales, a sale check paid in cash with its exact total, one line of
// the name per sale.
inline void emptyCheckBase()
{
    cbClearTitle();
    cbClearBottom();
    cbClearSales();
    cbSetLinesInSale(1);
    cbSetReturnMode(0);
    cbSetCreditMode(0);
    cbSetCash(0);
    cbSetDiscountValue(0);
}
