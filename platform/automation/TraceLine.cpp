/*
 * Turns accesses into the tab-separated lines of a call trace and reads them back. traceValue and
 * traceText make the fields, toUtf8 joins them with rounded times, and parse splits a line without
 * decoding its text fields; untraceValue, untraceText and untraceError do that when asked. The
 * writing and reading halves share one notation, in which quotes, digits, a decimal point or a
 * bare word tell the type, so a change to one half needs the matching change in the other. Input
 * that does not fit the notation gives nullopt.
 */
#include "TraceLine.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace automation {

namespace {

// These words are part of the trace's format: kindOf below reads by them, and TraceReader lists
// the same four itself.
const char *kindName(TraceLine::Kind kind)
{
    switch (kind) {
    case TraceLine::Kind::Get: return "get";
    case TraceLine::Kind::Set: return "set";
    case TraceLine::Kind::Call: return "call";
    case TraceLine::Kind::Event: return "event";
    }
    return "";
}

std::optional<TraceLine::Kind> kindOf(const QString &name)
{
    // Compares with kindName's own words, so that reading and writing cannot drift apart. The
    // match is case-sensitive. A new kind must be added to this list too, or its lines will not
    // parse.
    for (TraceLine::Kind kind :
         {TraceLine::Kind::Get, TraceLine::Kind::Set, TraceLine::Kind::Call, TraceLine::Kind::Event}) {
        if (name == QLatin1String(kindName(kind)))
            return kind;
    }
    return std::nullopt;
}

// Milliseconds with three decimals, without going through a locale: the
// trace reads the same on every machine.
void appendMilliseconds(QByteArray &out, qint64 nanoseconds)
{
    // Rounds half up to whole microseconds, then splits them: 1234567 ns gives 1235 µs, written as
    // 1.235.
    const qint64 microseconds = (nanoseconds + 500) / 1000;
    out += QByteArray::number(microseconds / 1000);
    out += '.';
    const qint64 fraction = microseconds % 1000;
    // The three digits are written one by one to keep leading zeros: 5 µs is 0.005, not 0.5.
    out += char('0' + fraction / 100);
    out += char('0' + fraction / 10 % 10);
    out += char('0' + fraction % 10);
}

QString realNumber(double value)
{
    // The shortest form that still reads back as the same double. A whole value such as 5 would
    // come out as "5" and be read back as an int, so it gets ".0"; 1e+20 has its exponent already,
    // and inf and nan stay bare words.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QLatin1String(".0");
    return text;
}

QString isoTime(const QTime &time)
{
    // Milliseconds are written only when there are some, so the text has either 8 or 12
    // characters; untraceValue picks its format by that length.
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// No value written by traceValue begins like this, since text starts with a quote: the string
// "error x" as a result is not mistaken for an error.
const QLatin1String errorPrefix("error ");

} // namespace

bool TraceLine::isError() const
{
    return result.startsWith(errorPrefix);
}

QByteArray TraceLine::toUtf8() const
{
    // The text columns go out as they stand. Whoever fills them must have escaped tabs and line
    // breaks, or the line will split into the wrong columns.
    QByteArray out;
    out.reserve(64 + name.size() + arguments.size() + result.size());
    appendMilliseconds(out, startNanoseconds);
    out += '\t';
    out += kindName(kind);
    out += '\t';
    out += name.toUtf8();
    out += '\t';
    out += arguments.toUtf8();
    out += '\t';
    out += result.toUtf8();
    out += '\t';
    out += resultCode.toUtf8();
    out += '\t';
    // Whole microseconds, rounded half up: 1499 ns is written as 1, 1500 ns as 2.
    out += QByteArray::number((durationNanoseconds + 500) / 1000);
    out += '\t';
    out += window.toUtf8();
    out += '\n';
    return out;
}

std::optional<TraceLine> TraceLine::parse(const QString &line)
{
    // The line feed is optional, so both a raw line and one already stripped can be parsed.
    QStringView text(line);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Empty columns count, so an access without arguments or result still has its full number. The
    // header's line of column names has eight as well, but is turned down below because "kind" is
    // not a kind.
    const QList<QStringView> columns = text.split(QLatin1Char('\t'));
    if (columns.size() != 7 && columns.size() != 8)
        return std::nullopt;
    const std::optional<Kind> kind = kindOf(columns.at(1).toString());
    bool timeOk = false;
    bool durationOk = false;
    const double milliseconds = columns.at(0).toDouble(&timeOk);
    const qint64 microseconds = columns.at(6).toLongLong(&durationOk);
    if (!kind || !timeOk || !durationOk)
        return std::nullopt;
    TraceLine parsed;
    // Rounded rather than cut, because a product such as 1.235 * 1e6 may land just beside the
    // whole number.
    parsed.startNanoseconds = qRound64(milliseconds * 1e6);
    parsed.kind = *kind;
    // The text columns keep their written form, quotes and escapes included; the untrace functions
    // decode them.
    parsed.name = columns.at(2).toString();
    parsed.arguments = columns.at(3).toString();
    parsed.result = columns.at(4).toString();
    parsed.resultCode = columns.at(5).toString();
    parsed.durationNanoseconds = microseconds * 1000;
    if (columns.size() == 8)
        parsed.window = columns.at(7).toString();
    return parsed;
}

QByteArray traceHeader(const QString &program, const QString &version)
{
    // The three-argument arg fills the places in one pass, so a percent sign with a digit in the
    // program's name is not taken for a place. TraceReader expects program and version to be
    // non-empty and without whitespace.
    return QStringLiteral("# %1 %2 call trace, started %3\n"
                          "# time_ms\tkind\tname\targuments\tresult\tresult_code\tduration_us\twindow\n")
        .arg(program, version, QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
        .toUtf8();
}

QString traceValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType: return QStringLiteral("empty");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    // Unsigned 64-bit values go their own way, as the upper half of their range does not fit
    // qlonglong.
    case QMetaType::ULong:
    case QMetaType::ULongLong: return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double: return realNumber(value.toDouble());
    case QMetaType::QDate: return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return isoTime(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Only the date and time of day are written, without an offset or time zone.
        return dateTime.date().toString(Qt::ISODate) + QLatin1Char('T') + isoTime(dateTime.time());
    }
    // Any other type is written as its text; one that QVariant cannot convert to a string comes
    // out as a pair of quotes with nothing between.
    default: return traceText(value.toString());
    }
}

