#pragma once

#include "ControlTape.h"
#include "RegisterTypes.h"
#include "TapeLog.h"

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace vermo100 {

// The shift's counters the library reads, kept up from the control tape as
// it grows: each record is counted once, when it is first seen, so a read
// costs the records added since the last one. A tape that was cleared or
// replaced since is counted again from its start. Sums are as the tape
// holds them, not rounded.
class ShiftCounters
{
public:
    // Takes in what was added to tape since the last call. session: the
    // register's last closed shift, which changes when its tape is cleared.
    void follow(const device::TapeLog &tape, int session);

    double brought() const { return m_brought; }
    int removedCount() const { return m_removedCount; }
    double removed() const { return m_removed; }
    // Totals of the closed checks, after their discounts.
    double sold() const { return m_sold; }
    double returned() const { return m_returned; }
    // The sale lines of the closed checks, before the checks' discounts.
    double soldBeforeDiscounts() const { return m_soldBeforeDiscounts; }
    double sectionSales(int section) const;
    int sectionSaleCount(int section) const;
    double sectionReturns(int section) const;

    // The payments control memory: the purchases of the closed checks,
    // numbered from 1.
    int purchaseCount() const { return int(m_purchases.size()); }
    std::optional<device::Purchase> purchase(int number) const;

private:
    struct Section
    {
        double sales = 0;
        int saleCount = 0;
        double returns = 0;
    };

    void count(const device::TapeRecord &record);
    void count(const device::Purchase &purchase);

    int m_session = -1;
    std::size_t m_counted = 0;
    // The last record counted, to know the same tape again.
    device::TapeRecord m_last;
    // The records since the last check ended, whose purchases are known
    // once it does.
    std::vector<device::TapeRecord> m_openCheck;
    std::vector<device::Purchase> m_purchases;
    std::map<int, Section> m_sections;
    double m_brought = 0;
    int m_removedCount = 0;
    double m_removed = 0;
    double m_sold = 0;
    double m_returned = 0;
    double m_soldBeforeDiscounts = 0;
};

} // namespace vermo100
