/*
 * Carries calls made through the CheckBaseLibrary interface to the C functions of vermo100.h. The
 * two macros at the end, expanded over the CHECK_BASE_LIBRARY list, generate the method bodies, so
 * a function is added in that list and not here. Forward wraps each parameter in an Argument,
 * passes the C side of each to the function, and afterwards lets the Arguments bring out texts
 * back to the caller. Event setters skip this path and hand the handler over unchanged.
 */
#include "Vermo100Library.h"

#include "Cp1251.h"

#include <QByteArray>

#include <tuple>
#include <type_traits>

namespace {

// One argument on the library's side of a call: a number as it is, a text in
// Windows-1251, an out parameter as the pointer the library writes through.
template <typename P, std::size_t Buffer>
class Argument
{
public:
    explicit Argument(P value)
        : m_value(value)
    {
    }
    P c() const { return m_value; }
    void finish(int) { }

private:
    P m_value;
};

template <std::size_t Buffer>
class Argument<const QString &, Buffer>
{
public:
    // The converted bytes live in the member, so the pointer given by c() stays valid until the
    // call has returned.
    explicit Argument(const QString &text)
        : m_text(toCp1251(text))
    {
    }
    const char *c() const { return m_text.constData(); }
    void finish(int) { }

private:
    QByteArray m_text;
};

template <typename T, std::size_t Buffer>
class Argument<T &, Buffer>
{
public:
    // The library writes straight into the caller's variable, so finish has nothing to copy, and
    // whatever was written stays there even when the status reports a failure.
    explicit Argument(T &out)
        : m_out(out)
    {
    }
    T *c() const { return &m_out; }
    void finish(int) { }

private:
    T &m_out;
};

// An out text: the library either fills the caller's buffer (read no further
// than its end) or points at a text of its own.
template <std::size_t Buffer>
class Argument<QString &, Buffer>
{
    static_assert(Buffer > 0, "an out text needs the size of its buffer");

public:
    explicit Argument(QString &out)
        : m_out(out)
    {
    }
    char **c()
    {
        // Set here and not in the constructor: the Argument is moved into the tuple after
        // construction, and a pointer taken earlier would aim at the buffer of the temporary.
        m_text = m_buffer;
        return &m_text;
    }
    void finish(int status)
    {
        // With a status other than 1, or a null pointer, the caller's string keeps its old value.
        if (status != 1 || !m_text)
            return;
        // An unchanged pointer means our buffer was filled. The QByteArray copy adds the
        // terminating zero that a completely full buffer lacks.
        if (m_text == m_buffer)
            m_out = fromCp1251(QByteArray(m_buffer, qsizetype(qstrnlen(m_buffer, Buffer))).constData());
        else
            m_out = fromCp1251(m_text);
    }

private:
    QString &m_out;
    char m_buffer[Buffer] = {};
    char *m_text = nullptr;
};

// How the library declares a parameter the demo passes as P.
template <typename P>
struct CParameter
{
    using Type = P;
};
template <>
struct CParameter<const QString &>
{
    using Type = const char *;
};
template <>
struct CParameter<QString &>
{
    using Type = char **;
};
template <typename T>
struct CParameter<T &>
{
    using Type = T *;
};

template <typename Result, std::size_t Buffer, typename Member>
struct Forward;

// Takes the member function's type apart, so the parameter types that choose the Arguments come
// from the interface itself.
template <typename Result, std::size_t Buffer, typename R, typename... P>
struct Forward<Result, Buffer, R (CheckBaseLibrary::*)(P...)>
{
    using CFunction = typename Result::CType(VERMO100_STDCALL *)(typename CParameter<P>::Type...);

    template <typename Function, typename Values>
    static R call(Function function, Values values)
    {
        static_assert(std::is_same_v<Function, CFunction>, "the list of functions differs from vermo100.h");
        // The values are references to the method's own parameters, so out Arguments bind to the
        // caller's variables. The tuple must outlive the call, because the C pointers lead into
        // it.
        std::tuple<Argument<P, Buffer>...> sides = std::apply(
            [](auto &...value) { return std::tuple<Argument<P, Buffer>...>(Argument<P, Buffer>(value)...); }, values);
        return std::apply(
            [&](auto &...side) -> R {
                const auto result = function(side.c()...);
                // Only an int result can serve as the status finish checks; with another C result
                // an out text would stay unfilled.
                if constexpr (std::is_same_v<typename Result::CType, int>)
                    (side.finish(result), ...);
                if constexpr (std::is_same_v<Result, checkbase::Text>)
                    return fromCp1251(result);
                else if constexpr (!std::is_void_v<R>)
                    return result;
            },
            sides);
    }
};

} // namespace

// The leading :: selects the C function; without it the name would find the method being defined.
#define CHECK_BASE_FORWARD_EVENT(event, Handler, parameters, arguments)                                                \
  void Vermo100Library::Set##event(Handler handler)                                                                    \
  {                                                                                                                    \
    static_assert(std::is_same_v<decltype(&::Set##event), void(VERMO100_STDCALL *)(Handler)>,                          \
                  "the list of functions differs from vermo100.h");                                                    \
    ::Set##event(handler);                                                                                             \
  }
// The list gives arguments in parentheses, so writing them after forward_as_tuple forms the call.
#define CHECK_BASE_FORWARD_FUNCTION(Result, name, parameters, arguments, buffer)                                       \
  checkbase::Result::Type Vermo100Library::name parameters                                                             \
  {                                                                                                                    \
    return Forward<checkbase::Result, buffer, decltype(&CheckBaseLibrary::name)>::call(                                \
        &::name, std::forward_as_tuple arguments);                                                                     \
  }
CHECK_BASE_LIBRARY(CHECK_BASE_FORWARD_FUNCTION, CHECK_BASE_FORWARD_EVENT)
