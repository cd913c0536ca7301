#pragma once

#include "AutomationObject.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <vector>

namespace automation {

// A ready base for objects whose members are declared in a table: register
// each property with a getter and/or setter and each method with a body,
// then look-up by name, read-only and write-only checks and the errors for
// unknown members come for free.
class AUTOMATION_EXPORT DispatchObject : public AutomationObject
{
public:
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;
    using Method = std::function<int()>;

    MemberId memberId(const QString &name) const override;
    QVariant propertyById(MemberId id) override;
    void setPropertyById(MemberId id, const QVariant &value) override;
    QVariant callById(MemberId id) override;

    // The declared member names in declaration order.
    QStringList memberNames() const;

protected:
    DispatchObject();
    ~DispatchObject() override;

    // A null getter makes a write-only property, a null setter a read-only one.
    void addProperty(const QString &name, Getter getter, Setter setter);
    void addMethod(const QString &name, Method method);

private:
    struct Member
    {
        QString name;
        Getter getter;
        Setter setter;
        Method method;
    };
    void addMember(Member member);
    const Member &member(MemberId id) const;

    std::vector<Member> m_members;
    QHash<QString, MemberId> m_idsByName;
    QHash<QString, MemberId> m_idsByFoldedName;

    // Names callers used lately. Callers pass the same strings again (literals,
    // kept names); a cached string shares the caller's text, which therefore
    // cannot change or be freed while cached, so equal data pointers mean
    // equal names and the look-up needs no hashing.
    struct RecentName
    {
        QString name;
        MemberId id = UnknownMember;
    };
    mutable std::array<RecentName, 64> m_recentNames;
};

} // namespace automation
