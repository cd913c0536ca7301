#pragma once

#include "RegisterContext.h"

#include <optional>
#include <vector>

namespace device {

// The goods, orders and route fares tables, read and stored one record at a
// time or in a batch.
class RecordTables
{
public:
    explicit RecordTables(RegisterContext &reg);

    Outcome plu(int number, PluRecord &record) const;
    Outcome order(int number, OrderRecord &record) const;
    Outcome routeFare(RouteFare &fare) const;
    Outcome validate(const Record &record) const;
    Outcome store(const Record &record);
    Outcome beginBatch();
    Outcome addToBatch(const Record &record);
    Outcome commitBatch();
    void discardBatch();
    bool batchOpen() const;

private:
    RegisterContext &m_reg;
    std::optional<std::vector<Record>> m_batch;
};

} // namespace device
