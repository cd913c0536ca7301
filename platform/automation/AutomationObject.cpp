#include "AutomationObject.h"

namespace automation {

AutomationError::AutomationError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

QString AutomationError::text() const
{
    return QString::fromUtf8(what());
}

AutomationObject::~AutomationObject() = default;

MemberId AutomationObject::requireMember(const QString &name) const
{
    const MemberId id = memberId(name);
    if (id == UnknownMember)
        throw AutomationError(QStringLiteral("Неизвестное имя: %1").arg(name));
    return id;
}

QVariant AutomationObject::property(const QString &name)
{
    return propertyById(requireMember(name));
}

void AutomationObject::setProperty(const QString &name, const QVariant &value)
{
    setPropertyById(requireMember(name), value);
}

QVariant AutomationObject::call(const QString &name)
{
    return callById(requireMember(name));
}

} // namespace automation
