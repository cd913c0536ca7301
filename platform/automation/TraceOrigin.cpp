/*
 * Each scope saves its thread's window name and puts it back when destroyed, so scopes must end
 * innermost first.
 */
#include "TraceOrigin.h"

namespace automation {

namespace {

thread_local QString currentWindow;

} // namespace

TraceOrigin::TraceOrigin(const QString &window)
    : m_outer(currentWindow)
{
    currentWindow = window;
}

TraceOrigin::~TraceOrigin()
{
    currentWindow = m_outer;
}

QString TraceOrigin::current()
{
    return currentWindow;
}

} // namespace automation
