/*
 * Checks EAN-13 digits, turns them into bars and marks them on the paper tape. ean13Digits() is
 * the gate: it completes or verifies the digits and returns an empty string for anything else.
 * ean13Modules() indexes its tables without checks, so it must be given 13 digits that passed the
 * gate. barcodeLine() and barcodeInLine() form a pair that shares one prefix.
 */
#include "Barcode.h"

namespace device {

namespace {

const char *const leftCodes[10]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const evenCodes[10]
    = {"0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const rightCodes[10]
    = {"1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of the left half, chosen by the first digit: L odd, G even.
const char *const parities[10]
    = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

const QLatin1String barcodePrefix("[EAN-13] ");

// Weights 1 and 3 alternate from the left. For 400000000000 the sum is 4 and the digit is 6; the
// outer remainder turns 10 into 0.
int checkDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

} // namespace

QString ean13Digits(const QString &digits)
{
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    if (digits.size() == 12)
        return digits + QString::number(checkDigit(digits));
    if (digits.size() == 13 && checkDigit(digits) == digits.at(12).digitValue())
        return digits;
    return {};
}

QString ean13Modules(const QString &digits)
{
    // The first digit has no bars of its own; it is carried by the choice between leftCodes and
    // evenCodes for the next six.
    const char *parity = parities[digits.at(0).digitValue()];
    QString modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int digit = digits.at(i).digitValue();
        modules += QLatin1String(parity[i - 1] == 'L' ? leftCodes[digit] : evenCodes[digit]);
    }
    modules += QLatin1String("01010");
    for (int i = 7; i <= 12; ++i)
        modules += QLatin1String(rightCodes[digits.at(i).digitValue()]);
    modules += QLatin1String("101");
    return modules;
}

QString barcodeLine(const QString &digits)
{
    return barcodePrefix + digits;
}

QString barcodeInLine(const QString &line)
{
    if (!line.startsWith(barcodePrefix))
        return {};
    const QString digits = line.mid(barcodePrefix.size());
    // Comparing with the input rejects 12 digits, which ean13Digits() would complete to 13.
    return ean13Digits(digits) == digits ? digits : QString();
}

} // namespace device
