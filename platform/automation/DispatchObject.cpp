#include "DispatchObject.h"

namespace automation {

DispatchObject::DispatchObject() = default;
DispatchObject::~DispatchObject() = default;

void DispatchObject::addProperty(const QString &name, Getter getter, Setter setter)
{
    Q_ASSERT(!m_idsByFoldedName.contains(name.toCaseFolded()));
    m_idsByFoldedName.insert(name.toCaseFolded(), MemberId(m_members.size()));
    m_members.push_back({name, std::move(getter), std::move(setter), {}});
}

void DispatchObject::addMethod(const QString &name, Method method)
{
    Q_ASSERT(!m_idsByFoldedName.contains(name.toCaseFolded()));
    m_idsByFoldedName.insert(name.toCaseFolded(), MemberId(m_members.size()));
    m_members.push_back({name, {}, {}, std::move(method)});
}

MemberId DispatchObject::memberId(const QString &name) const
{
    // Most callers spell members exactly as declared; try that first.
    const auto exact = m_idsByFoldedName.constFind(name);
    if (exact != m_idsByFoldedName.constEnd())
        return exact.value();
    return m_idsByFoldedName.value(name.toCaseFolded(), UnknownMember);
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
