#pragma once

#include "AutomationExport.h"

#include <QString>
#include <QVariant>

#include <stdexcept>

namespace automation {

// An error that the object model raises: unknown member, wrong value type,
// object gone. Device failures are never errors; drivers report them through
// their ResultCode property.
class AUTOMATION_EXPORT AutomationError : public std::runtime_error
{
public:
    explicit AutomationError(const QString &text);
    QString text() const;
};

// Identifies a member once its name has been looked up (a dispatch id).
using MemberId = int;
constexpr MemberId UnknownMember = -1;

enum class MemberAccess { Get, Set, Call };

// A late-bound object: properties and argument-less methods addressed by
// name, names compared case-insensitively. Values are QVariant holding
// int (32-bit), double, QString, bool or QDateTime.
class AUTOMATION_EXPORT AutomationObject
{
public:
    virtual ~AutomationObject();

    QVariant property(const QString &name);
    void setProperty(const QString &name, const QVariant &value);
    QVariant call(const QString &name);

    // The id of a member, or UnknownMember. Looking a name up once and
    // using its id afterwards avoids the name look-up on every access.
    virtual MemberId memberId(const QString &name) const = 0;
    virtual QVariant propertyById(MemberId id) = 0;
    virtual void setPropertyById(MemberId id, const QVariant &value) = 0;
    virtual QVariant callById(MemberId id) = 0;

protected:
    AutomationObject() = default;

    // Told of an access by a name no member answers to, just before the
    // error is raised; value is what a Set would have written. A decorator
    // sees no other trace of such an access, since it never reaches a member.
    virtual void unknownNameUsed(const QString &name, MemberAccess access, const QVariant &value,
                                 const AutomationError &error);

private:
    [[noreturn]] void raiseUnknownName(const QString &name, MemberAccess access, const QVariant &value);
};

} // namespace automation
