#include "LogicalDevices.h"

#include "StateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace kkm {

using device::Outcome;

namespace {

constexpr int kMaxDevices = 99;

QString listFile(const QString &folder)
{
    return folder + QStringLiteral("/devices.json");
}

DeviceSettings defaultDevice(int number)
{
    DeviceSettings d;
    d.number = number;
    d.name = QStringLiteral("ККМ %1").arg(number);
    d.port = number <= 32 ? number : 1;
    return d;
}

QJsonObject toJson(const DeviceSettings &d)
{
    const device::CashRegister::Hardware &h = d.hardware;
    return {{QStringLiteral("number"), d.number},
            {QStringLiteral("name"), d.name},
            {QStringLiteral("port"), d.port},
            {QStringLiteral("baudRate"), d.baudRate},
            {QStringLiteral("machine"), d.machineName},
            {QStringLiteral("enabled"), d.enabled},
            {QStringLiteral("model"), d.model},
            {QStringLiteral("rom"), d.romVersion},
            {QStringLiteral("checkPaperOut"), h.checkPaperOut},
            {QStringLiteral("controlPaperOut"), h.controlPaperOut},
            {QStringLiteral("coverOpen"), h.coverOpen},
            {QStringLiteral("drawerOpen"), h.drawerHeldOpen},
            {QStringLiteral("codePage"), h.codePage},
            {QStringLiteral("deviceType"), h.deviceType},
            {QStringLiteral("printerLinkLost"), d.printerLinkLost},
            {QStringLiteral("pendingSubMode"), d.pendingSubMode}};
}

// A list holds 99 devices of a few hundred bytes each.
constexpr qint64 kMaxListBytes = 1024 * 1024;

// The members of a device in the list: absent ones keep the value they
// have, present ones must be of their type and, for numbers, whole.
class DeviceReader
{
public:
    explicit DeviceReader(const QJsonObject &object)
        : m_object(object)
    {
    }

    bool good() const { return m_good; }

    void read(const char *key, int &number)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const double d = v.toDouble(0.5);
        m_good = m_good && v.isDouble() && d == std::floor(d) && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max();
        if (m_good)
            number = int(d);
    }

    void read(const char *key, bool &flag)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        m_good = m_good && v.isBool();
        flag = v.toBool(flag);
    }

    void read(const char *key, QString &text)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        m_good = m_good && v.isString();
        text = v.toString(text);
    }

private:
    QJsonObject m_object;
    bool m_good = true;
};

bool fromJson(const QJsonValue &value, DeviceSettings &d)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    // Number, name and the link are required; lists saved before the device
    // state existed read as a device in order.
    for (const char *required : {"number", "name", "port", "baudRate", "machine", "model", "rom"})
        if (!o.contains(QLatin1String(required)))
            return false;
    DeviceReader reader(o);
    reader.read("number", d.number);
    reader.read("name", d.name);
    reader.read("port", d.port);
    reader.read("baudRate", d.baudRate);
    reader.read("machine", d.machineName);
    reader.read("enabled", d.enabled);
    reader.read("model", d.model);
    reader.read("rom", d.romVersion);
    device::CashRegister::Hardware &h = d.hardware;
    reader.read("checkPaperOut", h.checkPaperOut);
    reader.read("controlPaperOut", h.controlPaperOut);
    reader.read("coverOpen", h.coverOpen);
    reader.read("drawerOpen", h.drawerHeldOpen);
    reader.read("codePage", h.codePage);
    reader.read("deviceType", h.deviceType);
    reader.read("printerLinkLost", d.printerLinkLost);
    reader.read("pendingSubMode", d.pendingSubMode);
    return reader.good() && LogicalDevices::validate(d, nullptr).ok() && d.number >= 1 && d.number <= kMaxDevices;
}

} // namespace

LogicalDevices::LogicalDevices(const QString &folder)
    : m_folder(folder)
    , m_devices{defaultDevice(1)}
{
}

const std::vector<std::pair<int, int>> &LogicalDevices::baudRates()
{
    static const std::vector<std::pair<int, int>> rates
        = {{0, 110},  {1, 300},   {2, 600},    {3, 1200},   {4, 2400},   {5, 4800},
           {7, 9600}, {9, 14400}, {10, 19200}, {12, 38400}, {14, 57600}, {18, 115200}};
    return rates;
}

