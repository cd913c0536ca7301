#pragma once

#include "CheckBaseFunctions.h"

#include <QString>

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The demo's one way into the check-base library: its 57 functions, with
// texts as QString (the implementation converts them to and from
// Windows-1251) and out texts returned through references. The program uses
// Vermo100Library, which calls the library; tests put a scripted fake in
// its place.
class CheckBaseLibrary
{
public:
    virtual ~CheckBaseLibrary() = default;

#define CHECK_BASE_DECLARE_EVENT(event, Handler, parameters, arguments) virtual void Set##event(Handler handler) = 0;
#define CHECK_BASE_DECLARE_FUNCTION(Result, name, parameters, arguments, buffer)                                       \
  virtual checkbase::Result::Type name parameters = 0;
    CHECK_BASE_LIBRARY(CHECK_BASE_DECLARE_FUNCTION, CHECK_BASE_DECLARE_EVENT)
#undef CHECK_BASE_DECLARE_EVENT
#undef CHECK_BASE_DECLARE_FUNCTION
};

// In a class that implements the whole library: its overrides.
#define CHECK_BASE_OVERRIDE_EVENT(event, Handler, parameters, arguments) void Set##event(Handler handler) override;
#define CHECK_BASE_OVERRIDE_FUNCTION(Result, name, parameters, arguments, buffer)                                      \
  checkbase::Result::Type name parameters override;
#define CHECK_BASE_OVERRIDES CHECK_BASE_LIBRARY(CHECK_BASE_OVERRIDE_FUNCTION, CHECK_BASE_OVERRIDE_EVENT)

namespace checkbase {

template <typename Member>
struct Signature;

template <typename R, typename... P>
struct Signature<R (CheckBaseLibrary::*)(P...)>
{
    using Parameters = std::tuple<P...>;
};

// The function writes an out parameter: a reference to the caller's variable.
template <typename P>
constexpr bool isOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

namespace detail {
template <typename Parameters, typename Values, typename Visit, std::size_t... I>
void visitArguments(Values &values, Visit &visit, std::index_sequence<I...>)
{
    (visit(std::bool_constant<isOut<std::tuple_element_t<I, Parameters>>>(), std::get<I>(values), I), ...);
}
} // namespace detail

// Calls visit(out, value, index) for each argument of a call of the
// function Member, in declaration order; out tells an out parameter.
template <typename Member, typename Values, typename Visit>
void forEachArgument(Values &values, Visit &&visit)
{
    using Parameters = typename Signature<Member>::Parameters;
    detail::visitArguments<Parameters>(values, visit, std::make_index_sequence<std::tuple_size_v<Parameters>>());
}

} // namespace checkbase
