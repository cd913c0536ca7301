/*
 * Turns the control tape into running totals. follow() passes each new record to count(), which
 * adds cash movements and check totals at once but holds the records in m_openCheck until one ends
 * the check. Then device::purchases() splits them into purchases, which feed the section sums and
 * the numbered list. The getters return what the last follow() left, so it has to run before them.
 */
#include "ShiftCounters.h"

#include <tuple>

namespace vermo100 {

namespace {

// Holds references, so the result is usable only while the record lives.
auto fields(const device::TapeRecord &r)
{
    return std::tie(r.summ, r.quantity, r.percents, r.checkNumber, r.pluNumber, r.year, r.type, r.department,
                    r.operatorNumber, r.day, r.month, r.hour, r.minute);
}

bool endsCheck(int type)
{
    return type == device::tx::SaleClosed || type == device::tx::ReturnClosed || type == device::tx::CheckCancelled;
}

} // namespace

void ShiftCounters::follow(const device::TapeLog &tape, int session)
{
    const std::size_t size = tape.size();
    // The size test comes first to keep the index in range: with 10 counted and 8 on the tape, it
    // recounts without reading record 9. A replaced tape that is no shorter shows by its record
    // differing from m_last.
    if (session != m_session || size < m_counted || (m_counted > 0 && fields(tape[m_counted - 1]) != fields(m_last))) {
        *this = ShiftCounters();
        // Set after the reset, which puts m_session back to -1.
        m_session = session;
    }
    for (; m_counted < size; ++m_counted) {
        m_last = tape[m_counted];
        count(m_last);
    }
}

void ShiftCounters::count(const device::TapeRecord &record)
{
    switch (record.type) {
    case device::tx::CashIncome: m_brought += record.summ; break;
    case device::tx::CashOutcome:
        ++m_removedCount;
        m_removed += record.summ;
        break;
    case device::tx::SaleClosed: m_sold += record.summ; break;
    case device::tx::ReturnClosed: m_returned += record.summ; break;
    default: break;
    }
    m_openCheck.push_back(record);
    if (!endsCheck(record.type))
        return;
    // The register's own reading of a check, from where the one before ended.
    device::TapeLog check;
    for (const device::TapeRecord &r : m_openCheck)
        check.push_back(r);
    // A cancelled check empties this too, so its records never join the next one.
    m_openCheck.clear();
    for (const device::Purchase &purchase : device::purchases(check))
        count(purchase);
}

void ShiftCounters::count(const device::Purchase &purchase)
{
    m_purchases.push_back(purchase);
    // Not operator[]: in unoptimised code it makes std::piecewise_construct
    // a global the library's version script cannot keep inside.
    Section &section = m_sections.insert({purchase.department, Section()}).first->second;
    if (purchase.isReturn) {
        section.returns += purchase.summ;
        return;
    }
    m_soldBeforeDiscounts += purchase.summ;
    section.sales += purchase.summ;
    ++section.saleCount;
}

double ShiftCounters::sectionSales(int section) const
{
    // find() adds no entry for a section without purchases.
    const auto found = m_sections.find(section);
    return found == m_sections.end() ? 0 : found->second.sales;
}

int ShiftCounters::sectionSaleCount(int section) const
{
    const auto found = m_sections.find(section);
    return found == m_sections.end() ? 0 : found->second.saleCount;
}

double ShiftCounters::sectionReturns(int section) const
{
    const auto found = m_sections.find(section);
    return found == m_sections.end() ? 0 : found->second.returns;
}

std::optional<device::Purchase> ShiftCounters::purchase(int number) const
{
    // With 3 purchases, 1 to 3 map to indexes 0 to 2; 0 and 4 give nothing.
    if (number < 1 || number > purchaseCount())
        return std::nullopt;
    return m_purchases[std::size_t(number - 1)];
}

} // namespace vermo100
