#pragma once

#include "AutomationExport.h"

#include <QString>

namespace automation {

// The window whose handler is running, for the trace's window column: set
// for as long as the handler runs, the innermost one counting. One per
// thread; the program's accesses all come from its user-interface thread.
class AUTOMATION_EXPORT TraceOrigin
{
public:
    explicit TraceOrigin(const QString &window);
    ~TraceOrigin();
    TraceOrigin(const TraceOrigin &) = delete;
    TraceOrigin &operator=(const TraceOrigin &) = delete;

    // Empty outside every handler.
    static QString current();

private:
    QString m_outer;
};

} // namespace automation
