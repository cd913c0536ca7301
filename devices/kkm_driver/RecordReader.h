#pragma once

#include "CashRegister.h"
#include "RegisterResult.h"

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

namespace kkm {

// A report over the register's record tables as BeginReport starts it and
// GetRecord walks it: the control tape (whole or one check), goods, orders
// or route fares. A cached report holds the records there were at its
// start; otherwise each record is read from the register when it is asked
// for, and records added since are in it too. The whole tape is never
// copied: it is read a block at a time as the report goes; one check's
// records are found in one pass over the tape at the start.
class RecordReader
{
public:
    struct Query
    {
        int type = 0;
        int checkNumber = 0; // one-check tape reports
        int firstRecord = 1; // goods and orders
        int lastRecord = 9999;
        int routeNumber = 1; // route fares
        int rateType = 0;
        bool cache = false;
    };
    using Record = std::variant<device::TapeRecord, device::PluRecord, device::OrderRecord, device::RouteFare>;

    // Starts a report over source, which must outlive it. A refused query
    // leaves the reader idle; the outcome blames the input at fault.
    device::Outcome begin(const device::CashRegister &source, const Query &query);
    void clear();

    bool active() const { return m_active; }
    int type() const { return m_type; }
    // How many records the report holds.
    std::size_t size() const { return m_end; }

    // The next record, none at the end. Route fares that are not cached are
    // read for the route and rate type given now.
    std::optional<Record> next(int routeNumber, int rateType);

private:
    std::optional<Record> nextOnTape();
    std::optional<Record> nextInTable(int routeNumber, int rateType);

    bool m_active = false;
    bool m_cached = false;
    int m_type = 0;
    int m_checkNumber = -1; // -1: the whole tape
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    const device::CashRegister *m_source = nullptr;
    // One check: where its records were at the start, and the tape's length
    // then, from which records added to it later are looked for.
    std::vector<std::size_t> m_checkPositions;
    std::size_t m_scanned = 0;
    std::vector<device::TapeRecord> m_check;   // cached records of one check
    std::vector<int> m_keys;                   // goods, orders: numbers; routes: zone pair indices
    std::vector<device::PluRecord> m_goods;    // cached goods
    std::vector<device::OrderRecord> m_orders; // cached orders
    std::vector<double> m_fares;               // cached fares
};

} // namespace kkm
