/*
 * Plays the check-base library from a script that the test writes beforehand. The methods
 * generated at the end pass their arguments to answer, which collects the in values, lets call log
 * them and choose a reply, and then writes the out values and converts the result. Queues are kept
 * per function name, so the order of answers matters within one function but not between different
 * functions.
 */
#include "FakeCheckBaseLibrary.h"

#include <tuple>
#include <type_traits>

namespace {

// Quotes make an empty text visible in the log. QString::number ignores the locale and drops
// trailing zeros, so 12.50 is logged as 12.5 and 2.0 as 2.
QString describe(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return value.toString();
}

} // namespace

void FakeCheckBaseLibrary::will(const QString &function, const QVariant &result, const QVariantList &outs)
{
    m_answers[function].enqueue({result, outs});
}

void FakeCheckBaseLibrary::byDefault(const QString &function, const QVariant &result)
{
    m_defaults[function] = result;
}

void FakeCheckBaseLibrary::during(const QString &function, std::function<void()> action)
{
    m_actions[function].enqueue(std::move(action));
}

// Defaults do not count here: one that is never asked for is no failure.
bool FakeCheckBaseLibrary::allUsed() const
{
    for (const auto &queue : m_answers) {
        if (!queue.isEmpty())
            return false;
    }
    for (const auto &queue : m_actions) {
        if (!queue.isEmpty())
            return false;
    }
    return true;
}

FakeCheckBaseLibrary::Answer FakeCheckBaseLibrary::call(const QString &function, const QVariantList &arguments,
                                                        const QVariant &fallback)
{
    QStringList shown;
    for (const QVariant &argument : arguments)
        shown.append(describe(argument));
    m_log.append(arguments.isEmpty()
                     ? function
                     : function + QLatin1Char('(') + shown.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // The action runs after logging but before the answer is looked up, so it may still queue the
    // answer for this very call. It is taken off the queue first, so a nested call of the same
    // function does not run it again.
    auto actions = m_actions.find(function);
    if (actions != m_actions.end() && !actions->isEmpty())
        actions->dequeue()();
    auto answers = m_answers.find(function);
    if (answers != m_answers.end() && !answers->isEmpty())
        return answers->dequeue();
    // A default set by the test wins over the fallback. There are no out values here, so out
    // parameters keep what the caller had in them.
    return {m_defaults.value(function, fallback), {}};
}

template <typename Result, typename Member, typename Values>
typename Result::Type FakeCheckBaseLibrary::answer(const QString &function, Values values)
{
    QVariantList inputs;
    checkbase::forEachArgument<Member>(values, [&](auto out, const auto &value, std::size_t) {
        // Out parameters are left out of the log: cbGetSale has four of them but is logged as
        // cbGetSale(1).
        if constexpr (!decltype(out)::value)
            inputs.append(QVariant::fromValue(value));
    });
    // Without a script a status function succeeds with 1, a text function reports no errors, and
    // other values are zero or empty.
    QVariant fallback;
    if constexpr (std::is_same_v<Result, checkbase::Status>)
        fallback = 1;
    else if constexpr (std::is_same_v<Result, checkbase::Text>)
        fallback = QStringLiteral("Ошибок нет.");
    else if constexpr (!std::is_void_v<typename Result::Type>)
        fallback = QVariant::fromValue(typename Result::Type());
    const Answer given = call(function, inputs, fallback);
    qsizetype nextOut = 0;
    checkbase::forEachArgument<Member>(values, [&](auto out, auto &value, std::size_t) {
        if constexpr (decltype(out)::value) {
            // When fewer out values are scripted than the function has, the remaining parameters
            // stay untouched.
            if (nextOut < given.outs.size())
                value = given.outs.at(nextOut++).template value<std::remove_reference_t<decltype(value)>>();
        }
    });
    if constexpr (!std::is_void_v<typename Result::Type>)
        return given.result.template value<typename Result::Type>();
}

// Registration goes through call as well, so it shows in the log and can trigger an action before
// the handler is stored.
#define CHECK_BASE_FAKE_EVENT(event, Handler, parameters, arguments)                                                   \
  void FakeCheckBaseLibrary::Set##event(Handler handler)                                                               \
  {                                                                                                                    \
    call(QStringLiteral("Set" #event), {}, {});                                                                        \
    event = handler;                                                                                                   \
  }
#define CHECK_BASE_FAKE_FUNCTION(Result, name, parameters, arguments, buffer)                                          \
  checkbase::Result::Type FakeCheckBaseLibrary::name parameters                                                        \
  {                                                                                                                    \
    return answer<checkbase::Result, decltype(&CheckBaseLibrary::name)>(QStringLiteral(#name),                         \
                                                                        std::forward_as_tuple arguments);              \
  }
CHECK_BASE_LIBRARY(CHECK_BASE_FAKE_FUNCTION, CHECK_BASE_FAKE_EVENT)
