/*
 * Converts numbers to and from text with the regional decimal separator but always the digits 0-9,
 * and reworks the regional date and time formats. Both directions pass through the C locale:
 * writing swaps its point for the regional separator, and reading swaps it back once a pattern has
 * accepted the text. The parsers return nothing for refused input, and toDecimal() and toInt32()
 * turn that into an exception. The default locale is asked on each call, so a change of it takes
 * effect at once.
 */
#include "LocaleFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace ui {

namespace {

QString separator()
{
    return QLocale().decimalPoint();
}

} // namespace

// The message is stored as UTF-8, so what() has to be decoded as UTF-8.
ConversionError::ConversionError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

QChar decimalSeparator()
{
    return separator().at(0);
}

QString formatGeneral(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Takes in negative zero too, which would otherwise be written with a minus.
    if (value == 0)
        return QStringLiteral("0");
    // Digits from the C locale, then the regional separator and the
    // exponent written as "E-5" / "E20".
    const QString digits = QLocale::c().toString(value, 'g', 15);
    const qsizetype e = digits.indexOf(QLatin1Char('e'));
    QString mantissa = e < 0 ? digits : digits.left(e);
    mantissa.replace(QLatin1Char('.'), separator());
    if (e < 0)
        return mantissa;
    // toInt() drops the plus and leading zeros: "1e+20" gives 20 and so "1E20", and "1.5e-07"
    // gives "1,5E-7" under a comma locale.
    const int exponent = digits.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + formatInteger(exponent);
}

QString formatInteger(qint64 value)
{
    // Not the locale's digits and minus sign (U+2212 in Swedish, Arabic-Indic
    // digits): every parser of the programs reads back 0-9 and "-" only.
    return QString::number(value);
}

std::optional<double> parseDecimal(const QString &text)
{
    // Escaped because a separator of "." would otherwise match any character. The pattern is built
    // on each call, as the separator depends on the current locale.
    const QString sep = QRegularExpression::escape(separator());
    // [0-9], not \d: that takes every script's digits, which nothing here writes.
    const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]+(%1[0-9]*)?|%1[0-9]+)([eE][+-]?[0-9]+)?$").arg(sep));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(separator(), QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // The pattern sets no limit on the exponent, so "1E999" gets this far and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint32> parseInt32(const QString &text)
{
    // Eighteen digits always fit in 64 bits, so the range check below sees the true value:
    // 2147483648 is refused there, -2147483648 passes.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = QLocale::c().toLongLong(trimmed, &ok);
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

double toDecimal(const QString &text)
{
    if (const std::optional<double> value = parseDecimal(text))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не является правильным числом").arg(text));
}

qint32 toInt32(const QString &text)
{
    if (const std::optional<qint32> value = parseInt32(text))
        return *value;
    throw ConversionError(QStringLiteral("\"%1\" не является правильным целым числом").arg(text));
}

// Walks the format once: "dd.MM" gives "dd", a literal "." and "MM". Different letters standing
// together are split, so "AP" becomes the two tokens "A" and "P".
QList<FormatToken> tokenizeDateTimeFormat(const QString &format)
{
    QList<FormatToken> tokens;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            tokens.append({QChar(), format.mid(i + 1, stop - i - 2)});
            i = stop;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c)
                ++j;
            tokens.append({c, format.mid(i, j - i)});
            i = j;
        } else {
            tokens.append({QChar(), QString(c)});
            ++i;
        }
    }
    return tokens;
}

QString formatLiteral(const QString &text)
{
    // Only Latin letters and the quote itself call for quotes; a Cyrillic letter or a colon is
    // returned bare.
    static const QRegularExpression needsQuotes(QStringLiteral("[A-Za-z']"));
    return text.contains(needsQuotes) ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
}

QString shortDateFormat()
{
    return QLocale().dateFormat(QLocale::ShortFormat);
}

// Rebuilds the format token by token: "h:mm:ss AP t" becomes "hh:mm:ss AP", and "HH:mm:ss (t)"
// becomes "HH:mm:ss".
QString longTimeFormat()
{
    QString result;
    bool zoneInBrackets = false;
    for (const FormatToken &token : tokenizeDateTimeFormat(QLocale().timeFormat(QLocale::LongFormat))) {
        const QChar letter = token.letter;
        if (letter == QLatin1Char('t')) {
            // The time zone has no place in a typed time; drop it, the
            // blank before it and the brackets around it.
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
            // The opening bracket is already in the result when the zone turns up, so it is cut
            // off here; the flag makes the loop drop the closing one when it comes.
            zoneInBrackets = result.endsWith(QLatin1Char('(')) || result.endsWith(QLatin1Char('['));
            if (zoneInBrackets)
                result.chop(1);
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
        } else if (zoneInBrackets && (token.text == QLatin1String(")") || token.text == QLatin1String("]"))) {
            zoneInBrackets = false;
        } else if (letter == QLatin1Char('h') || letter == QLatin1Char('H') || letter == QLatin1Char('m')
                   || letter == QLatin1Char('s')) {
            result += QString(2, letter);
        } else if (letter.isNull()) {
            // The tokenizer took the quotes off, so letters in a literal must be quoted again or
            // they would be read as format characters.
            result += formatLiteral(token.text);
        } else {
            result += token.text;
        }
    }
    // A zone at the very start leaves the blank that followed it, which is removed here.
    return result.trimmed();
}

} // namespace ui
