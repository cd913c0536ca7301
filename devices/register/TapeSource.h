#pragma once

#include "RegisterTypes.h"

#include <vector>

namespace device {

// Where the records of a control tape that are already stored are read from.
class TapeSource
{
public:
    virtual ~TapeSource() = default;
    // The records at positions first .. first + count - 1, counted from 0.
    virtual std::vector<TapeRecord> readTape(size_t first, size_t count) const = 0;
};

} // namespace device
