#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// Numbers and dates as the user's regional settings (QLocale()) write them.
// No group separators are ever written or accepted.
namespace ui {

// Shortest general form with up to 15 significant digits and the regional
// decimal separator: 43.2 -> "43,2" under a comma locale, 1e20 -> "1E20".
QString formatGeneral(double value);

// A whole number in the digits 0-9, with "-" when negative, under every
// locale; no grouping.
QString formatInteger(qint64 value);

// A regional decimal number: optional sign, digits, the regional separator,
// optional exponent; blanks around are ignored. The other separator, group
// separators and anything else are refused.
std::optional<double> parseDecimal(const QString &text);

// A decimal 32-bit whole number with optional sign; blanks around are
// ignored; overflow is refused.
std::optional<qint32> parseInt32(const QString &text);

// The error raised where a number that does not convert must stop a handler
// (and so reach the general error report).
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString &text);
};

// As the parsers above, but raising ConversionError with a Russian text
// naming the refused input.
double toDecimal(const QString &text);
qint32 toInt32(const QString &text);

// The regional decimal separator as one character.
QChar decimalSeparator();

// Date and time formats of the regional settings in the form the programs'
// algorithms expect: no time zone, every numeric position of a time two
// digits wide ("HH:mm:ss" under Russian, "hh:mm:ss AP" under US English).
QString shortDateFormat();

// A Qt date/time format cut into runs of one letter ("dd", "MM", "yyyy")
// and literal text (separators, quoted text without its quotes).
struct FormatToken
{
    QChar letter; // null for literal text
    QString text;
};
QList<FormatToken> tokenizeDateTimeFormat(const QString &format);

// Literal text as it must stand in a Qt date/time format: quoted when it
// holds letters that would otherwise be read as format characters.
QString formatLiteral(const QString &text);
QString longTimeFormat();

} // namespace ui
