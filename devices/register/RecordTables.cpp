#include "RecordTables.h"

#include "StateLimits.h"

namespace device {

namespace {

void apply(RegisterState &s, const Record &record)
{
    if (const auto *p = std::get_if<PluRecord>(&record)) {
        s.plu[p->number] = *p;
        s.markChanged(RegisterState::GoodsPart);
    } else if (const auto *o = std::get_if<OrderRecord>(&record)) {
        s.orders[o->number] = *o;
        s.markChanged(RegisterState::OrdersPart);
    } else {
        const RouteFare &f = std::get<RouteFare>(record);
        s.fares[size_t(fareIndex(f.route, f.rateType, f.firstZone, f.lastZone))] = f.price;
        s.markChanged(RegisterState::FaresPart);
    }
}

} // namespace

using Printer = RegisterContext::Printer;

RecordTables::RecordTables(RegisterContext &reg)
    : m_reg(reg)
{
}

Outcome RecordTables::plu(int number, PluRecord &record) const
{
    if (number < 1 || number > m_reg.tableCapacity().goods)
        return Outcome::badParam(Param::GoodsNumber);
    const auto found = m_reg.st().plu.find(number);
    if (found == m_reg.st().plu.end())
        return Outcome::fail(Error::RecordNotFound, Param::GoodsNumber);
    record = found->second;
    return Outcome::success();
}

Outcome RecordTables::order(int number, OrderRecord &record) const
{
    if (number < 1 || number > m_reg.tableCapacity().orders)
        return Outcome::badParam(Param::OrderNumber);
    const auto found = m_reg.st().orders.find(number);
    if (found == m_reg.st().orders.end())
        return Outcome::fail(Error::RecordNotFound, Param::OrderNumber);
    record = found->second;
    return Outcome::success();
}

Outcome RecordTables::routeFare(RouteFare &fare) const
{
    if (Outcome o = checkFarePlace(fare); !o.ok())
        return o;
    fare.price = m_reg.st().fares[size_t(fareIndex(fare.route, fare.rateType, fare.firstZone, fare.lastZone))];
    return Outcome::success();
}

Outcome RecordTables::validate(const Record &record) const
{
    if (const auto *p = std::get_if<PluRecord>(&record))
        return checkPlu(*p, m_reg.tableCapacity().goods);
    if (const auto *o = std::get_if<OrderRecord>(&record))
        return checkOrder(*o, m_reg.tableCapacity().orders);
    return checkFare(std::get<RouteFare>(record));
}

Outcome RecordTables::store(const Record &record)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = validate(record); !o.ok())
            return o;
        apply(m_reg.st(), record);
        return Outcome::success();
    });
}

Outcome RecordTables::beginBatch()
{
    if (Outcome o = m_reg.requireMode(Mode::Programming); !o.ok())
        return o;
    m_batch.emplace();
    return Outcome::success();
}

Outcome RecordTables::addToBatch(const Record &record)
{
    if (!m_batch)
        return Outcome::fail(Error::BatchNotStarted);
    if (Outcome o = validate(record); !o.ok())
        return o;
    m_batch->push_back(record);
    return Outcome::success();
}

Outcome RecordTables::commitBatch()
{
    return m_reg.operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        if (!m_batch)
            return Outcome::fail(Error::BatchNotStarted);
        // Ended either way: a refused batch left open would take in the single
        // records written after it.
        const std::vector<Record> batch = std::move(*m_batch);
        m_batch.reset();
        if (Outcome o = m_reg.requireMode(Mode::Programming); !o.ok())
            return o;
        for (const Record &record : batch)
            apply(m_reg.st(), record);
        return Outcome::success();
    });
}

void RecordTables::discardBatch()
{
    m_batch.reset();
}

bool RecordTables::batchOpen() const
{
    return m_batch.has_value();
}

} // namespace device