QString traceText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        // Works on UTF-16 units, so a character beyond the first plane passes through as its two
        // surrogates.
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        default:
            // Other control characters and the Unicode line and paragraph
            // separators, which some viewers break lines at.
            if (u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString traceError(const QString &text)
{
    return errorPrefix + traceText(text);
}

QString hiddenSecret()
{
    // Without quotes, so it differs from a real text of three asterisks, which traceText would
    // quote. untraceValue gives nothing for it, so readers must compare with this first.
    return QStringLiteral("***");
}

bool isSecretMember(const QString &name, const QVariant &value)
{
    // The value's type decides along with the name: a bool under a password name is shown, while a
    // string, a number or no value at all under it is a secret.
    return value.typeId() != QMetaType::Bool && name.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

std::optional<QString> untraceText(const QString &field)
{
    // The length check keeps a lone quote from serving as both the opening and the closing one.
    if (field.size() < 2 || !field.startsWith(QLatin1Char('"')) || !field.endsWith(QLatin1Char('"')))
        return std::nullopt;
    QString out;
    out.reserve(field.size());
    const qsizetype end = field.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = field.at(i);
        // A quote inside must be escaped, so a bare one means the field is not a single quoted
        // text.
        if (c == QLatin1Char('"'))
            return std::nullopt;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // The backslash stands right before the last quote and so escapes it: the text was never
        // closed.
        if (++i >= end)
            return std::nullopt;
        switch (field.at(i).unicode()) {
        case u'"': out += QLatin1Char('"'); break;
        case u'\\': out += QLatin1Char('\\'); break;
        case u't': out += QLatin1Char('\t'); break;
        case u'n': out += QLatin1Char('\n'); break;
        case u'r': out += QLatin1Char('\r'); break;
        case u'u': {
            bool ok = false;
            const ushort code = field.mid(i + 1, 4).toUShort(&ok, 16);
            if (!ok || i + 4 >= end)
                return std::nullopt;
            out += QChar(code);
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<QString> untraceError(const QString &field)
{
    if (!field.startsWith(errorPrefix))
        return std::nullopt;
    // The remainder must be a whole quoted text; the prefix followed by bare words gives nothing.
    return untraceText(field.mid(errorPrefix.size()));
}

std::optional<QVariant> untraceValue(const QString &field)
{
    // An empty column means that nothing was written there; a written "no value" is the word
    // below.
    if (field.isEmpty())
        return std::nullopt;
    if (field == QLatin1String("empty"))
        return QVariant();
    if (field == QLatin1String("true") || field == QLatin1String("false"))
        return QVariant(field == QLatin1String("true"));
    if (field.startsWith(QLatin1Char('"'))) {
        const std::optional<QString> text = untraceText(field);
        if (!text)
            return std::nullopt;
        return QVariant(*text);
    }
    static const QRegularExpression realNumberPattern(
        QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?|-?inf|nan)$"));
    static const QRegularExpression datePattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression timePattern(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?$"));
    static const QRegularExpression dateTimePattern(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})T([0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?)$"));
    bool ok = false;
    const qsizetype digitsFrom = field.startsWith(QLatin1Char('-')) ? 1 : 0;
    // A lone minus sign is not a number, hence the size check before the digits are tested.
    const bool wholeNumber = field.size() > digitsFrom
        && std::all_of(field.cbegin() + digitsFrom, field.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Must come before the pattern for reals, which matches plain digits too and would turn every
    // whole number into a double.
    if (wholeNumber) {
        const qlonglong number = field.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // 2147483647 comes back as int, 2147483648 as qlonglong. The original integer type is not
        // recorded, so a small qlonglong also returns as int.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return QVariant(int(number));
        return QVariant(number);
    }
    if (realNumberPattern.match(field).hasMatch()) {
        const double number = field.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(number);
    }
    const auto timeOf = [](const QString &text) {
        return QTime::fromString(text, text.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    };
    if (datePattern.match(field).hasMatch()) {
        // The pattern checks only the shape; isValid turns down a day that does not exist, such as
        // 2023-02-30.
        const QDate value = QDate::fromString(field, Qt::ISODate);
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (timePattern.match(field).hasMatch()) {
        const QTime value = timeOf(field);
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (const QRegularExpressionMatch match = dateTimePattern.match(field); match.hasMatch()) {
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        const QTime moment = timeOf(match.captured(2));
        if (!day.isValid() || !moment.isValid())
            return std::nullopt;
        // Without an offset in the text, the moment is taken as local time.
        return QVariant(QDateTime(day, moment));
    }
    return std::nullopt;
}

} // namespace automation
