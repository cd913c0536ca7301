#pragma once

#include "RegisterResult.h"

#include <QString>

namespace vermo100 {

// Codes of the library's failures; the error event passes the same codes.
enum class Error {
    None = 0,
    NotConnected = 1,
    BadPort = 2,
    NoAnswer = 3,
    WrongSupplierCode = 4,
    NullPointer = 5,
    LineTooLong = 10,
    NameTooLong = 11,
    BadSection = 12,
    BadPrice = 13,
    BadQuantity = 14,
    BaseFull = 15,
    BadIndex = 16,
    BadMode = 17,
    BadCash = 18,
    DiscountModeOff = 19,
    BadDiscount = 20,
    SalesPresent = 21,
    BadLinesInSale = 22,
    CheckTooLarge = 23,
    ControlCharacter = 24,
    EmptyBase = 30,
    CreditReturn = 31,
    CashTooSmall = 32,
    NotEnoughCash = 33,
    NoCheckToRepeat = 40,
    BadFeed = 41,
    BadBarcode = 42,
    NoSuchPurchase = 43,
    RegisterFailure = 44,
};

// The outcome of one call: one of the library's Errors and the library's
// own Russian text that GetErrorMsg returns, always given. Made only
// through its factories, so that a register's outcome never passes for the
// library's unconverted.
class Outcome
{
public:
    Error error() const { return m_error; }
    bool ok() const { return m_error == Error::None; }
    QString text() const { return m_text; }

    static Outcome success(const QString &text = {});
    // The standard text of the failure, with %1 (and %2) filled in.
    static Outcome failure(Error reason, const QString &arg1 = {}, const QString &arg2 = {});
    // A failed register operation is the library's RegisterFailure, naming
    // the register's text.
    static Outcome fromRegister(const device::Outcome &outcome);

private:
    Outcome(Error reason, const QString &text);

    Error m_error = Error::None;
    QString m_text;
};

} // namespace vermo100
