#pragma once

#include "AutomationExport.h"
#include "AutomationObject.h"

#include <QHash>
#include <QString>

#include <memory>

namespace automation {

class CallTrace;

// Any automation object with every access written to a call trace: each
// get, set and call with its value, the ResultCode that followed a method
// (when the object has one), the error an access raised, and its duration.
// Member names are written as the program spelled them.
class AUTOMATION_EXPORT TracingObject : public AutomationObject
{
public:
    TracingObject(std::unique_ptr<AutomationObject> traced, CallTrace &trace);
    ~TracingObject() override;

    // object itself when trace is null, so that tracing off costs nothing.
    static std::unique_ptr<AutomationObject> wrap(std::unique_ptr<AutomationObject> object, CallTrace *trace);

    AutomationObject &traced() const { return *m_traced; }

    MemberId memberId(const QString &name) const override;
    QVariant propertyById(MemberId id) override;
    void setPropertyById(MemberId id, const QVariant &value) override;
    QVariant callById(MemberId id) override;

protected:
    void unknownNameUsed(const QString &name, MemberAccess access, const QVariant &value,
                         const AutomationError &error) override;

private:
    QString nameOf(MemberId id) const;
    QString resultCode();

    std::unique_ptr<AutomationObject> m_traced;
    CallTrace &m_trace;
    MemberId m_resultCodeId = UnknownMember;
    // The spelling the program last used for each member.
    mutable QHash<MemberId, QString> m_names;
};

} // namespace automation
