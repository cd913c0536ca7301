#pragma once

#include <QString>

namespace device {

// The 13 digits for 12 digits (check digit added) or 13 digits (check digit
// verified); empty when the digits are not acceptable.
QString ean13Digits(const QString &digits);
// The 95 modules of an EAN-13 symbol ("1" bar, "0" space) for 13 digits.
QString ean13Modules(const QString &digits);

// A barcode on the paper tape is one line that names its digits, so that a
// reader of the tape (or a window that draws it) finds it again.
QString barcodeLine(const QString &digits);
// The digits of a barcode line; empty for any other line.
QString barcodeInLine(const QString &line);

} // namespace device
