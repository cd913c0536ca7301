#pragma once

#include "CheckBaseLibrary.h"

#include <QHash>
#include <QQueue>
#include <QStringList>
#include <QVariant>

#include <functional>

// A scripted check-base library: logs every call with its arguments
// ("ConnectKKM(3)", "SetSupplierCode(\"\")", "cbAddSale(\"Хлеб\", 12.5, 2, 3)"),
// answers from queued results (a status or value, then the out values in
// order) or from per-function defaults (status 1, zero values), and can run
// an action inside a chosen call. Keeps the registered event handlers so
// that a test can raise the events.
class FakeCheckBaseLibrary : public CheckBaseLibrary
{
public:
    // The next call of function gives result and fills its out parameters
    // with outs, in declaration order.
    void will(const QString &function, const QVariant &result, const QVariantList &outs = {});
    // Every call of function without a queued answer gives result.
    void byDefault(const QString &function, const QVariant &result);
    // Runs action inside the next call of function, after logging it.
    void during(const QString &function, std::function<void()> action);

    const QStringList &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    int count(const QString &call) const { return int(m_log.count(call)); }
    // Whether every queued answer and action has been used.
    bool allUsed() const;

    // The handlers the program registered, by event: raise an event by
    // calling its handler.
#define CHECK_BASE_FAKE_HANDLER(event, Handler, parameters, arguments) Handler event = nullptr;
    CHECK_BASE_LIBRARY(CHECK_BASE_IGNORE_FUNCTION, CHECK_BASE_FAKE_HANDLER)
#undef CHECK_BASE_FAKE_HANDLER

    CHECK_BASE_OVERRIDES

private:
    struct Answer
    {
        QVariant result;
        QVariantList outs;
    };
    // Logs the call, runs a queued action, and gives the answer.
    Answer call(const QString &function, const QVariantList &arguments, const QVariant &fallback);
    // A call of the library's function Member: logs the values of its
    // parameters, fills its out parameters and gives its result.
    template <typename Result, typename Member, typename Values>
    typename Result::Type answer(const QString &function, Values values);

    QHash<QString, QQueue<Answer>> m_answers;
    QHash<QString, QVariant> m_defaults;
    QHash<QString, QQueue<std::function<void()>>> m_actions;
    QStringList m_log;
};
