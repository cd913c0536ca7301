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
    return TraceLine::Kind::Call;
}

// Runs one access and writes its line; an error is written, then raised
// again for the program as it was.
template <typename Access, typename Describe>
auto traceAccess(CallTrace &trace, TraceLine line, Access &&access, Describe &&describe)
{
    line.startNanoseconds = trace.elapsed();
    try {
        auto result = access();
        line.durationNanoseconds = trace.elapsed() - line.startNanoseconds;
        describe(line, result);
        trace.write(line);
        return result;
    } catch (const std::exception &error) {
        line.durationNanoseconds = trace.elapsed() - line.startNanoseconds;
        line.result = traceError(QString::fromUtf8(error.what()));
        trace.write(line);
        throw;
    }
}

} // namespace

TracingObject::TracingObject(std::unique_ptr<AutomationObject> traced, CallTrace &trace)
    : m_traced(std::move(traced))
    , m_trace(trace)
    , m_resultCodeId(m_traced->memberId(QStringLiteral("ResultCode")))
{
}

TracingObject::~TracingObject() = default;

std::unique_ptr<AutomationObject> TracingObject::wrap(std::unique_ptr<AutomationObject> object, CallTrace *trace)
{
    if (!object || !trace)
        return object;
    return std::make_unique<TracingObject>(std::move(object), *trace);
}

MemberId TracingObject::memberId(const QString &name) const
{
    const MemberId id = m_traced->memberId(name);
    if (id == UnknownMember)
        return id;
    // A deep copy: the caller may hand in a view of a buffer it rewrites
    // for its next name.
    const auto known = m_names.constFind(id);
    if (known == m_names.constEnd() || *known != name)
        m_names.insert(id, QString(name.constData(), name.size()));
    return id;
}

QVariant TracingObject::propertyById(MemberId id)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Get;
    line.name = nameOf(id);
    return traceAccess(
        m_trace, std::move(line), [&] { return m_traced->propertyById(id); },
        [](TraceLine &written, const QVariant &value) { written.result = traceValue(value); });
}

void TracingObject::setPropertyById(MemberId id, const QVariant &value)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Set;
    line.name = nameOf(id);
    line.arguments = traceValue(value);
    traceAccess(
        m_trace, std::move(line),
        [&] {
            m_traced->setPropertyById(id, value);
            return true;
        },
        [](TraceLine &, bool) {});
}

QVariant TracingObject::callById(MemberId id)
{
    TraceLine line;
    line.kind = TraceLine::Kind::Call;
    line.name = nameOf(id);
    return traceAccess(
        m_trace, std::move(line), [&] { return m_traced->callById(id); },
        [this](TraceLine &written, const QVariant &result) {
            written.result = traceValue(result);
            written.resultCode = resultCode();
        });
}

void TracingObject::unknownNameUsed(const QString &name, MemberAccess access, const QVariant &value,
                                    const AutomationError &error)
{
    TraceLine line;
    line.startNanoseconds = m_trace.elapsed();
    line.kind = kindOf(access);
    line.name = name;
    if (access == MemberAccess::Set)
        line.arguments = traceValue(value);
    line.result = traceError(error.text());
    m_trace.write(line);
}

QString TracingObject::nameOf(MemberId id) const
{
    return m_names.value(id, QStringLiteral("#%1").arg(id));
}

// Read outside the call's duration and not written as a line of its own:
// the program did not ask for it.
QString TracingObject::resultCode()
{
    if (m_resultCodeId == UnknownMember)
        return {};
    try {
        return traceValue(m_traced->propertyById(m_resultCodeId));
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace automation
