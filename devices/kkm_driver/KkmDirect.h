#pragma once

namespace kkm {

// The driver's early-bound face: a few members as plain virtual calls on the
// same object, for callers that know the driver's type (the dual interface
// of the automation object).
class KkmDirect
{
public:
    virtual double price() const = 0;
    virtual void setPrice(double price) = 0;

protected:
    ~KkmDirect() = default;
};

} // namespace kkm
