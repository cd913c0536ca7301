#include "StateCodec.h"

#include "StateLimits.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace device {

namespace {

constexpr auto kStreamVersion = QDataStream::Qt_6_0;

QDataStream &operator<<(QDataStream &s, const PluRecord &r)
{
    return s << qint32(r.number) << r.name << r.price << qint32(r.department) << qint32(r.tax) << r.barcode
             << r.quantity;
}

QDataStream &operator>>(QDataStream &s, PluRecord &r)
{
    qint32 number = 0, department = 0, tax = 0;
    s >> number >> r.name >> r.price >> department >> tax >> r.barcode >> r.quantity;
    r.number = number;
    r.department = department;
    r.tax = tax;
    return s;
}

QDataStream &operator<<(QDataStream &s, const OrderRecord &r)
{
    return s << qint32(r.number) << r.code << r.price << qint32(r.checkNumber) << qint32(r.day) << qint32(r.month)
             << qint32(r.year) << qint32(r.hour) << qint32(r.minute) << qint32(r.typeClose);
}

QDataStream &operator>>(QDataStream &s, OrderRecord &r)
{
    qint32 v[8] = {};
    s >> v[0] >> r.code >> r.price >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7];
    r.number = v[0];
    r.checkNumber = v[1];
    r.day = v[2];
    r.month = v[3];
    r.year = v[4];
    r.hour = v[5];
    r.minute = v[6];
    r.typeClose = v[7];
    return s;
}

QDataStream &operator<<(QDataStream &s, const CheckLine &l)
{
    return s << qint32(l.department) << qint32(l.pluNumber) << l.price << l.quantity << l.base << l.adjustment;
}

QDataStream &operator>>(QDataStream &s, CheckLine &l)
{
    qint32 department = 0, plu = 0;
    s >> department >> plu >> l.price >> l.quantity >> l.base >> l.adjustment;
    l.department = department;
    l.pluNumber = plu;
    return s;
}

template <typename T>
void writeVector(QDataStream &s, const std::vector<T> &items)
{
    s << quint32(items.size());
    for (const T &item : items)
        s << item;
}

// The fewest bytes an item takes in the stream, so that a count is checked
// against the bytes left before anything is reserved for it.
template <typename T>
constexpr qint64 kMinItemBytes = 1;
template <>
constexpr qint64 kMinItemBytes<PluRecord> = 4 + 4 + 8 + 4 + 4 + 4 + 8;
template <>
constexpr qint64 kMinItemBytes<OrderRecord> = 4 + 4 + 8 + 7 * 4;
template <>
constexpr qint64 kMinItemBytes<CheckLine> = 2 * 4 + 4 * 8;

template <typename T>
bool readVector(QDataStream &s, std::vector<T> &items, quint32 limit)
{
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > limit
        || qint64(count) > s.device()->bytesAvailable() / kMinItemBytes<T>)
        return false;
    items.clear();
    items.reserve(count);
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        T item;
        s >> item;
        items.push_back(item);
    }
    return s.status() == QDataStream::Ok;
}

template <typename T>
void writeMap(QDataStream &s, const std::map<int, T> &items)
{
    s << quint32(items.size());
    for (const auto &[key, item] : items)
        s << item;
}

template <typename T>
bool readMap(QDataStream &s, std::map<int, T> &items, quint32 limit)
{
    std::vector<T> list;
    if (!readVector(s, list, limit))
        return false;
    items.clear();
    for (const T &item : list)
        items[item.number] = item;
    return true;
}

template <typename T, size_t N>
void writeArray(QDataStream &s, const std::array<T, N> &items)
{
    for (const T &item : items)
        s << item;
}

// The same bytes as a double at a time, written at once: the shift's
// counters are written at every operation.
template <size_t N>
void writeArray(QDataStream &s, const std::array<double, N> &items)
{
    std::array<quint64, N> bytes;
    for (size_t i = 0; i < N; ++i) {
        quint64 bits = 0;
        std::memcpy(&bits, &items[i], sizeof bits);
        bytes[i] = s.byteOrder() == QDataStream::BigEndian ? qToBigEndian(bits) : qToLittleEndian(bits);
    }
    s.writeRawData(reinterpret_cast<const char *>(bytes.data()), int(sizeof(bytes)));
}

template <typename T, size_t N>
void readArray(QDataStream &s, std::array<T, N> &items)
{
    for (T &item : items)
        s >> item;
}

void writeShift(QDataStream &s, const ShiftTotals &t)
{
    s << t.sales << t.returns << t.annulments << t.discounts << t.charges << t.cashIncome << t.cashOutcome
      << qint32(t.checks);
    writeArray(s, t.sections);
    writeArray(s, t.payments);
    writeArray(s, t.cashiers);
    writeArray(s, t.hours);
    s << quint32(t.pluQuantities.size());
    for (const auto &[plu, quantity] : t.pluQuantities)
        s << qint32(plu) << quantity;
}

