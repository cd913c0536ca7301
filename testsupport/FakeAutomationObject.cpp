/*
 * Scripts, serves and logs accesses to an automation object. A caller turns a name into an id with
 * memberId, then gets, sets or calls by that id; each of these finds the name again, raises a
 * scripted error if there is one, does the access and then logs it. With a member table the access
 * goes through Members, whose callbacks come back to storedValue, store and runMethod; without one
 * those are called directly. Both routes share the same lower-case maps, so a script works alike
 * in either. An access that throws leaves no log entry, and one that the table refuses is kept in
 * m_refusals until it is taken or reported.
 */
#include "FakeAutomationObject.h"

#include "automation/Variant.h"

#include <QTest>

#include <utility>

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

// Joins access and lower-case name, so "set:price" can throw while "get:price" still answers.
QString throwKey(FakeAutomationObject::Access access, const QString &member)
{
    return accessName(access) + QLatin1Char(':') + member.toLower();
}

// A written or scripted value as a member of that type holds it; raises
// what the driver raises for a value that does not convert.
QVariant converted(QMetaType type, const QVariant &value)
{
    // A type not listed, an invalid one included, lets the value through unchanged.
    switch (type.id()) {
    case QMetaType::Int: return automation::toInt32(value);
    case QMetaType::Double: return automation::toDouble(value);
    case QMetaType::QString: return automation::toString(value);
    case QMetaType::Bool: return automation::toBool(value);
    case QMetaType::QDateTime: return automation::toDateTime(value);
    default: return value;
    }
}

// This and the next three predicates are passed to checkScripted as its condition on a member.
bool isProperty(const FakeAutomationObject::MemberInfo &member)
{
    return !member.method;
}

bool isWritableProperty(const FakeAutomationObject::MemberInfo &member)
{
    return member.writable;
}

bool isMethod(const FakeAutomationObject::MemberInfo &member)
{
    return member.method;
}

// Accepts whatever it is given, so checkScripted then tests only that the name exists.
bool isMember(const FakeAutomationObject::MemberInfo &)
{
    return true;
}

QString printable(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as "0.3", where toString would give
    // "0.30000000000000004".
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

// The real driver's member table over the script: the object model's own
// checks of names, access and kinds, and the members' types.
class FakeAutomationObject::Members : public automation::DispatchObject
{
public:
    // The callbacks hold the fake by reference, which is sound because the fake owns this table.
    // They copy the name and type, as the vector belongs to the caller.
    Members(FakeAutomationObject &fake, const std::vector<MemberInfo> &members)
    {
        for (const MemberInfo &member : members) {
            m_infos.insert(key(member.name), member);
            const QString name = member.name;
            if (member.method) {
                addMethod(name, [&fake, name] { return fake.runMethod(name); });
                continue;
            }
            // Stays empty for a property that is not writable.
            Setter setter;
            if (member.writable)
                setter = [&fake, name, type = member.type](const QVariant &value) {
                    // Conversion comes first, so a value that raises leaves the stored one as it
                    // was.
                    fake.store(name, converted(type, value));
                };
            if (member.readable)
                addProperty(name, Getter([&fake, name] { return fake.storedValue(name); }), std::move(setter));
            else
                addWriteOnlyProperty(name, member.type, std::move(setter));
        }
    }

    // Null for a name the table lacks. The pointer leads into m_infos, which is filled only in the
    // constructor, so it holds as long as the table does.
    const MemberInfo *info(const QString &name) const
    {
        const auto it = m_infos.constFind(key(name));
        return it == m_infos.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, MemberInfo> m_infos;
};

// Leaves m_members null, which turns off the name checks. The constructors and destructor stand
// here because unique_ptr needs the complete Members.
FakeAutomationObject::FakeAutomationObject() = default;

FakeAutomationObject::FakeAutomationObject(const std::vector<MemberInfo> &members)
    : m_members(std::make_unique<Members>(*this, members))
{
}

FakeAutomationObject::~FakeAutomationObject()
{
    verify();
}

// Without a table there is nothing to check against. The words in what complete the failure text,
// such as "a writable property".
void FakeAutomationObject::checkScripted(const QString &name, const char *what, bool wanted(const MemberInfo &)) const
{
    if (!m_members)
        return;
    const MemberInfo *member = m_members->info(name);
    if (member && wanted(*member))
        return;
    const QByteArray text
        = QStringLiteral("the script names %1, which is not %2 of the driver").arg(name, QLatin1String(what)).toUtf8();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
}

// Goes straight into the map: no conversion, no log entry and no onSet action. Only a property is
// asked for, so a read-only one can be given its value here.
void FakeAutomationObject::setValue(const QString &name, const QVariant &value)
{
    checkScripted(name, "a property", isProperty);
    m_values.insert(key(name), value);
}

// Gives an empty QVariant for a property nobody has set, where a read through a strict fake gives
// the type's empty value.
QVariant FakeAutomationObject::value(const QString &name) const
{
    return m_values.value(key(name));
}

// Holds for every later call until replaced; results are not queued.
void FakeAutomationObject::setCallResult(const QString &method, int result)
{
    checkScripted(method, "a method", isMethod);
    m_callResults.insert(key(method), result);
}

void FakeAutomationObject::onCall(const QString &method, std::function<void(FakeAutomationObject &)> action)
{
    checkScripted(method, "a method", isMethod);
    m_callActions.insert(key(method), std::move(action));
}

// A writable property is asked for because the action runs only after a write has succeeded.
void FakeAutomationObject::onSet(const QString &property,
                                 std::function<void(FakeAutomationObject &, const QVariant &)> action)
{
    checkScripted(property, "a writable property", isWritableProperty);
    m_setActions.insert(key(property), std::move(action));
}

// The error is raised at each such access until clearThrow removes it.
void FakeAutomationObject::throwOn(Access access, const QString &member, const QString &message)
{
    checkScripted(member, "a member", isMember);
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
        // Only writes show their value; results of reads and calls stay in the entries.
        if (entry.access == Access::Set)
            line += QLatin1Char('=') + printable(entry.value);
        lines << line;
    }
    return lines;
}

// Ignores case because the log keeps each caller's spelling.
int FakeAutomationObject::count(Access access, const QString &member) const
{
    int n = 0;
    for (const Entry &entry : m_log)
        n += entry.access == access && entry.member.compare(member, Qt::CaseInsensitive) == 0;
    return n;
}

// Searches from the newest entry back. The value is the one the caller passed, before any
// conversion to the member's type.
QVariant FakeAutomationObject::lastWritten(const QString &property) const
{
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
        if (it->access == Access::Set && it->member.compare(property, Qt::CaseInsensitive) == 0)
            return it->value;
    }
    return {};
}

