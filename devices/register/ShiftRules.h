#pragma once

#include "RegisterContext.h"

#include <vector>

namespace device {

// Shifts and their reports, the fiscal memory and what is entered into it:
// the serial number, fiscalization and re-registrations.
class ShiftRules
{
public:
    explicit ShiftRules(RegisterContext &reg);

    // 0 control tape clearing, 1 Z, 2 X, 3..6 fiscal memory (short/full,
    // by dates/shifts), 7 sections, 8 cashiers, 9 goods, 10 hours,
    // 11 quantities.
    Outcome report(int type, const FiscalQuery &query);
    Outcome fiscalRange(FiscalQuery &range) const;
    Outcome fiscalize(const QString &machineNumber, const QString &inn, const QString &newPassword);
    Outcome setSerialNumber(const QString &serialNumber);
    Outcome resetSummary();

private:
    // The shift records of a fiscal report of that type, in the query's range.
    Outcome fiscalShifts(int type, const FiscalQuery &query, std::vector<FiscalRecord> &shifts) const;

    RegisterContext &m_reg;
};

} // namespace device