QStringList LogicalDevices::romVersions()
{
    return {QStringLiteral("1.2"), QStringLiteral("1.5"), QStringLiteral("2.0"), QStringLiteral("2.5")};
}

Outcome LogicalDevices::validate(const DeviceSettings &d, QString *badProperty)
{
    auto bad = [badProperty](const char *property) {
        if (badProperty)
            *badProperty = QString::fromLatin1(property);
        return Outcome::fail(device::code::BadParameter);
    };
    if (d.name.size() > 20)
        return bad("CurrentDeviceName");
    if (d.port < 1 || d.port > 255)
        return bad("PortNumber");
    bool knownRate = false;
    for (const auto &rate : baudRates())
        knownRate = knownRate || rate.first == d.baudRate;
    if (!knownRate)
        return bad("BaudRate");
    if (d.machineName.size() > 63)
        return bad("MachineName");
    if (d.model < 0 || d.model > 14)
        return bad("Model");
    if (!romVersions().contains(d.romVersion))
        return bad("ROMVersion");
    if (d.hardware.codePage < 0 || d.hardware.codePage > DeviceSettings::MaxCodePage)
        return bad("UCodePage");
    if (d.hardware.deviceType < 0 || d.hardware.deviceType > DeviceSettings::MaxDeviceType)
        return bad("UType");
    if (d.pendingSubMode < DeviceSettings::NoPendingSubMode || d.pendingSubMode > DeviceSettings::MaxSubMode)
        return bad("AdvancedMode");
    return Outcome::success();
}

bool LogicalDevices::parseList(const QByteArray &data, std::vector<DeviceSettings> &devices, int &current)
{
    if (data.size() > kMaxListBytes)
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonValue list = doc.object().value(QStringLiteral("devices"));
    const QJsonValue currentValue = doc.object().value(QStringLiteral("current"));
    if (!list.isArray() || list.toArray().isEmpty() || list.toArray().size() > kMaxDevices || !currentValue.isDouble())
        return false;
    std::vector<DeviceSettings> read;
    for (const QJsonValue &v : list.toArray()) {
        DeviceSettings d;
        if (!fromJson(v, d))
            return false;
        for (const DeviceSettings &other : read)
            if (other.number == d.number)
                return false;
        read.push_back(d);
    }
    const double index = currentValue.toDouble();
    if (!(index >= 0 && index < double(read.size()) && index == std::floor(index)))
        return false;
    devices = std::move(read);
    current = int(index);
    return true;
}

QByteArray LogicalDevices::listData(const std::vector<DeviceSettings> &devices, int current)
{
    QJsonArray list;
    for (const DeviceSettings &d : devices)
        list.append(toJson(d));
    return QJsonDocument(QJsonObject{{QStringLiteral("current"), current}, {QStringLiteral("devices"), list}}).toJson();
}

Outcome LogicalDevices::load()
{
    device::removeLeftoverSavingFiles(listFile(m_folder));
    QFile file(listFile(m_folder));
    if (!file.exists())
        return Outcome::success();
    std::vector<DeviceSettings> devices;
    int current = 0;
    bool good = file.open(QIODevice::ReadOnly) && file.size() <= kMaxListBytes;
    if (good) {
        const QByteArray data = file.read(kMaxListBytes + 1);
        good = parseList(data, devices, current);
    }
    file.close();
    if (good) {
        m_devices = std::move(devices);
        m_current = current;
        return Outcome::success();
    }
    const QString aside = device::setDamagedFileAside(file.fileName());
    Outcome outcome = Outcome::fail(device::code::StateFileDamaged);
    if (!aside.isEmpty())
        outcome.description = QStringLiteral("Список логических устройств повреждён; он сохранён как %1, "
                                             "список начат заново")
                                  .arg(QFileInfo(aside).fileName());
    else
        outcome.description = QStringLiteral("Список логических устройств %1 повреждён").arg(file.fileName());
    return outcome;
}

