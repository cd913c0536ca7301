/*
 * Decides whether values fit what the register can hold, in two styles. The checkPlu, checkOrder
 * and checkFare family returns an Outcome naming the first bad parameter, while the isAcceptable
 * overloads answer only yes or no for data read back from storage. A whole state is split into
 * identity, settings, counters and tables, and the tables part reuses checkPlu and checkOrder, so
 * a stored record meets the same rules as one checked alone. Nothing here changes the data it is
 * given.
 */
#include "StateLimits.h"

#include "SettingsTables.h"

#include "text/Digits.h"

#include <cmath>

namespace device {

namespace {

bool inRange(qint64 value, qint64 lowest, qint64 highest)
{
    return value >= lowest && value <= highest;
}

// Tells a field that was never filled in, which is fine, from one holding something other than
// digits or too many of them.
bool isDigitsOrEmpty(const QString &text, int maxLength)
{
    return text.isEmpty() || platform::isDigits(text, 1, maxLength);
}

// A shift's result: its sales less its returns and annulments.
constexpr double kShiftResult = 2 * limit::kTotal;

// Price and quantity may not be negative, but base and adjustment may, so those two are bounded
// only by their distance from zero.
bool isAcceptable(const CheckLine &line)
{
    return inRange(line.department, 1, kDepartmentCount) && inRange(line.pluNumber, 0, kMaxPluNumber)
        && withinLimit(line.price, limit::kAmount) && line.price >= 0 && withinLimit(line.quantity, limit::kQuantity)
        && line.quantity >= 0 && withinLimit(line.base, limit::kAmount) && withinLimit(line.adjustment, limit::kAmount);
}

bool isAcceptable(const OpenCheck &check)
{
    // The kind is tested first because the branches below rely on it being a known one.
    if (!inRange(int(check.kind), int(CheckKind::None), int(CheckKind::Annulment))
        || !inRange(check.routeCode, 0, limit::kRouteCode) || !withinLimit(check.adjustment, limit::kAmount))
        return false;
    // With no check open there must be nothing left of one: a stray line or adjustment makes the
    // state unacceptable.
    if (check.kind == CheckKind::None)
        return check.lines.empty() && check.adjustment == 0;
    for (const CheckLine &line : check.lines)
        if (!isAcceptable(line))
            return false;
    // Lines that each pass can still add up past the limit: two lines of 9999999999 at quantity 1
    // are fine singly but not as one check. The sum is taken only after every line is known to be
    // finite.
    return withinLimit(check.total(), limit::kAmount);
}

template <size_t N>
bool allWithinTotal(const std::array<double, N> &values)
{
    for (double v : values)
        if (!withinLimit(v, limit::kTotal))
            return false;
    return true;
}

// Sums may be negative down to minus the limit; only the count of checks must not fall below zero.
// The goods number starts at 1 here, while a check line may also carry 0.
bool isAcceptable(const ShiftTotals &t)
{
    for (double v : {t.sales, t.returns, t.annulments, t.discounts, t.charges, t.cashIncome, t.cashOutcome})
        if (!withinLimit(v, limit::kTotal))
            return false;
    if (t.checks < 0 || !allWithinTotal(t.sections) || !allWithinTotal(t.payments) || !allWithinTotal(t.cashiers)
        || !allWithinTotal(t.hours))
        return false;
    for (const auto &[plu, quantity] : t.pluQuantities)
        if (!inRange(plu, 1, kMaxPluNumber) || !withinLimit(quantity, limit::kTotal))
            return false;
    return true;
}

// The serial, machine and tax numbers may be empty, but both passwords need at least one digit.
bool isAcceptableIdentity(const RegisterState &s)
{
    return inRange(s.model, 0, 99) && s.romVersion.size() <= 16 && isDigitsOrEmpty(s.serialNumber, 8)
        && isDigitsOrEmpty(s.machineNumber, 10) && isDigitsOrEmpty(s.inn, 12)
        && inRange(s.reRegistrations, 0, limit::kReRegistrations) && platform::isDigits(s.inspectorPassword, 1, 8)
        && platform::isDigits(s.accessPassword, 1, 8);
}

bool isAcceptableSettings(const RegisterState &s)
{
    // An empty password lets no one in: harmless, though the register never sets one.
    for (int purpose = 0; purpose < kCaptionCount; ++purpose)
        if (!s.captions[size_t(purpose)].isEmpty()
            && !settings::checkCaption(purpose, s.captions[size_t(purpose)]).ok())
            return false;
    for (int purpose = 0; purpose < kValueCount; ++purpose)
        if (!settings::checkValue(purpose, s.values[size_t(purpose)]).ok())
            return false;
    // Both the key and its value are handed over, so a field is judged together with what it
    // holds.
    for (auto it = s.tableFields.cbegin(); it != s.tableFields.cend(); ++it)
        if (!settings::isStoredField(it.key(), it.value()))
            return false;
    return inRange(s.pointPosition, 0, 3)
        && inRange(s.clockOffsetSeconds, -limit::kClockOffsetSeconds, limit::kClockOffsetSeconds);
}

bool isAcceptableCounters(const RegisterState &s)
{
    // An opening time is required only while the session is open; a closed one may keep an invalid
    // date. The last shift's total gets the wider bound because it is a difference of several
    // totals.
    return modeOfNumber(int(s.mode)).has_value() && inRange(s.operatorNumber, 0, kSystemAdministrator)
        && inRange(s.documentNumber, 0, limit::kDocumentNumber) && inRange(s.session, 0, limit::kSession)
        && (!s.sessionOpen || s.sessionOpenedAt.isValid()) && isAcceptable(s.check) && errorOfNumber(s.lastError)
        && withinLimit(s.cash, limit::kTotal) && withinLimit(s.grandTotal, limit::kTotal)
        && withinLimit(s.lastShiftTotal, kShiftResult) && isAcceptable(s.shift);
}

bool isAcceptableTables(const RegisterState &s)
{
    // The key a record is filed under must equal the number inside it, or a lookup by one would
    // return a record claiming the other.
    for (const auto &[number, record] : s.plu)
        if (number != record.number || !checkPlu(record, kMaxPluNumber).ok())
            return false;
    for (const auto &[number, record] : s.orders)
        if (number != record.number || !checkOrder(record, kMaxOrderNumber).ok())
            return false;
    // The size must match exactly, as the fares lie in one flat sequence with a place for every
    // route, rate type and zone pair.
    if (s.fares.size() != size_t(kRouteCount * kRateTypeCount * kZonePairCount))
        return false;
    for (double fare : s.fares)
        if (!withinLimit(fare, limit::kAmount) || fare < 0)
            return false;
    return true;
}

} // namespace

// NaN fails isfinite, so it is refused here and callers need no test of their own.
bool withinLimit(double value, double limit)
{
    return std::isfinite(value) && std::abs(value) <= limit;
}

// Stops at the first bad field, so the order of the tests decides which parameter is reported.
// Writing !(price >= 0) rather than price < 0 also catches NaN, for which every comparison is
// false; infinity falls to the upper bound.
Outcome checkPlu(const PluRecord &p, int capacity)
{
    if (p.number < 1 || p.number > capacity)
        return Outcome::badParam(Param::GoodsNumber);
    if (p.name.size() > 60)
        return Outcome::badParam(Param::Name);
    if (!(p.price >= 0) || p.price > limit::kAmount)
        return Outcome::badParam(Param::Price);
    if (p.department < 0 || p.department > kDepartmentCount)
        return Outcome::badParam(Param::Department);
    if (p.tax < 0 || p.tax > 4)
        return Outcome::badParam(Param::Tax);
    if (!p.barcode.isEmpty() && !platform::isDigits(p.barcode, 1, 13))
        return Outcome::badParam(Param::Barcode);
    if (!(p.quantity >= 0) || p.quantity > limit::kQuantity)
        return Outcome::badParam(Param::Quantity);
    return Outcome::success();
}

Outcome checkOrder(const OrderRecord &o, int capacity)
{
    if (o.number < 1 || o.number > capacity)
        return Outcome::badParam(Param::OrderNumber);
    if (o.code.size() > 8)
        return Outcome::badParam(Param::OrderCode);
    if (!(o.price >= 0) || o.price > limit::kAmount)
        return Outcome::badParam(Param::Price);
    if (o.checkNumber < 0 || o.checkNumber > limit::kDocumentNumber)
        return Outcome::badParam(Param::CheckNumber);
    if (o.year < 2000 || o.year > 2099)
        return Outcome::badParam(Param::Year);
    if (o.month < 1 || o.month > 12)
        return Outcome::badParam(Param::Month);
    // Year and month have passed by now, so an invalid date can only be the day's fault: 29
    // February 2023 is reported as Day, and 2024 accepts it.
    if (!QDate(o.year, o.month, o.day).isValid())
        return Outcome::badParam(Param::Day);
    if (o.hour < 0 || o.hour > 23)
        return Outcome::badParam(Param::Hour);
    if (o.minute < 0 || o.minute > 59)
        return Outcome::badParam(Param::Minute);
    if (o.typeClose < 0 || o.typeClose >= kPaymentTypeCount)
        return Outcome::badParam(Param::PaymentType);
    return Outcome::success();
}

Outcome checkFarePlace(const RouteFare &f)
{
    if (f.route < 1 || f.route > kRouteCount)
        return Outcome::badParam(Param::RouteNumber);
    if (f.rateType < 0 || f.rateType >= kRateTypeCount)
        return Outcome::badParam(Param::RateType);
    if (f.firstZone < 0 || f.firstZone >= kZoneCount)
        return Outcome::badParam(Param::FirstZone);
    // Equal zones are allowed, but the last may not come before the first; such a pair is blamed
    // on LastZone.
    if (f.lastZone < f.firstZone || f.lastZone >= kZoneCount)
        return Outcome::badParam(Param::LastZone);
    return Outcome::success();
}

// The place is checked before the price, and its Outcome is passed on unchanged.
Outcome checkFare(const RouteFare &f)
{
    if (Outcome o = checkFarePlace(f); !o.ok())
        return o;
    if (!(f.price >= 0) || f.price > limit::kAmount)
        return Outcome::badParam(Param::Price);
    return Outcome::success();
}

bool isAcceptable(const RegisterState &state)
{
    return isAcceptableIdentity(state) && isAcceptableSettings(state) && isAcceptableCounters(state)
        && isAcceptableTables(state);
}

// The total may reach twice the running limit: with no sales, and returns and annulments both at
// 999999999999.99, the result is -1999999999999.98.
bool isAcceptable(const FiscalRecord &r)
{
    return inRange(r.kind, FiscalRecord::Shift, FiscalRecord::ReRegistration) && inRange(r.session, 0, limit::kSession)
        && r.date.isValid() && withinLimit(r.total, kShiftResult) && isDigitsOrEmpty(r.machineNumber, 10)
        && isDigitsOrEmpty(r.inn, 12);
}

bool isAcceptable(const TapeRecord &r)
{
    return withinLimit(r.summ, limit::kTotal) && withinLimit(r.quantity, limit::kTotal)
        && withinLimit(r.percents, limit::kTotal);
}

} // namespace device
