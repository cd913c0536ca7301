/*
 * Stands in front of another automation object and passes each access on to it while recording a
 * trace line. memberId notes the spelling the program used, and the three ById methods later look
 * it up to name their line, then hand CallTrace::traced the line, the access itself and a step
 * that fills in the outcome. After a call, ResultMembers asks the same inner object what it
 * reports about that call. Names the object does not know arrive through unknownNameUsed, which
 * writes its line directly.
 */
#include "TracingObject.h"

#include "CallTrace.h"
#include "TraceLine.h"

namespace automation {

namespace {

TraceLine::Kind kindOf(MemberAccess access)
{
    switch (access) {
    case MemberAccess::Get: return TraceLine::Kind::Get;
    case MemberAccess::Set: return TraceLine::Kind::Set;
    case MemberAccess::Call: return TraceLine::Kind::Call;
    }
    // Reached only by a value outside the enumeration.
    return TraceLine::Kind::Call;
}

} // namespace

// The result members are looked up through m_traced, since the parameter has been moved from by
// then; this relies on m_traced being declared first. The trace is held by reference and must
// outlive this object.
TracingObject::TracingObject(std::unique_ptr<AutomationObject> traced, CallTrace &trace)
    : m_traced(std::move(traced))
    , m_trace(trace)
    , m_resultMembers(*m_traced)
{
}

TracingObject::~TracingObject() = default;

std::unique_ptr<AutomationObject> TracingObject::wrap(std::unique_ptr<AutomationObject> object, CallTrace *trace)
{
    // A null object stays null instead of being wrapped, as the constructor dereferences it.
    if (!object || !trace)
        return object;
    return std::make_unique<TracingObject>(std::move(object), *trace);
}

MemberId TracingObject::memberId(const QString &name) const
{
    const MemberId id = m_traced->memberId(name);
    // An unknown name has no id to file it under; its spelling reaches the trace through
    // unknownNameUsed.
    if (id == UnknownMember)
        return id;
    // A deep copy: the caller may hand in a view of a buffer it rewrites
    // for its next name.
    const auto known = m_names.constFind(id);
    // Writes only when the spelling changed, so repeated lookups of one name make no new copy.
    if (known == m_names.constEnd() || *known != name)
        m_names.insert(id, QString(name.constData(), name.size()));
    return id;
}

QVariant TracingObject::propertyById(MemberId id)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Get;
    line.name = nameOf(id);
    // The line is moved away here, so the last step takes the name from the line it is given.
    return m_trace.traced(
        std::move(line), [&] { return m_traced->propertyById(id); },
        [this](TraceLine &written, const QVariant &value) { written.result = valueOf(written.name, value); });
}

void TracingObject::setPropertyById(MemberId id, const QVariant &value)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Set;
    line.name = nameOf(id);
    // The value is put into its written form before the line is moved and the access made. The
    // result column stays empty for a set.
    line.arguments = valueOf(line.name, value);
    m_trace.traced(
        std::move(line), [&] { m_traced->setPropertyById(id, value); }, [](TraceLine &) {});
}

QVariant TracingObject::callById(MemberId id)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Call;
    line.name = nameOf(id);
    return m_trace.traced(
        std::move(line), [&] { return m_traced->callById(id); },
        [this](TraceLine &written, const QVariant &result) {
            written.result = traceValue(result);
            // Read through the inner object, not through this one, so these reads add no lines to
            // the trace. It has to happen right after the call, before another one replaces what
            // the driver reports.
            written.resultCode = m_resultMembers.read(*m_traced);
        });
}

void TracingObject::unknownNameUsed(const QString &name, MemberAccess access, const QVariant &value,
                                    const AutomationError &error)
{
    // There is no access to time: the start is the present moment and the duration stays 0. Only a
    // set has a value to show, and it is hidden by the same rule as elsewhere.
    TraceLine line;
    line.startNanoseconds = m_trace.elapsed();
    line.kind = kindOf(access);
    line.name = name;
    if (access == MemberAccess::Set)
        line.arguments = valueOf(name, value);
    line.result = traceError(error.text());
    m_trace.write(line);
}

QString TracingObject::nameOf(MemberId id) const
{
    // An id that was never looked up by name through this object appears as its number, such as
    // #12.
    return m_names.value(id, QStringLiteral("#%1").arg(id));
}

QString TracingObject::valueOf(const QString &name, const QVariant &value) const
{
    if (!m_trace.showsSecrets() && isSecretMember(name, value))
        return hiddenSecret();
    return traceValue(value);
}

// The ids are looked up once here; a member the object lacks is kept as UnknownMember and skipped
// in read.
ResultMembers::ResultMembers(const AutomationObject &object)
    : m_code(object.memberId(QStringLiteral("ResultCode")))
    , m_description(object.memberId(QStringLiteral("ResultDescription")))
    , m_codeDescription(object.memberId(QStringLiteral("ResultCodeDescription")))
    , m_badParam(object.memberId(QStringLiteral("BadParam")))
    , m_badParamDescription(object.memberId(QStringLiteral("BadParamDescription")))
{
}

// The program did not ask for these: a driver that fails to answer one
// changes nothing for it, the column just ends there.
QString ResultMembers::read(AutomationObject &object) const
{
    QString column;
    // Kept apart from append's return value, because a member that is missing or holds no value is
    // not an error but adds nothing either.
    bool appended = false;
    // False when the member raised an error.
    const auto append = [&](MemberId id) {
        appended = false;
        if (id == UnknownMember)
            return true;
        try {
            const QVariant value = object.propertyById(id);
            if (!value.isValid())
                return true;
            if (!column.isEmpty())
                column += QLatin1Char(' ');
            column += traceValue(value);
            appended = true;
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    // Without a ResultCode member the column stays empty, whatever else the object has.
    if (m_code == UnknownMember || !append(m_code) || !append(m_description))
        return column;
    // The second description is tried only when the first added nothing, so the column never holds
    // both.
    if (!appended && !append(m_codeDescription))
        return column;
    if (m_badParam == UnknownMember)
        return column;
    // Read outside append, because the value must be tested before it may enter the column.
    QVariant badParam;
    try {
        badParam = object.propertyById(m_badParam);
    } catch (const std::exception &) {
        return column;
    }
    // No value, or text that is not a number, also converts to 0 and ends the column here.
    if (badParam.toInt() == 0)
        return column;
    // A full column may read: 3 "Wrong value" 5 "Price". An error reading the last description
    // leaves the column ending with the number.
    column += QLatin1Char(' ') + traceValue(badParam);
    append(m_badParamDescription);
    return column;
}

} // namespace automation
