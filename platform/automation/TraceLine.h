#pragma once

#include "AutomationExport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace automation {

// One line of a call trace: one access to a driver or library. Its columns,
// separated by tabs: time_ms, kind, name, arguments, result, result_code,
// duration_us, window. Values in the text columns are written by
// traceValue, so a line never holds a tab or a line break of its own.
struct AUTOMATION_EXPORT TraceLine
{
    enum class Kind { Get, Set, Call, Event };

    qint64 startNanoseconds = 0;
    Kind kind = Kind::Call;
    QString name;
    QString arguments;
    QString result;
    QString resultCode;
    qint64 durationNanoseconds = 0;
    // The window whose handler made the access (TraceOrigin).
    QString window;

    // Whether the access raised an error (see traceError).
    bool isError() const;
    // The line as written, line feed included.
    QByteArray toUtf8() const;
    // A line as written back into its columns (times rounded as written);
    // nothing for a header or a line of another shape. A line of a trace
    // written before the window column has none.
    static std::optional<TraceLine> parse(const QString &line);
};

// The header line of a trace, line feed included.
AUTOMATION_EXPORT QByteArray traceHeader(const QString &program, const QString &version);

// A value as a trace writes it: text quoted, with backslash escapes for the
// quote, the backslash and every control character; numbers in C notation, a
// real number always with a point or an exponent; true/false; dates and times
// in ISO 8601; "empty" for no value.
AUTOMATION_EXPORT QString traceValue(const QVariant &value);
AUTOMATION_EXPORT QString traceText(const QString &text);
// The error raised by an access, as its result column shows it.
AUTOMATION_EXPORT QString traceError(const QString &text);
// What a trace writes for the value of a secret it does not show.
AUTOMATION_EXPORT QString hiddenSecret();
// Whether the member's values are secrets: a password, by its name, unless
// the value is a flag (DisablePasswordSettings, PasswordEntered).
AUTOMATION_EXPORT bool isSecretMember(const QString &name, const QVariant &value);
// The text of a quoted value written by traceText; nothing when the field is
// not one.
AUTOMATION_EXPORT std::optional<QString> untraceText(const QString &field);
// The value traceValue wrote: a whole number as int (qlonglong beyond 32
// bits), a real as double, a date and time as QDateTime, a date or time
// alone as QDate or QTime; nothing when the field is not one.
AUTOMATION_EXPORT std::optional<QVariant> untraceValue(const QString &field);
// The text of an error the result column holds; nothing when it holds none.
AUTOMATION_EXPORT std::optional<QString> untraceError(const QString &field);

} // namespace automation
