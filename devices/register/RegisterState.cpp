/*
 * Adds up the open check and maps zone pairs and fares to positions in flat arrays.
 */
#include "RegisterState.h"

namespace device {

double OpenCheck::total() const
{
    double sum = adjustment;
    for (const CheckLine &line : lines)
        sum += line.amount();
    return sum;
}

int zonePairIndex(int firstZone, int lastZone)
{
    // Row f holds the pairs (f, f..19): kZoneCount - f of them.
    return firstZone * kZoneCount - firstZone * (firstZone - 1) / 2 + (lastZone - firstZone);
}

// Finds the last row that starts at or before index. For 42, row 2 starts at 39 and row 3 at 57,
// so the pair is (2, 5).
void zonePair(int index, int &firstZone, int &lastZone)
{
    firstZone = 0;
    while (firstZone + 1 < kZoneCount && zonePairIndex(firstZone + 1, firstZone + 1) <= index)
        ++firstZone;
    lastZone = firstZone + (index - zonePairIndex(firstZone, firstZone));
}

int fareIndex(int route, int rateType, int firstZone, int lastZone)
{
    return ((route - 1) * kRateTypeCount + rateType) * kZonePairCount + zonePairIndex(firstZone, lastZone);
}

} // namespace device
