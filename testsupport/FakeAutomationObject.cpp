/*
 * Plays the part of an automation object in tests by answering from hash tables that the test
 * fills beforehand. A caller turns a name into an id with memberId(), and the three ById methods
 * turn it back with nameOf(), let a scripted error throw, then work on the tables and the log.
 * Table keys are lower-cased, so scripting and access may differ in letter case, while the log
 * keeps the caller's spelling. The scripting methods touch the tables alone and leave the log as
 * it is.
 */
#include "FakeAutomationObject.h"

#include "automation/Variant.h"

namespace testsupport {

namespace {

QString accessName(FakeAutomationObject::Access access)
{
    switch (access) {
    case FakeAutomationObject::Access::Get: return QStringLiteral("get");
    case FakeAutomationObject::Access::Set: return QStringLiteral("set");
    case FakeAutomationObject::Access::Call: break;
    }
    return QStringLiteral("call");
}

QString throwKey(FakeAutomationObject::Access access, const QString &member)
{
    // Get, Set and Call of one member get separate keys: a Set on "OutboundStream" becomes
    // "set:outboundstream", so reading it still works.
    return accessName(access) + QLatin1Char(':') + member.toLower();
}

QString printable(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Fifteen significant digits hide binary rounding: 43.2 prints as "43.2", where seventeen
    // would give 43.200000000000003.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

void FakeAutomationObject::setValue(const QString &name, const QVariant &value)
{
    m_values.insert(key(name), value);
}

QVariant FakeAutomationObject::value(const QString &name) const
{
    return m_values.value(key(name));
}

void FakeAutomationObject::setCallResult(const QString &method, int result)
{
    m_callResults.insert(key(method), result);
}

void FakeAutomationObject::onCall(const QString &method, std::function<void(FakeAutomationObject &)> action)
{
    m_callActions.insert(key(method), std::move(action));
}

void FakeAutomationObject::onSet(const QString &property,
                                 std::function<void(FakeAutomationObject &, const QVariant &)> action)
{
    m_setActions.insert(key(property), std::move(action));
}

void FakeAutomationObject::throwOn(Access access, const QString &member, const QString &message)
{
    m_throws.insert(throwKey(access, member), message);
}

void FakeAutomationObject::clearThrow(Access access, const QString &member)
{
    m_throws.remove(throwKey(access, member));
}

QStringList FakeAutomationObject::logLines() const
{
    return logLines({Access::Get, Access::Set, Access::Call});
}

QStringList FakeAutomationObject::logLines(QList<Access> accesses) const
{
    QStringList lines;
    for (const Entry &entry : m_log) {
        if (!accesses.contains(entry.access))
            continue;
        QString line = accessName(entry.access) + QLatin1Char(' ') + entry.member;
        // Get and Call lines leave out their result; it can still be read from the entry in log().
        if (entry.access == Access::Set)
            line += QLatin1Char('=') + printable(entry.value);
        lines << line;
    }
    return lines;
}

int FakeAutomationObject::count(Access access, const QString &member) const
{
    int n = 0;
    // The comparison adds 1 or 0. It ignores case because entries hold the spelling of the caller,
    // not the table key.
    for (const Entry &entry : m_log)
        n += entry.access == access && entry.member.compare(member, Qt::CaseInsensitive) == 0;
    return n;
}

QVariant FakeAutomationObject::lastWritten(const QString &property) const
{
    // Searches from the newest entry back. The answer comes from the log, so clearLog() forgets it
    // and setValue() does not change it.
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
        if (it->access == Access::Set && it->member.compare(property, Qt::CaseInsensitive) == 0)
            return it->value;
    }
    return {};
}

automation::MemberId FakeAutomationObject::memberId(const QString &name) const
{
    // Every name is a member; ids keep the caller's spelling for the log.
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        // An exact comparison: "Price" and "price" get two ids, say 0 and 1, yet both reach the
        // same value through key(). The list only grows, so an id once given stays valid.
        if (m_names.at(i) == name)
            return automation::MemberId(i);
    }
    m_names << name;
    return automation::MemberId(m_names.size() - 1);
}

QString FakeAutomationObject::nameOf(automation::MemberId id) const
{
    if (id < 0 || id >= m_names.size())
        throw automation::AutomationError(QStringLiteral("Неизвестный член объекта"));
    return m_names.at(id);
}

void FakeAutomationObject::throwIfScripted(Access access, const QString &member) const
{
    // The callers run this before they log or change anything, so a scripted failure leaves no
    // trace. The error stays armed until clearThrow().
    const auto it = m_throws.constFind(throwKey(access, member));
    if (it != m_throws.constEnd())
        throw automation::AutomationError(it.value());
}

QVariant FakeAutomationObject::propertyById(automation::MemberId id)
{
    const QString name = nameOf(id);
    throwIfScripted(Access::Get, name);
    const QVariant result = m_values.value(key(name));
    m_log.append({Access::Get, name, result});
    return result;
}

void FakeAutomationObject::setPropertyById(automation::MemberId id, const QVariant &value)
{
    const QString name = nameOf(id);
    throwIfScripted(Access::Set, name);
    m_log.append({Access::Set, name, value});
    // Stored before the action runs, so the action can replace the value with setValue(); the log
    // still holds what the caller wrote.
    m_values.insert(key(name), value);
    const auto action = m_setActions.constFind(key(name));
    if (action != m_setActions.constEnd())
        action.value()(*this, value);
}

QVariant FakeAutomationObject::callById(automation::MemberId id)
{
    const QString name = nameOf(id);
    throwIfScripted(Access::Call, name);
    const auto action = m_callActions.constFind(key(name));
    if (action != m_callActions.constEnd())
        action.value()(*this);
    // Looked up after the action, which may therefore still change this call's result with
    // setCallResult(). Accesses logged by the action come before the call's own entry.
    const int result = m_callResults.value(key(name), 0);
    m_log.append({Access::Call, name, result});
    return result;
}

} // namespace testsupport
