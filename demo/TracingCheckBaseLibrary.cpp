/*
 * Stands in front of another CheckBaseLibrary, forwards its calls and records each one with its
 * arguments, result and duration. The member functions are generated by macros from the
 * CHECK_BASE_LIBRARY list and meet in the traced templates. Events take the opposite path: the
 * inner library is given static relay functions, which find this object through eventTarget, call
 * the handler stored in m_handlers and record the event.
 */
#include "TracingCheckBaseLibrary.h"

#include "Cp1251.h"
#include "automation/TraceLine.h"

#include <QStringList>

#include <tuple>
#include <type_traits>

namespace {

// Where the library's events go: the traced library of this process.
TracingCheckBaseLibrary *eventTarget = nullptr;

// The two plain overloads win over the template below for QString and const char pointers; other
// types go through QVariant.
QString traceArgument(const QString &value)
{
    return automation::traceValue(value);
}

// A text the library hands to an event handler.
QString traceArgument(const char *value)
{
    return automation::traceValue(fromCp1251(value));
}

// Covers the remaining argument types, such as numbers, by wrapping them in a QVariant.
template <typename T>
QString traceArgument(T value)
{
    return automation::traceValue(QVariant::fromValue(value));
}

// "(index, line)": index, line.
QStringList parameterNames(const char *names)
{
    QString list = QString::fromLatin1(names);
    list.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char(' '));
    return list.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

// Events go to the object constructed last, as there is one target for the process.
TracingCheckBaseLibrary::TracingCheckBaseLibrary(CheckBaseLibrary &library, automation::CallTrace &trace)
    : m_library(library)
    , m_trace(trace)
{
    eventTarget = this;
}

// Leaves the target alone if a later object has taken it over.
TracingCheckBaseLibrary::~TracingCheckBaseLibrary()
{
    if (eventTarget == this)
        eventTarget = nullptr;
}

// The core the other overloads lead to. The outputs come as a callable, not as text, because the
// library fills them only during the call. Result and outputs are joined with a comma only if both
// exist: 1 and value=5 give "1, value=5", and a void call without outputs gives an empty text.
template <typename Result, typename Call, typename Outs>
auto TracingCheckBaseLibrary::traced(const char *function, const QString &arguments, Call &&call, Outs &&outs)
{
    automation::TraceLine line;
    line.kind = automation::TraceLine::Kind::Call;
    line.name = QLatin1String(function);
    line.arguments = arguments;
    const auto describe = [&](automation::TraceLine &written, const QString &result) {
        const QString outText = outs();
        written.result
            = result.isEmpty() || outText.isEmpty() ? result + outText : result + QStringLiteral(", ") + outText;
    };
    // The void case needs its own branch, since there is no result to describe. Polled is
    // recognised by the tag in Result and not by the type the call returns, and goes to
    // tracedPoll. With if constexpr only the chosen branch counts for the deduced return type.
    if constexpr (std::is_void_v<decltype(call())>)
        m_trace.traced(std::move(line), call, [&](automation::TraceLine &written) { describe(written, QString()); });
    else if constexpr (std::is_same_v<Result, checkbase::Polled>)
        return m_trace.tracedPoll(std::move(line), call, [&](automation::TraceLine &written, const auto &result) {
            describe(written, automation::traceValue(QVariant::fromValue(result)));
        });
    else
        return m_trace.traced(std::move(line), call, [&](automation::TraceLine &written, const auto &result) {
            describe(written, automation::traceValue(QVariant::fromValue(result)));
        });
}

// Splits the arguments by the signature in Member: inputs are written out before the call, outputs
// after it. For (index, line) with line as the output, index appears among the arguments and line=
// with its text after the result.
template <typename Result, typename Member, typename Call, typename Values>
auto TracingCheckBaseLibrary::traced(const char *function, const char *names, Call &&call, Values values)
{
    QStringList inputs;
    checkbase::forEachArgument<Member>(values, [&](auto out, const auto &value, std::size_t) {
        if constexpr (!decltype(out)::value)
            inputs.append(traceArgument(value));
    });
    // The tuple holds references, so copying it does not copy the arguments, and the outputs read
    // here are those the call has just written.
    return traced<Result>(function, inputs.join(QStringLiteral(", ")), std::forward<Call>(call), [&] {
        const QStringList labels = parameterNames(names);
        QStringList outputs;
        checkbase::forEachArgument<Member>(values, [&](auto out, const auto &value, std::size_t index) {
            // The position in the full argument list picks the label, so inputs must be counted
            // too even though they are skipped here.
            if constexpr (decltype(out)::value)
                outputs.append(labels.value(qsizetype(index)) + QLatin1Char('=') + traceArgument(value));
        });
        return outputs.join(QStringLiteral(", "));
    });
}

// Records only whether a handler was given. The pointer itself would differ from run to run and
// make traces hard to compare.
void TracingCheckBaseLibrary::traced(const char *function, const void *handler, const std::function<void()> &call)
{
    traced<checkbase::Unused>(function, handler ? QStringLiteral("handler") : QStringLiteral("null"), call,
                              [] { return QString(); });
}

template <typename Values>
void TracingCheckBaseLibrary::raised(const char *event, Values values, const std::function<void()> &handler)
{
    QStringList texts;
    // The fold over the comma operator appends the values in the order of the parameters. The
    // texts are made before the handler runs, while the library's message pointer is sure to be in
    // use.
    std::apply([&](const auto &...value) { (texts.append(traceArgument(value)), ...); }, values);
    automation::TraceLine line;
    line.kind = automation::TraceLine::Kind::Event;
    line.name = QLatin1String(event);
    line.arguments = texts.join(QStringLiteral(", "));
    line.startNanoseconds = m_trace.elapsed();
    // The handler runs between the two clock readings, so the duration includes all it does, even
    // the time a message box stays open. A start of 100 and an end of 130 give 30. The line is
    // written afterwards, so an event raised inside the handler is written before this one.
    handler();
    line.durationNanoseconds = m_trace.elapsed() - line.startNanoseconds;
    m_trace.write(line);
}

// Generates the setter and the relay of one event. The caller's handler is stored before the
// library gets the relay, so an event raised during registration already finds it. A null handler
// is passed on as null, which takes the relay out as well. The relay has to be static to fit the
// library's function pointer, hence the detour through eventTarget.
#define CHECK_BASE_TRACE_EVENT(event, Handler, parameters, arguments)                                                  \
  void TracingCheckBaseLibrary::Set##event(Handler handler)                                                            \
  {                                                                                                                    \
    m_handlers.event = handler;                                                                                        \
    traced("Set" #event, reinterpret_cast<const void *>(handler),                                                      \
           [&] { m_library.Set##event(handler ? &relay##event : nullptr); });                                          \
  }                                                                                                                    \
  void VERMO100_STDCALL TracingCheckBaseLibrary::relay##event parameters                                               \
  {                                                                                                                    \
    if (!eventTarget)                                                                                                  \
      return;                                                                                                          \
    TracingCheckBaseLibrary &target = *eventTarget;                                                                    \
    target.raised(#event, std::forward_as_tuple arguments, [&] {                                                       \
  if (target.m_handlers.event)                                                                                         \
    target.m_handlers.event arguments;                                                                                 \
    });                                                                                                                \
  }
// Generates one forwarding function. The parenthesised argument list serves three times: as the
// call's arguments, as the tuple of references, and as text from which parameterNames takes the
// labels. The names in the list therefore show up in the trace.
#define CHECK_BASE_TRACE_FUNCTION(Result, name, parameters, arguments, buffer)                                         \
  checkbase::Result::Type TracingCheckBaseLibrary::name parameters                                                     \
  {                                                                                                                    \
    return traced<checkbase::Result, decltype(&CheckBaseLibrary::name)>(                                               \
        #name, #arguments, [&] { return m_library.name arguments; }, std::forward_as_tuple arguments);                 \
  }
// Expands the list into definitions, so a function or event added there is traced without further
// code here.
CHECK_BASE_LIBRARY(CHECK_BASE_TRACE_FUNCTION, CHECK_BASE_TRACE_EVENT)
