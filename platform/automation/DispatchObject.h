#pragma once

#include "AutomationObject.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

namespace automation {

// A ready base for objects whose members are declared in a table: register
// each property with a getter and/or setter and each method with a body,
// then look-up by name, read-only and write-only checks and the errors for
// unknown members come for free. Typed properties bound to a field check
// written values the same way for every object; what an object does about
// an accepted or refused value is its own (valueAccepted, valueRefused).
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

    // What a caller may do with a member, for references and tools.
    struct MemberInfo
    {
        QString name;
        bool method = false;
        bool readable = false;
        bool writable = false;
        // What a property holds or a method returns; invalid where the
        // declaration does not tell (a getter returning QVariant, or none).
        QMetaType type;
    };
    // The declared members in declaration order.
    std::vector<MemberInfo> memberInfos() const;

protected:
    DispatchObject();
    ~DispatchObject() override;

    enum class Access { ReadWrite, WriteOnly };
    enum class Characters { Any, DigitsOnly };

    // A null getter makes a write-only property, a null setter a read-only
    // one. The property's type is what the getter returns.
    template <typename Read>
    void addProperty(const QString &name, Read getter, Setter setter)
    {
        addMember({name, Getter(std::move(getter)), std::move(setter), {}, returnType<Read>()});
    }
    template <typename Read>
    void addReadOnlyProperty(const QString &name, Read getter)
    {
        addProperty(name, std::move(getter), nullptr);
    }
    // Without a getter, the declaration names the type the setter takes.
    void addWriteOnlyProperty(const QString &name, QMetaType type, Setter setter);
    void addMethod(const QString &name, Method method);

    // Typed properties over a field. A value that does not convert raises
    // AutomationError and reaches no hook; a value outside the bounds leaves
    // the field as it was.
    void addIntProperty(const QString &name, int &field, int lowest = std::numeric_limits<int>::min(),
                        int highest = std::numeric_limits<int>::max(), Access access = Access::ReadWrite);
    // Not a number is outside any bounds.
    void addRealProperty(const QString &name, double &field, double lowest = -std::numeric_limits<double>::max(),
                         double highest = std::numeric_limits<double>::max());
    // An empty text passes the digits check.
    void addTextProperty(const QString &name, QString &field, int maxLength = std::numeric_limits<int>::max(),
                         Characters characters = Characters::Any);
    void addFlagProperty(const QString &name, bool &field);
    void addDateTimeProperty(const QString &name, QDateTime &field);

    // Run after a typed property took a written value, or refused it.
    virtual void valueAccepted(const QString &property);
    virtual void valueRefused(const QString &property);

private:
    struct Member
    {
        QString name;
        Getter getter;
        Setter setter;
        Method method;
        QMetaType type;
        // The name folded unit by unit, as look-ups compare it.
        QString foldedName = {};
        // A typed property's field, read without the getter's indirection.
        enum class Field { None, Int, Real, Flag } fieldKind = Field::None;
        const void *field = nullptr;
    };
    void readsField(Member::Field kind, const void *field);
    template <typename Read>
    static QMetaType returnType()
    {
        if constexpr (std::is_same_v<Read, std::nullptr_t>) {
            return {};
        } else {
            using Value = std::decay_t<std::invoke_result_t<Read &>>;
            if constexpr (std::is_same_v<Value, QVariant>)
                return {};
            else
                return QMetaType::fromType<Value>();
        }
    }
    void addMember(Member member);
    // A name's first and last four units, folded: with its length, the
    // whole of a name of up to eight units.
    struct FoldedKey
    {
        quint64 first = 0;
        quint64 last = 0;
    };
    static FoldedKey foldedKey(QStringView name);
    static size_t hashOf(const FoldedKey &key, qsizetype size);
    // Inline, as every access by id passes here.
    const Member &member(MemberId id) const
    {
        if (Q_UNLIKELY(id < 0 || size_t(id) >= m_members.size()))
            raiseUnknownMember(id);
        return m_members[size_t(id)];
    }
    [[noreturn]] Q_DECL_COLD_FUNCTION static void raiseUnknownMember(MemberId id);

    std::vector<Member> m_members;
    // Members by the hash of their case-folded name, in an open-addressing
    // table of a power-of-two size kept at most half full: a look-up in any
    // letter case hashes the name once, compares it with one or two
    // candidates by content and allocates nothing. A slot views its
    // member's folded name, whose text stays in place when the member table
    // grows (a moved QString keeps its data), so a look-up reads no member.
    struct Slot
    {
        FoldedKey key = {};
        QStringView name;
        MemberId id = UnknownMember;
    };
    void insertSlot(MemberId id);
    std::vector<Slot> m_slots;
};

} // namespace automation
