#pragma once

#include "CheckBaseLibrary.h"

#include "automation/CallTrace.h"

#include <QString>
#include <QVariant>

#include <functional>

// The check-base library with every call of its functions and every event
// it raises written to a call trace: arguments, return value and out values,
// and for an event its arguments and how long the program's handler took.
// The library has one set of event handlers per process, and so does this:
// one traced library at a time.
class TracingCheckBaseLibrary : public CheckBaseLibrary
{
public:
    TracingCheckBaseLibrary(CheckBaseLibrary &library, automation::CallTrace &trace);
    ~TracingCheckBaseLibrary() override;

    CHECK_BASE_OVERRIDES

private:
    // Runs one call of the library and writes its line; outs describes the
    // out values once the call is over. A Polled function's repeated
    // answers make one line.
    template <typename Result, typename Call, typename Outs>
    auto traced(const char *function, const QString &arguments, Call &&call, Outs &&outs);
    // A call of the library's function Member with the values of its
    // parameters, named as in names ("(index, line)").
    template <typename Result, typename Member, typename Call, typename Values>
    auto traced(const char *function, const char *names, Call &&call, Values values);
    void traced(const char *function, const void *handler, const std::function<void()> &call);
    // Writes an event once the program's handler is done with it.
    template <typename Values>
    void raised(const char *event, Values values, const std::function<void()> &handler);

#define CHECK_BASE_RELAY(event, Handler, parameters, arguments) static void VERMO100_STDCALL relay##event parameters;
    CHECK_BASE_LIBRARY(CHECK_BASE_IGNORE_FUNCTION, CHECK_BASE_RELAY)
#undef CHECK_BASE_RELAY

    // The program's handlers, which the relays call.
    struct Handlers
    {
#define CHECK_BASE_HANDLER(event, Handler, parameters, arguments) Handler event = nullptr;
        CHECK_BASE_LIBRARY(CHECK_BASE_IGNORE_FUNCTION, CHECK_BASE_HANDLER)
#undef CHECK_BASE_HANDLER
    };

    CheckBaseLibrary &m_library;
    automation::CallTrace &m_trace;
    Handlers m_handlers;
};
