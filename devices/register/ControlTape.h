#pragma once

#include "RegisterTypes.h"
#include "TapeLog.h"

#include <QStringList>

#include <vector>

namespace device {

// One purchase read back from the control tape: a sale or return line of a
// check that was closed, with that check's payment and discount.
struct Purchase
{
    int department = 1;
    int paymentType = 0;
    double percents = 0; // the check's discount in percent; a charge is negative
    double summ = 0;     // the line before the check's discount
    bool isReturn = false;
};

// The purchases of the closed checks on the tape, in the order sold.
std::vector<Purchase> purchases(const TapeLog &tape);

// Sum and number of the records of one transaction type, of one department
// or (department 0) of all.
double tapeSum(const TapeLog &tape, int type, int department = 0);
int tapeCount(const TapeLog &tape, int type, int department = 0);

// A copy of the last closed check as the register reprints it from the
// tape; empty when no check was closed. Amounts with pointPosition decimals.
QStringList lastCheckCopy(const TapeLog &tape, int pointPosition);

// A tape record's bytes as decimal digits, three per byte.
QString tapeRecordDigits(const TapeRecord &record);

} // namespace device
