#include "RecordReader.h"

#include "RecordCodes.h"

namespace kkm {

using device::Outcome;
using device::Param;
namespace report = device::report;

Outcome RecordReader::begin(const device::CashRegister &source, const Query &query)
{
    clear();
    if (query.type < report::ControlTape || query.type > report::Routes)
        return Outcome::badParam(Param::ReportType);
    RecordReader reader;
    reader.m_type = query.type;
    reader.m_source = &source;
    if (query.type < report::Goods) {
        const auto &tape = source.controlTape();
        reader.m_cached = query.cache;
        reader.m_end = tape.size();
        if (query.type == report::ControlTapeCheck || query.type == report::ControlTapeCheckDump) {
            reader.m_checkNumber = query.checkNumber;
            reader.m_checkPositions = tape.positionsOfCheck(query.checkNumber);
            if (query.cache)
                for (const std::size_t at : reader.m_checkPositions)
                    reader.m_check.push_back(tape[at]);
            reader.m_scanned = tape.size();
            reader.m_end = reader.m_checkPositions.size();
            if (reader.m_end == 0)
                return Outcome::fail(device::Error::RecordNotFound, Param::CheckNumber);
        }
    } else {
        if (query.type != report::Routes && query.firstRecord > query.lastRecord)
            return Outcome::badParam(Param::LastRecord);
        // A range reaching past a table's capacity ends with the table.
        const device::CashRegister::TableCapacity capacity = source.tableCapacity();
        const int tableSize = query.type == report::Goods ? capacity.goods : capacity.orders;
        const int lastRecord = qMin(query.lastRecord, tableSize);
        if (query.type != report::Routes && query.firstRecord > tableSize)
            return Outcome::badParam(Param::FirstRecord);
        if (query.type == report::Goods) {
            for (auto it = source.pluTable().lower_bound(query.firstRecord);
                 it != source.pluTable().end() && it->first <= lastRecord; ++it) {
                reader.m_keys.push_back(it->first);
                if (query.cache)
                    reader.m_goods.push_back(it->second);
            }
        } else if (query.type == report::Orders) {
            for (auto it = source.orderTable().lower_bound(query.firstRecord);
                 it != source.orderTable().end() && it->first <= lastRecord; ++it) {
                reader.m_keys.push_back(it->first);
                if (query.cache)
                    reader.m_orders.push_back(it->second);
            }
        } else {
            // A route's table is read whole, first zone by first zone: the
            // record range belongs to the goods and order tables.
            for (int n = 0; n < device::kZonePairCount; ++n) {
                reader.m_keys.push_back(n);
                if (query.cache) {
                    device::RouteFare fare{query.routeNumber, query.rateType, 0, 0, 0};
                    device::zonePair(n, fare.firstZone, fare.lastZone);
                    source.routeFare(fare);
                    reader.m_fares.push_back(fare.price);
                }
            }
        }
        reader.m_end = reader.m_keys.size();
    }
    reader.m_active = true;
    *this = std::move(reader);
    return Outcome::success();
}

void RecordReader::clear()
{
    *this = RecordReader();
}

std::optional<RecordReader::Record> RecordReader::next(int routeNumber, int rateType)
{
    return m_type < report::Goods ? nextOnTape() : nextInTable(routeNumber, rateType);
}

std::optional<RecordReader::Record> RecordReader::nextOnTape()
{
    const auto &tape = m_source->controlTape();
    if (m_checkNumber < 0) {
        // A cached report ends where the tape ended at its start.
        if (m_position < tape.size() && (!m_cached || m_position < m_end))
            return tape[m_position++];
        return std::nullopt;
    }
    if (m_cached) {
        if (m_position < m_check.size())
            return m_check[m_position++];
        return std::nullopt;
    }
    if (m_position < m_checkPositions.size()) {
        const std::size_t at = m_checkPositions[m_position++];
        if (at < tape.size())
            return tape[at];
    }
    while (m_scanned < tape.size()) {
        const device::TapeRecord record = tape[m_scanned++];
        if (record.checkNumber == m_checkNumber)
            return record;
    }
    return std::nullopt;
}

std::optional<RecordReader::Record> RecordReader::nextInTable(int routeNumber, int rateType)
{
    while (m_position < m_end) {
        const std::size_t i = m_position++;
        const int key = m_keys[i];
        if (m_type == report::Goods) {
            device::PluRecord record;
            // The loop body runs only when there is a key, so an empty m_goods means the report is
            // not cached; when filled, it runs parallel to m_keys and shares the index i. An
            // uncached number the register no longer yields is skipped, so fewer records than
            // size() may come out.
            if (!m_goods.empty())
                record = m_goods[i];
            else if (!m_source->plu(key, record).ok())
                continue;
            return record;
        }
        if (m_type == report::Orders) {
            device::OrderRecord record;
            if (!m_orders.empty())
                record = m_orders[i];
            else if (!m_source->order(key, record).ok())
                continue;
            return record;
        }
        device::RouteFare fare{routeNumber, rateType, 0, 0, 0};
        device::zonePair(key, fare.firstZone, fare.lastZone);
        if (!m_fares.empty())
            fare.price = m_fares[i];
        else
            m_source->routeFare(fare);
        return fare;
    }
    return std::nullopt;
}

} // namespace kkm