Outcome LogicalDevices::save(std::vector<DeviceSettings> devices, int current)
{
    QString error;
    if (!device::writeStateFile(listFile(m_folder), listData(devices, current), &error))
        return {device::code::StateNotSaved, device::Param::None,
                QStringLiteral("Не удалось сохранить список логических устройств: %1").arg(error)};
    m_devices = std::move(devices);
    m_current = current;
    return Outcome::success();
}

int LogicalDevices::count() const
{
    return int(m_devices.size());
}

int LogicalDevices::currentIndex() const
{
    return m_current;
}

const DeviceSettings &LogicalDevices::current() const
{
    return m_devices[size_t(m_current)];
}

Outcome LogicalDevices::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return Outcome::fail(device::code::BadParameter);
    return save(m_devices, index);
}

Outcome LogicalDevices::setCurrentNumber(int number)
{
    for (int i = 0; i < count(); ++i)
        if (m_devices[size_t(i)].number == number)
            return setCurrentIndex(i);
    return Outcome::fail(device::code::BadParameter);
}

Outcome LogicalDevices::add()
{
    if (count() >= kMaxDevices)
        return Outcome::fail(device::code::BadParameter);
    int number = 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const DeviceSettings &d : m_devices)
            if (d.number == number) {
                taken = true;
                ++number;
            }
    }
    std::vector<DeviceSettings> devices = m_devices;
    devices.push_back(defaultDevice(number));
    const int current = int(devices.size()) - 1;
    return save(std::move(devices), current);
}

Outcome LogicalDevices::removeCurrent()
{
    if (count() == 1)
        return Outcome::fail(device::code::LastDevice);
    // The register's own files stay: adding a device with this number again
    // reconnects to the same register.
    const int number = current().number;
    std::vector<DeviceSettings> devices = m_devices;
    devices.erase(devices.begin() + m_current);
    const int index = qMin(m_current, int(devices.size()) - 1);
    if (Outcome o = save(std::move(devices), index); !o.ok())
        return o;
    m_registers.erase(number);
    return Outcome::success();
}

Outcome LogicalDevices::update(const DeviceSettings &settings)
{
    if (Outcome o = validate(settings, nullptr); !o.ok())
        return o;
    const std::vector<DeviceSettings> before = m_devices;
    std::vector<DeviceSettings> devices = m_devices;
    DeviceSettings &d = devices[size_t(m_current)];
    const int number = d.number;
    d = settings;
    d.number = number;
    if (Outcome o = save(devices, m_current); !o.ok())
        return o;
    const auto found = m_registers.find(number);
    if (found == m_registers.end())
        return Outcome::success();
    device::CashRegister &reg = *found->second;
    if (reg.model() != settings.model || reg.romVersion() != settings.romVersion) {
        if (Outcome o = reg.setIdentity(settings.model, settings.romVersion); !o.ok()) {
            // The register refused: the list goes back to what it was.
            save(before, m_current);
            return o;
        }
    }
    reg.setHardware(settings.hardware);
    return Outcome::success();
}

device::CashRegister &LogicalDevices::currentRegister()
{
    const DeviceSettings &d = current();
    auto found = m_registers.find(d.number);
    if (found == m_registers.end()) {
        const QString base = m_folder + QStringLiteral("/device-%1").arg(d.number);
        auto reg = std::make_unique<device::CashRegister>(base + QStringLiteral(".state"),
                                                          base + QStringLiteral("-paper.txt"));
        reg->setHardware(d.hardware);
        Outcome loaded = reg->load();
        if (!loaded.ok())
            m_loadOutcomes[d.number] = loaded;
        if (reg->model() != d.model || reg->romVersion() != d.romVersion) {
            Outcome identity = reg->setIdentity(d.model, d.romVersion);
            if (!identity.ok() && loaded.ok())
                m_loadOutcomes[d.number] = identity;
        }
        found = m_registers.emplace(d.number, std::move(reg)).first;
    }
    return *found->second;
}

Outcome LogicalDevices::takeLoadOutcome()
{
    const auto found = m_loadOutcomes.find(current().number);
    if (found == m_loadOutcomes.end())
        return Outcome::success();
    Outcome outcome = found->second;
    m_loadOutcomes.erase(found);
    return outcome;
}

} // namespace kkm
