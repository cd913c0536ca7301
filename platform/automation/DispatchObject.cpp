#include "DispatchObject.h"

#include "Variant.h"
#include "text/Digits.h"

#include <algorithm>
#include <cstring>

namespace automation {

DispatchObject::DispatchObject() = default;
DispatchObject::~DispatchObject() = default;

namespace {

// Case folding a UTF-16 unit at a time, as the names' hash and their
// comparison must agree; ASCII, what member names are almost always made
// of, without the table look-up.
char16_t folded(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    return QChar(unit).toCaseFolded().unicode();
}

constexpr quint64 kBeyondAscii = 0xFF80FF80FF80FF80ULL;

// Four ASCII units folded at once: 0x20 added to each unit in 'A'..'Z'. No
// unit is above 0x7F, so no sum carries into the next unit.
quint64 foldedAscii(quint64 word)
{
    const quint64 fromA = word + 0x003F003F003F003FULL; // 0x80 set from 'A' on
    const quint64 pastZ = word + 0x0025002500250025ULL; // 0x80 set past 'Z'
    return word | (((fromA & ~pastZ) & 0x0080008000800080ULL) >> 2);
}

// Up to four units, folded, as one word; the missing units are zero.
quint64 foldedShort(const char16_t *units, qsizetype count)
{
    char16_t four[4] = {};
    for (qsizetype i = 0; i < count; ++i)
        four[i] = folded(units[i]);
    quint64 word;
    std::memcpy(&word, four, sizeof word);
    return word;
}

// Four units, folded, as one word.
Q_ALWAYS_INLINE quint64 foldedFour(const char16_t *units)
{
    quint64 word;
    std::memcpy(&word, units, sizeof word);
    if (Q_UNLIKELY(word & kBeyondAscii))
        return foldedShort(units, 4);
    return foldedAscii(word);
}

} // namespace

// The first and last four units tell the members of one object apart; the
// rest of a longer name is compared four units at a time.
Q_ALWAYS_INLINE DispatchObject::FoldedKey DispatchObject::foldedKey(QStringView name)
{
    const char16_t *units = name.utf16();
    const qsizetype size = name.size();
    if (size < 4)
        return {foldedShort(units, size), 0};
    return {foldedFour(units), foldedFour(units + size - 4)};
}

Q_ALWAYS_INLINE size_t DispatchObject::hashOf(const FoldedKey &key, qsizetype size)
{
    const quint64 hash = key.first * 0x9E3779B97F4A7C15ULL ^ (key.last ^ quint64(size)) * 0xC2B2AE3D27D4EB4FULL;
    return size_t(hash ^ (hash >> 32));
}

namespace {

// Whether the units of name between its first and last four fold to those
// of foldedName, a name already folded and as long.
bool middleFoldsAlike(QStringView name, QStringView foldedName)
{
    const char16_t *units = name.utf16();
    const char16_t *expected = foldedName.utf16();
    for (qsizetype i = 4; i < name.size() - 4; i += 4) {
        quint64 word;
        std::memcpy(&word, expected + i, sizeof word);
        if (foldedFour(units + i) != word)
            return false;
    }
    return true;
}

QString foldedName(const QString &name)
{
    QString result(name.size(), Qt::Uninitialized);
    std::transform(name.utf16(), name.utf16() + name.size(), reinterpret_cast<char16_t *>(result.data()), folded);
    return result;
}

} // namespace

void DispatchObject::insertSlot(MemberId id)
{
    const QStringView name = m_members[size_t(id)].foldedName;
    const FoldedKey key = foldedKey(name);
    const size_t mask = m_slots.size() - 1;
    size_t index = hashOf(key, name.size()) & mask;
    while (m_slots[index].id != UnknownMember)
        index = (index + 1) & mask;
    m_slots[index] = {key, name, id};
}

void DispatchObject::addMember(Member member)
{
    Q_ASSERT(memberId(member.name) == UnknownMember);
    member.foldedName = foldedName(member.name);
    m_members.push_back(std::move(member));
    if (2 * m_members.size() > m_slots.size()) {
        size_t size = 16;
        while (size < 4 * m_members.size())
            size *= 2;
        m_slots.assign(size, Slot());
        for (size_t i = 0; i < m_members.size(); ++i)
            insertSlot(MemberId(i));
    } else {
        insertSlot(MemberId(m_members.size() - 1));
    }
}

void DispatchObject::addWriteOnlyProperty(const QString &name, QMetaType type, Setter setter)
{
    addMember({name, {}, std::move(setter), {}, type});
}

void DispatchObject::addMethod(const QString &name, Method method)
{
    addMember({name, {}, {}, std::move(method), QMetaType::fromType<int>()});
}

void DispatchObject::addIntProperty(const QString &name, int &field, int lowest, int highest, Access access)
{
    Setter setter = [this, name, &field, lowest, highest](const QVariant &value) {
        const int number = toInt32(value);
        if (number < lowest || number > highest) {
            valueRefused(name);
            return;
        }
        field = number;
        valueAccepted(name);
    };
    if (access == Access::ReadWrite) {
        addProperty(
            name, [&field] { return field; }, std::move(setter));
        readsField(Member::Field::Int, &field);
    } else
        addWriteOnlyProperty(name, QMetaType::fromType<int>(), std::move(setter));
}

void DispatchObject::addRealProperty(const QString &name, double &field, double lowest, double highest)
{
    addProperty(
        name, [&field] { return field; },
        [this, name, &field, lowest, highest](const QVariant &value) {
            const double number = toDouble(value);
            if (!(number >= lowest && number <= highest)) {
                valueRefused(name);
                return;
            }
            field = number;
            valueAccepted(name);
        });
    readsField(Member::Field::Real, &field);
}

void DispatchObject::addTextProperty(const QString &name, QString &field, int maxLength, Characters characters)
{
    addProperty(
        name, [&field] { return field; },
        [this, name, &field, maxLength, characters](const QVariant &value) {
            const QString text = toString(value);
            // Without DigitsOnly, text over the limit is refused whole, not cut: with a limit of
            // 40, 41 UTF-16 units leave the field as it was.
            const bool allowed = characters == Characters::DigitsOnly ? platform::isDigits(text, 0, maxLength)
                                                                      : text.size() <= maxLength;
            if (!allowed) {
                valueRefused(name);
                return;
            }
            field = text;
            valueAccepted(name);
        });
}

void DispatchObject::addFlagProperty(const QString &name, bool &field)
{
    addProperty(
        name, [&field] { return field; },
        [this, name, &field](const QVariant &value) {
            field = toBool(value);
            valueAccepted(name);
        });
    readsField(Member::Field::Flag, &field);
}

void DispatchObject::addDateTimeProperty(const QString &name, QDateTime &field)
{
    addProperty(
        name, [&field] { return field; },
        [this, name, &field](const QVariant &value) {
            field = toDateTime(value);
            valueAccepted(name);
        });
}

void DispatchObject::readsField(Member::Field kind, const void *field)
{
    m_members.back().fieldKind = kind;
    m_members.back().field = field;
}

void DispatchObject::valueAccepted(const QString &) { }

void DispatchObject::valueRefused(const QString &) { }

MemberId DispatchObject::memberId(const QString &name) const
{
    if (m_slots.empty())
        return UnknownMember;
    const FoldedKey key = foldedKey(name);
    const qsizetype size = name.size();
    const size_t mask = m_slots.size() - 1;
    for (size_t index = hashOf(key, size) & mask; m_slots[index].id != UnknownMember; index = (index + 1) & mask) {
        const Slot &slot = m_slots[index];
        if (slot.key.first == key.first && slot.key.last == key.last && slot.name.size() == size
            && (size <= 8 || middleFoldsAlike(name, slot.name)))
            return slot.id;
    }
    return UnknownMember;
}

void DispatchObject::raiseUnknownMember(MemberId id)
{
    throw AutomationError(QStringLiteral("Неизвестный член объекта: %1").arg(id));
}

QVariant DispatchObject::propertyById(MemberId id)
{
    const Member &m = member(id);
    switch (m.fieldKind) {
    case Member::Field::Int: return *static_cast<const int *>(m.field);
    case Member::Field::Real: return *static_cast<const double *>(m.field);
    case Member::Field::Flag: return *static_cast<const bool *>(m.field);
    case Member::Field::None: break;
    }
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

std::vector<DispatchObject::MemberInfo> DispatchObject::memberInfos() const
{
    std::vector<MemberInfo> infos;
    infos.reserve(m_members.size());
    // An empty function marks an access the member doesn't offer, so each one converts to a flag.
    for (const Member &m : m_members)
        infos.push_back({m.name, bool(m.method), bool(m.getter), bool(m.setter), m.type});
    return infos;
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
