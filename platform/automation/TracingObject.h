#pragma once

#include "AutomationExport.h"
#include "AutomationObject.h"

#include <QHash>
#include <QString>

#include <memory>

namespace automation {

class CallTrace;

// What a driver tells of its last method, as a call's result_code column
// shows it: ResultCode, then ResultDescription (the FR driver's
// ResultCodeDescription), then BadParam and BadParamDescription when
// BadParam is not 0, separated by blanks. Read after the method, not as
// lines of their own; members the object lacks or that hold no value are
// left out, an error reading one ends the column.
class AUTOMATION_EXPORT ResultMembers
{
public:
    explicit ResultMembers(const AutomationObject &object);
    QString read(AutomationObject &object) const;

private:
    MemberId m_code;
    MemberId m_description;
    MemberId m_codeDescription;
    MemberId m_badParam;
    MemberId m_badParamDescription;
};

// Any automation object with every access written to a call trace: each
// get, set and call with its value, what the driver said of a method
// (ResultMembers), the error an access raised, and its duration. Member
// names are written as the program spelled them; the values of password
// members are written as *** unless the trace shows secrets.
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
    QString valueOf(const QString &name, const QVariant &value) const;

    std::unique_ptr<AutomationObject> m_traced;
    CallTrace &m_trace;
    const ResultMembers m_resultMembers;
    // The spelling the program last used for each member.
    mutable QHash<MemberId, QString> m_names;
};

} // namespace automation
