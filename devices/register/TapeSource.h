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
    // False when they cannot be read: then records holds nothing.
    virtual bool readTape(size_t first, size_t count, std::vector<TapeRecord> &records) const = 0;
    // The positions, in order, of the records of one check number, found
    // through the tape's index. False when they cannot be read.
    virtual bool positionsOfCheck(int checkNumber, std::vector<size_t> &positions) const = 0;
};

} // namespace device
