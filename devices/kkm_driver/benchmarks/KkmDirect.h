#pragma once

#include <memory>

// An early-bound face of the kind a dual interface adds to an automation
// object: Price as plain virtual calls. The driver has none; the benchmark
// sets one beside it as the direct side of the comparison.
class KkmDirect
{
public:
    virtual ~KkmDirect() = default;
    virtual double price() const = 0;
    virtual void setPrice(double price) = 0;
};

// A direct face that does for Price what the driver does: the bounds check,
// the field, and the result of the last call. Made in its own unit, so that
// calls through it stay virtual calls.
std::unique_ptr<KkmDirect> createKkmDirect();
