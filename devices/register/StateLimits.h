#pragma once

#include "RegisterResult.h"
#include "RegisterState.h"

namespace device {

// What the register holds at most. An operation that would take a value
// past its limit is refused; a state read from outside that holds one is
// not taken.
namespace limit {
// One amount (a price, a sum, a payment) and the total of one check.
constexpr double kAmount = 9999999999.0;
constexpr double kQuantity = 99999.999;
// The running totals: cash in the drawer, the shift's counters, the grand total.
constexpr double kTotal = 999999999999.99;
constexpr int kSession = 9999;
constexpr int kDocumentNumber = 9999;
constexpr int kRouteCode = 9999;
// The most registrations any kind of register allows.
constexpr int kReRegistrations = 16;
// Every closed shift and every registration.
constexpr int kFiscalRecords = kSession + kReRegistrations + 1;
// The clock set anywhere from 2000 to 2099, whatever the computer's clock says.
constexpr qint64 kClockOffsetSeconds = qint64(200) * 366 * 24 * 3600;
} // namespace limit

// Finite and no further from zero than the limit.
bool withinLimit(double value, double limit);

// The records of the goods, orders and route tables as the register takes
// them; capacity is the highest number the table holds.
Outcome checkPlu(const PluRecord &record, int capacity);
Outcome checkOrder(const OrderRecord &record, int capacity);
// Route, rate type and zones only.
Outcome checkFarePlace(const RouteFare &fare);
Outcome checkFare(const RouteFare &fare);

// Whether a state read from outside is one the register could have reached:
// every index and number in its range, every amount finite and within its
// limit. The control tape and the fiscal memory, read record by record,
// are checked a record at a time.
bool isAcceptable(const RegisterState &state);
bool isAcceptable(const TapeRecord &record);
bool isAcceptable(const FiscalRecord &record);

} // namespace device