QStringList FakeAutomationObject::takeRefusals()
{
    return std::exchange(m_refusals, {});
}

bool FakeAutomationObject::verify()
{
    if (m_refusals.isEmpty())
        return true;
    const QByteArray text = QStringLiteral("the driver refused %1 access(es): %2")
                                .arg(m_refusals.size())
                                .arg(m_refusals.join(u"; "))
                                .toUtf8();
    // Emptied before reporting, so that the destructor's call does not report the same refusals
    // again.
    m_refusals.clear();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
    return false;
}

automation::MemberId FakeAutomationObject::memberId(const QString &name) const
{
    if (m_members && m_members->memberId(name) == automation::UnknownMember) {
        m_refusals << QStringLiteral("unknown name ") + name;
        return automation::UnknownMember;
    }
    // Ids keep the caller's spelling for the log.
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i) == name)
            return automation::MemberId(i);
    }
    // Names are only appended, so an id, being an index, stays valid. Without a table, "Price" and
    // then "price" get ids 0 and 1, yet share one value through key().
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
    const auto it = m_throws.constFind(throwKey(access, member));
    if (it != m_throws.constEnd())
        throw automation::AutomationError(it.value());
}

// Notes the table's error and passes it on to the caller. The deduced return type also covers a
// body returning nothing, and requires this definition to stand above its users.
template <typename Body>
auto FakeAutomationObject::refusing(Access access, const QString &name, Body &&body)
{
    try {
        return body();
    } catch (const automation::AutomationError &error) {
        m_refusals << accessName(access) + QLatin1Char(' ') + name + QStringLiteral(": ") + error.text();
        throw;
    }
}

QVariant FakeAutomationObject::read(const QString &name)
{
    if (!m_members)
        return storedValue(name);
    // The table has ids of its own, so the name is looked up again; the fake's id would not fit
    // here.
    return refusing(Access::Get, name, [&] { return m_members->propertyById(m_members->memberId(name)); });
}

void FakeAutomationObject::write(const QString &name, const QVariant &value)
{
    if (!m_members) {
        store(name, value);
        return;
    }
    refusing(Access::Set, name, [&] { m_members->setPropertyById(m_members->memberId(name), value); });
}

int FakeAutomationObject::run(const QString &method)
{
    if (!m_members)
        return runMethod(method);
    return refusing(Access::Call, method,
                    [&] { return automation::toInt32(m_members->callById(m_members->memberId(method))); });
}

QVariant FakeAutomationObject::storedValue(const QString &name) const
{
    const auto it = m_values.constFind(key(name));
    if (it != m_values.constEnd())
        return it.value();
    // With nothing stored, an Int member reads as 0 and a member without a valid type as an empty
    // QVariant.
    const MemberInfo *member = m_members ? m_members->info(name) : nullptr;
    return member && member->type.isValid() ? QVariant(member->type) : QVariant();
}

void FakeAutomationObject::store(const QString &name, const QVariant &value)
{
    m_values.insert(key(name), value);
}

int FakeAutomationObject::runMethod(const QString &method)
{
    const auto action = m_callActions.constFind(key(method));
    if (action != m_callActions.constEnd())
        action.value()(*this);
    // Looked up after the action, which may therefore set the result of the very call it runs in.
    return m_callResults.value(key(method), 0);
}

QVariant FakeAutomationObject::propertyById(automation::MemberId id)
{
    const QString name = nameOf(id);
    // Raised outside refusing(), so a scripted error is not counted as a refusal.
    throwIfScripted(Access::Get, name);
    const QVariant result = read(name);
    m_log.append({Access::Get, name, result});
    return result;
}

void FakeAutomationObject::setPropertyById(automation::MemberId id, const QVariant &value)
{
    const QString name = nameOf(id);
    throwIfScripted(Access::Set, name);
    write(name, value);
    // Logged before the action runs, so accesses the action makes follow this write in the log.
    m_log.append({Access::Set, name, value});
    const auto action = m_setActions.constFind(key(name));
    if (action != m_setActions.constEnd())
        action.value()(*this, value);
}

QVariant FakeAutomationObject::callById(automation::MemberId id)
{
    const QString name = nameOf(id);
    throwIfScripted(Access::Call, name);
    // The scripted action runs in here, so accesses it makes come before this call in the log.
    const int result = run(name);
    m_log.append({Access::Call, name, result});
    return result;
}

} // namespace testsupport
