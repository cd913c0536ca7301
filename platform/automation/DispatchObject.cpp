#include "DispatchObject.h"

namespace automation {

DispatchObject::DispatchObject() = default;
DispatchObject::~DispatchObject() = default;

void DispatchObject::addMember(Member member)
{
    Q_ASSERT(!m_idsByFoldedName.contains(member.name.toCaseFolded()));
    const auto id = MemberId(m_members.size());
    m_idsByName.insert(member.name, id);
    m_idsByFoldedName.insert(member.name.toCaseFolded(), id);
    m_members.push_back(std::move(member));
}

void DispatchObject::addProperty(const QString &name, Getter getter, Setter setter)
{
    addMember({name, std::move(getter), std::move(setter), {}});
}

void DispatchObject::addMethod(const QString &name, Method method)
{
    addMember({name, {}, {}, std::move(method)});
}

MemberId DispatchObject::memberId(const QString &name) const
{
    RecentName &recent = m_recentNames[(quintptr(name.constData()) / sizeof(QChar)) % m_recentNames.size()];
    if (!name.isNull() && recent.name.constData() == name.constData() && recent.name.size() == name.size())
        return recent.id;
    // Most callers spell members exactly as declared; try that before folding case.
    MemberId id = m_idsByName.value(name, UnknownMember);
    if (id == UnknownMember)
        id = m_idsByFoldedName.value(name.toCaseFolded(), UnknownMember);
    if (id != UnknownMember)
        recent = {name, id};
    return id;
}

const DispatchObject::Member &DispatchObject::member(MemberId id) const
{
    if (id < 0 || size_t(id) >= m_members.size())
        throw AutomationError(QStringLiteral("Неизвестный член объекта: %1").arg(id));
    return m_members[size_t(id)];
}

QVariant DispatchObject::propertyById(MemberId id)
{
    const Member &m = member(id);
    if (m.method)
        return m.method();
    if (!m.getter)
        throw AutomationError(QStringLiteral("Свойство %1 доступно только для записи").arg(m.name));
    return m.getter();
}

void DispatchObject::setPropertyById(MemberId id, const QVariant &value)
{
    const Member &m = member(id);
    if (!m.setter)
        throw AutomationError(m.method ? QStringLiteral("%1 - метод, а не свойство").arg(m.name)
                                       : QStringLiteral("Свойство %1 доступно только для чтения").arg(m.name));
    m.setter(value);
}

QVariant DispatchObject::callById(MemberId id)
{
    const Member &m = member(id);
    if (!m.method)
        throw AutomationError(QStringLiteral("%1 - свойство, а не метод").arg(m.name));
    return m.method();
}

QStringList DispatchObject::memberNames() const
{
    QStringList names;
    names.reserve(qsizetype(m_members.size()));
    for (const Member &m : m_members)
        names << m.name;
    return names;
}

} // namespace automation
