/*
 * Turns access by name into access by id: property, setProperty and call each ask the virtual
 * memberId first, then hand the id to the matching virtual method. An unknown name goes to
 * raiseUnknownName, which tells the unknownNameUsed hook and then throws, so UnknownMember is
 * never passed on from here.
 */
#include "AutomationObject.h"

namespace automation {

AutomationError::AutomationError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

QString AutomationError::text() const
{
    // The constructor stored the text as UTF-8, so Cyrillic messages come back intact.
    return QString::fromUtf8(what());
}

AutomationObject::~AutomationObject() = default;

void AutomationObject::unknownNameUsed(const QString &, MemberAccess, const QVariant &, const AutomationError &) { }

void AutomationObject::raiseUnknownName(const QString &name, MemberAccess access, const QVariant &value)
{
    const AutomationError error(QStringLiteral("Неизвестное имя: %1").arg(name));
    unknownNameUsed(name, access, value, error);
    throw error;
}

QVariant AutomationObject::property(const QString &name)
{
    const MemberId id = memberId(name);
    if (id == UnknownMember)
        raiseUnknownName(name, MemberAccess::Get, QVariant());
    return propertyById(id);
}

void AutomationObject::setProperty(const QString &name, const QVariant &value)
{
    const MemberId id = memberId(name);
    if (id == UnknownMember)
        raiseUnknownName(name, MemberAccess::Set, value);
    setPropertyById(id, value);
}

QVariant AutomationObject::call(const QString &name)
{
    const MemberId id = memberId(name);
    if (id == UnknownMember)
        raiseUnknownName(name, MemberAccess::Call, QVariant());
    return callById(id);
}

} // namespace automation
