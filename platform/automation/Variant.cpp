/*
 * Turns a QVariant into one plain C++ type, or throws AutomationError when the coercion rules give
 * no answer. The conversions to numbers, text and flags first give an empty value zero, empty text
 * or false, then take flags, then the other types they accept, and report the rest as a mismatch;
 * toDateTime has no answer for an empty value. Dates travel as a real number of days, and the
 * conversions between variants and dates are built on the pair of functions that goes each way.
 * Nothing here keeps state between calls.
 */
#include "Variant.h"

#include "AutomationObject.h"

#include <cmath>
#include <limits>

namespace automation {

namespace {

// Day zero: 1900-01-01 is day 2, and dates earlier than this one are negative.
const QDate kAutomationEpoch(1899, 12, 30);

// What a value was wanted as, in the accusative: "нельзя преобразовать в число".
[[noreturn]] void typeMismatch(const QVariant &value, QStringView wanted)
{
    throw AutomationError(
        QStringLiteral("Несоответствие типа: значение \"%1\" нельзя преобразовать в %2").arg(value.toString(), wanted));
}

// Bool is not in the list: callers that need true as -1 test for it first, since QVariant itself
// would make it 1, and toDateTime refuses a flag.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Numbers in text travel in the C form between programs and servers.
double textToDouble(const QVariant &value, QStringView wanted)
{
    bool ok = false;
    // Blanks around the number are dropped and the decimal sign is a point: " 12.5 " gives 12.5,
    // while "12,5" or blanks alone raise the mismatch.
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok)
        typeMismatch(value, wanted);
    return number;
}

} // namespace

qint32 toInt32(const QVariant &value)
{
    double number = 0;
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumeric(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = textToDouble(value, u"целое число");
    else
        typeMismatch(value, u"целое число");
    // The object model rounds reals to the nearest whole number, halves to even.
    const double rounded = std::nearbyint(number);
    // Checked on the rounded value and before the cast, which is undefined out of range:
    // 2147483647.4 rounds down and fits, 2147483647.5 rounds to 2147483648 and raises.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max())
        throw AutomationError(QStringLiteral("Переполнение: %1 не помещается в целое число").arg(value.toString()));
    return qint32(rounded);
}

double toDouble(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumeric(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return textToDouble(value, u"число");
    // 1899-12-31 12:00 gives 1.5. toInt32 has no such case and refuses a date.
    if (value.typeId() == QMetaType::QDateTime)
        return toAutomationDate(value.toDateTime());
    typeMismatch(value, u"число");
}

QString toString(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    if (value.canConvert<QString>())
        return value.toString();
    typeMismatch(value, u"строку");
}

bool toBool(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumeric(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The two words are tried before the number, which would reject them: "TRUE" gives true,
        // "0.0" false and "-3" true.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return textToDouble(value, u"логическое значение") != 0;
    }
    typeMismatch(value, u"логическое значение");
}

QDateTime toDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (isNumeric(value))
        return fromAutomationDate(value.toDouble());
    typeMismatch(value, u"дату");
}

double toAutomationDate(const QDate &date)
{
    return double(kAutomationEpoch.daysTo(date));
}

double toAutomationDate(const QDateTime &dateTime)
{
    const double days = toAutomationDate(dateTime.date());
    // 1899-12-29 06:00 has days -1 and fraction 0.25 and gives -1.25, not -0.75.
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the format has it.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime fromAutomationDate(double automationDate)
{
    // Has to come before the cast to qint64, which is undefined for NaN, infinity and huge values.
    // The limit itself still passes.
    if (!std::isfinite(automationDate) || std::fabs(automationDate) > 2958465.0)
        throw AutomationError(QStringLiteral("Недопустимая дата: %1").arg(automationDate));
    const double wholeDays = std::trunc(automationDate);
    // The whole part keeps the sign, the fraction loses it: -1.25 is day -1 and 0.25, so 06:00 on
    // 1899-12-29. Both -0.25 and 0.25 give 06:00 on day zero.
    const double fraction = std::fabs(automationDate - wholeDays);
    qint64 msecs = std::llround(fraction * 86400000.0);
    qint64 days = qint64(wholeDays);
    if (msecs >= 86400000) { // rounding reached the next midnight
        msecs -= 86400000;
        days += automationDate < 0 ? -1 : 1;
    }
    return QDateTime(kAutomationEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QDateTime dateValue(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

QDateTime timeValue(const QTime &time)
{
    return QDateTime(kAutomationEpoch, time);
}

} // namespace automation
