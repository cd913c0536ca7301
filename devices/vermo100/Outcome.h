#pragma once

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

// The outcome of one call: success or a failure with its code, and the
// Russian text that GetErrorMsg returns for it.
struct Outcome
{
    Error error = Error::None;
    QString text;

    bool ok() const { return error == Error::None; }
    static Outcome success(const QString &text = {});
    // The standard text of the failure, with %1 (and %2) filled in.
    static Outcome failure(Error error, const QString &arg1 = {}, const QString &arg2 = {});
};

} // namespace vermo100
