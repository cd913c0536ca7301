#include "DispatchObject.h"

#include "Variant.h"
#include "text/Digits.h"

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

// What a unit adds to the hash: its case folding, with the 0x20 bit set
// when that is ASCII. Names that fold alike hash alike, and four ASCII
// units can be taken at once by setting that bit in each.
char16_t hashedUnit(char16_t unit)
{
    const char16_t fold = folded(unit);
    return fold < 0x80 ? char16_t(fold | 0x20) : fold;
}

size_t foldedHash(QStringView name)
{
    constexpr quint64 kBeyondAscii = 0xFF80FF80FF80FF80ULL;
    constexpr quint64 kBit20 = 0x0020002000200020ULL;
    constexpr quint64 kPrime = 1099511628211ULL;
    const char16_t *units = name.utf16();
    const qsizetype size = name.size();
    quint64 hash = 14695981039346656037ULL ^ quint64(size);
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        if (word & kBeyondAscii) {
            const char16_t four[4]
                = {hashedUnit(units[i]), hashedUnit(units[i + 1]), hashedUnit(units[i + 2]), hashedUnit(units[i + 3])};
            std::memcpy(&word, four, sizeof word);
        } else {
            word |= kBit20;
        }
        hash = (hash ^ word) * kPrime;
    }
    for (; i < size; ++i)
        hash = (hash ^ hashedUnit(units[i])) * kPrime;
    // A product's low bits depend on the factors' low bits only: mix the
    // high ones down, as the table is indexed by the low bits.
    hash ^= hash >> 32;
    hash *= 0xBF58476D1CE4E5B9ULL;
    return size_t(hash ^ (hash >> 29));
}

bool equalFolded(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *left = a.utf16();
    const char16_t *right = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (left[i] != right[i] && folded(left[i]) != folded(right[i]))
            return false;
    }
    return true;
}

} // namespace

void DispatchObject::insertSlot(MemberId id)
{
    const QStringView name = m_members[size_t(id)].name;
    const size_t hash = foldedHash(name);
    const size_t mask = m_slots.size() - 1;
    size_t index = hash & mask;
    while (m_slots[index].id != UnknownMember)
        index = (index + 1) & mask;
    m_slots[index] = {hash, name, id};
}

void DispatchObject::addMember(Member member)
{
    Q_ASSERT(memberId(member.name) == UnknownMember);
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
    if (access == Access::ReadWrite)
        addProperty(
            name, [&field] { return field; }, std::move(setter));
    else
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
}

void DispatchObject::addTextProperty(const QString &name, QString &field, int maxLength, Characters characters)
{
    addProperty(
        name, [&field] { return field; },
        [this, name, &field, maxLength, characters](const QVariant &value) {
            const QString text = toString(value);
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

void DispatchObject::valueAccepted(const QString &) { }

void DispatchObject::valueRefused(const QString &) { }

MemberId DispatchObject::memberId(const QString &name) const
{
    if (m_slots.empty())
        return UnknownMember;
    const size_t hash = foldedHash(name);
    const size_t mask = m_slots.size() - 1;
    for (size_t index = hash & mask; m_slots[index].id != UnknownMember; index = (index + 1) & mask) {
        const Slot &slot = m_slots[index];
        if (slot.foldedHash == hash && equalFolded(name, slot.name))
            return slot.id;
    }
    return UnknownMember;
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

std::vector<DispatchObject::MemberInfo> DispatchObject::memberInfos() const
{
    std::vector<MemberInfo> infos;
    infos.reserve(m_members.size());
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
