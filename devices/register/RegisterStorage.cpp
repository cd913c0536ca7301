#include "RegisterStorage.h"

#include "StateFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>

namespace device {

namespace {

constexpr quint32 kMagic = 0x5A4B4B4D; // "ZKKM"
constexpr quint32 kFormat = 1;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

QDataStream &operator<<(QDataStream &s, const TapeRecord &r)
{
    return s << r.summ << r.quantity << r.percents << r.checkNumber << r.pluNumber << r.year << r.type << r.department
             << r.operatorNumber << r.day << r.month << r.hour << r.minute;
}

QDataStream &operator>>(QDataStream &s, TapeRecord &r)
{
    return s >> r.summ >> r.quantity >> r.percents >> r.checkNumber >> r.pluNumber >> r.year >> r.type >> r.department
        >> r.operatorNumber >> r.day >> r.month >> r.hour >> r.minute;
}

QDataStream &operator<<(QDataStream &s, const FiscalRecord &r)
{
    return s << qint32(r.kind) << qint32(r.session) << r.date << r.total << r.machineNumber << r.inn;
}

QDataStream &operator>>(QDataStream &s, FiscalRecord &r)
{
    qint32 kind = 0, session = 0;
    s >> kind >> session >> r.date >> r.total >> r.machineNumber >> r.inn;
    r.kind = kind;
    r.session = session;
    return s;
}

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

template <typename T>
bool readVector(QDataStream &s, std::vector<T> &items, quint32 limit)
{
    quint32 count = 0;
    s >> count;
    if (s.status() != QDataStream::Ok || count > limit)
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
    for (quint32 i = 0; i < count; ++i) {
        qint32 plu = 0;
        double quantity = 0;
        s >> plu >> quantity;
        t.pluQuantities[plu] = quantity;
    }
    return s.status() == QDataStream::Ok;
}

QByteArray digest(const QByteArray &payload)
{
    return QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
}

} // namespace

RegisterStorage::RegisterStorage(const QString &filePath)
    : m_filePath(filePath)
{
}

QString RegisterStorage::filePath() const
{
    return m_filePath;
}

QByteArray RegisterStorage::serialize(const RegisterState &st)
{
    QByteArray payload;
    {
        QDataStream s(&payload, QIODevice::WriteOnly);
        s.setVersion(kStreamVersion);
        s << qint32(st.model) << st.romVersion << st.serialNumber << st.machineNumber << st.inn << st.fiscal
          << qint32(st.reRegistrations) << st.inspectorPassword << st.accessPassword;
        writeArray(s, st.captions);
        for (int v : st.values)
            s << qint32(v);
        s << st.tableFields << qint32(st.pointPosition) << st.clockOffsetSeconds << qint32(st.mode)
          << qint32(st.operatorNumber) << st.keyboardLocked << st.drawerOpened << qint32(st.documentNumber)
          << qint32(st.session) << st.sessionOpen << st.sessionOpenedAt;
        s << qint32(st.check.kind) << st.check.adjustment << qint32(st.check.routeCode);
        writeVector(s, st.check.lines);
        s << st.cash << st.grandTotal << st.lastShiftTotal;
        writeShift(s, st.shift);
        s << qint32(st.lastError);
        writeVector(s, st.tape);
        writeVector(s, st.fiscalMemory);
        writeMap(s, st.plu);
        writeMap(s, st.orders);
        s << quint32(st.fares.size());
        for (double fare : st.fares)
            s << fare;
    }
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kMagic << kFormat << payload << digest(payload);
    return data;
}

bool RegisterStorage::deserialize(const QByteArray &data, RegisterState &result)
{
    QDataStream in(data);
    in.setVersion(kStreamVersion);
    quint32 magic = 0, format = 0;
    QByteArray payload, check;
    in >> magic >> format >> payload >> check;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat || !in.atEnd()
        || digest(payload) != check)
        return false;

    RegisterState st;
    QDataStream s(payload);
    s.setVersion(kStreamVersion);
    qint32 model = 0, reRegistrations = 0, pointPosition = 0, mode = 0, operatorNumber = 0, documentNumber = 0,
           session = 0, checkKind = 0, routeCode = 0, lastError = 0;
    s >> model >> st.romVersion >> st.serialNumber >> st.machineNumber >> st.inn >> st.fiscal >> reRegistrations
        >> st.inspectorPassword >> st.accessPassword;
    readArray(s, st.captions);
    for (int &v : st.values) {
        qint32 x = 0;
        s >> x;
        v = x;
    }
    s >> st.tableFields >> pointPosition >> st.clockOffsetSeconds >> mode >> operatorNumber >> st.keyboardLocked
        >> st.drawerOpened >> documentNumber >> session >> st.sessionOpen >> st.sessionOpenedAt;
    s >> checkKind >> st.check.adjustment >> routeCode;
    if (!readVector(s, st.check.lines, 100000))
        return false;
    s >> st.cash >> st.grandTotal >> st.lastShiftTotal;
    if (!readShift(s, st.shift))
        return false;
    s >> lastError;
    if (!readVector(s, st.tape, 100000000) || !readVector(s, st.fiscalMemory, 100000)
        || !readMap(s, st.plu, kMaxPluNumber) || !readMap(s, st.orders, kMaxOrderNumber))
        return false;
    quint32 fareCount = 0;
    s >> fareCount;
    if (fareCount != st.fares.size())
        return false;
    for (double &fare : st.fares)
        s >> fare;
    if (s.status() != QDataStream::Ok || !s.atEnd() || checkKind < 0 || checkKind > 3 || pointPosition < 0
        || pointPosition > 3)
        return false;
    st.model = model;
    st.reRegistrations = reRegistrations;
    st.pointPosition = pointPosition;
    st.mode = mode;
    st.operatorNumber = operatorNumber;
    st.documentNumber = documentNumber;
    st.session = session;
    st.check.kind = CheckKind(checkKind);
    st.check.routeCode = routeCode;
    st.lastError = lastError;
    result = std::move(st);
    return true;
}

bool RegisterStorage::save(const RegisterState &state, QString *error) const
{
    return writeStateFile(m_filePath, serialize(state), error);
}

RegisterStorage::LoadResult RegisterStorage::load(RegisterState &state) const
{
    QFile file(m_filePath);
    if (!file.exists())
        return {};
    LoadResult result;
    if (file.open(QIODevice::ReadOnly) && deserialize(file.readAll(), state)) {
        result.status = LoadStatus::Loaded;
        return result;
    }
    file.close();
    result.status = LoadStatus::SetAside;
    result.setAsidePath = setDamagedFileAside(m_filePath);
    return result;
}

} // namespace device
