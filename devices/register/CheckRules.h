#pragma once

#include "RegisterContext.h"

namespace device {

// Checks, their lines, adjustments and payments, and cash put into the
// drawer or taken out of it.
class CheckRules
{
public:
    explicit CheckRules(RegisterContext &reg);

    Outcome registration(const Sale &sale);
    Outcome returnSale(const Sale &sale);
    Outcome annulate(const Sale &sale);
    Outcome storno(const Sale &sale);
    Outcome adjust(Adjustment kind, bool percent, double value, bool wholeCheck);
    Outcome resetAdjustments(bool wholeCheck);
    Outcome closeCheck(int paymentType, bool checkCash);
    Outcome delivery(double tendered);
    Outcome cancelCheck();
    Outcome inputRoute(int routeCode);
    Outcome showSubtotal();
    Outcome openShift();
    Outcome cashIncome(double summ);
    Outcome cashOutcome(double summ, bool checkCash);

private:
    // What a check about to close adds to the shift, the drawer and the grand total.
    struct Counters
    {
        ShiftTotals shift;
        double cash = 0;
        double grandTotal = 0;
    };
    // Cash put into the drawer or taken out of it, a document of its own;
    // checkCash refuses taking out more than the drawer holds.
    enum class CashMove { In, Out };

    Outcome sell(CheckKind kind, const Sale &sale);
    // Counts the check into counters; refused when one would leave its limit.
    Outcome countCheck(const OpenCheck &check, int paymentType, Counters &counters) const;
    void bookCheck(Counters &&counters);
    Outcome moveCash(CashMove move, double summ, bool checkCash);

    RegisterContext &m_reg;
};

} // namespace device