bool readShift(QDataStream &s, ShiftTotals &t)
{
    qint32 checks = 0;
    s >> t.sales >> t.returns >> t.annulments >> t.discounts >> t.charges >> t.cashIncome >> t.cashOutcome >> checks;
    t.checks = checks;
    readArray(s, t.sections);
    readArray(s, t.payments);
    readArray(s, t.cashiers);
    readArray(s, t.hours);
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > quint32(kMaxPluNumber))
        return false;
    t.pluQuantities.clear();
    // Each entry is a number and a quantity: 12 bytes.
    if (qint64(count) > s.device()->bytesAvailable() / 12)
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 plu = 0;
        double quantity = 0;
        s >> plu >> quantity;
        t.pluQuantities[plu] = quantity;
    }
    return s.status() == QDataStream::Ok;
}

// What a driver keeps of its own is a few settings and one document.
constexpr qsizetype kMaxDriverData = 1 << 20;

void writeSection(QDataStream &s, int section, const RegisterState &st)
{
    switch (section) {
    case StateCodec::Core:
        s << qint32(st.model) << st.romVersion << st.serialNumber << st.machineNumber << st.inn << st.fiscal
          << qint32(st.reRegistrations) << st.inspectorPassword << st.accessPassword << qint32(st.pointPosition)
          << st.clockOffsetSeconds << qint32(st.mode) << qint32(st.operatorNumber) << st.keyboardLocked
          << st.drawerOpened << qint32(st.documentNumber) << qint32(st.session) << st.sessionOpen << st.sessionOpenedAt
          << qint32(st.check.kind) << st.check.adjustment << qint32(st.check.routeCode);
        writeVector(s, st.check.lines);
        s << st.cash << st.grandTotal << st.lastShiftTotal;
        writeShift(s, st.shift);
        s << qint32(st.lastError);
        break;
    case StateCodec::Settings:
        writeArray(s, st.captions);
        for (int v : st.values)
            s << qint32(v);
        s << st.tableFields;
        break;
    case StateCodec::Goods: writeMap(s, st.plu); break;
    case StateCodec::Orders: writeMap(s, st.orders); break;
    case StateCodec::Fares:
        for (double fare : st.fares)
            s << fare;
        break;
    case StateCodec::Driver: s << st.driverData; break;
    }
}

// The core's numbers as stored: 32-bit integers, taken into the state only
// when the enumerations among them are in range.
struct CoreNumbers
{
    qint32 model = 0, reRegistrations = 0, pointPosition = 0, mode = 0, operatorNumber = 0, documentNumber = 0,
           session = 0, checkKind = 0, routeCode = 0, lastError = 0;

    bool applyTo(RegisterState &st) const
    {
        if (checkKind < 0 || checkKind > 3 || pointPosition < 0 || pointPosition > 3 || !modeOfNumber(mode))
            return false;
        st.model = model;
        st.reRegistrations = reRegistrations;
        st.pointPosition = pointPosition;
        st.mode = *modeOfNumber(mode);
        st.operatorNumber = operatorNumber;
        st.documentNumber = documentNumber;
        st.session = session;
        st.check.kind = CheckKind(checkKind);
        st.check.routeCode = routeCode;
        st.lastError = lastError;
        return true;
    }
};

} // namespace

QByteArray StateCodec::encode(int section, const RegisterState &st)
{
    QByteArray data;
    // The core takes about 2 KiB; grown once, not at every few values.
    data.reserve(4096);
    QDataStream s(&data, QIODevice::WriteOnly);
    s.setVersion(kStreamVersion);
    writeSection(s, section, st);
    return data;
}

bool StateCodec::decode(const QByteArray &data, int section, RegisterState &st)
{
    QDataStream s(data);
    s.setVersion(kStreamVersion);
    switch (section) {
    case Core: {
        CoreNumbers n;
        s >> n.model >> st.romVersion >> st.serialNumber >> st.machineNumber >> st.inn >> st.fiscal >> n.reRegistrations
            >> st.inspectorPassword >> st.accessPassword >> n.pointPosition >> st.clockOffsetSeconds >> n.mode
            >> n.operatorNumber >> st.keyboardLocked >> st.drawerOpened >> n.documentNumber >> n.session
            >> st.sessionOpen >> st.sessionOpenedAt >> n.checkKind >> st.check.adjustment >> n.routeCode;
        if (!readVector(s, st.check.lines, std::numeric_limits<quint32>::max()))
            return false;
        s >> st.cash >> st.grandTotal >> st.lastShiftTotal;
        if (!readShift(s, st.shift))
            return false;
        s >> n.lastError;
        if (!n.applyTo(st))
            return false;
        break;
    }
    case Settings:
        readArray(s, st.captions);
        for (int &v : st.values) {
            qint32 x = 0;
            s >> x;
            v = x;
        }
        s >> st.tableFields;
        break;
    case Goods:
        if (!readMap(s, st.plu, kMaxPluNumber))
            return false;
        break;
    case Orders:
        if (!readMap(s, st.orders, kMaxOrderNumber))
            return false;
        break;
    case Fares:
        for (double &fare : st.fares)
            s >> fare;
        break;
    case Driver:
        s >> st.driverData;
        if (st.driverData.size() > kMaxDriverData)
            return false;
        break;
    }
    return s.status() == QDataStream::Ok && s.atEnd();
}

unsigned StateCodec::partOf(int section)
{
    switch (section) {
    case Settings: return RegisterState::SettingsPart;
    case Goods: return RegisterState::GoodsPart;
    case Orders: return RegisterState::OrdersPart;
    case Fares: return RegisterState::FaresPart;
    case Driver: return RegisterState::DriverPart;
    default: return 0;
    }
}

} // namespace device
