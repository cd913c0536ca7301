/*
 * Keeps the list of logical devices, which one is current, and the cash register object behind
 * each device that has been used. The list lives in one JSON file, which load() reads and checks
 * as a whole and each successful change rewrites through save(). Registers are created on first
 * use by currentRegister() and kept by device number, not by list position, so they survive shifts
 * in the list. A failure while opening a register is parked until takeLoadOutcome() collects it.
 * The same validate() rules guard both the file and update().
 */
#include "LogicalDevices.h"

#include "StateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kkm {

using device::Outcome;

namespace {

constexpr int kMaxDevices = 99;

QString listFile(const QString &folder)
{
    return folder + QStringLiteral("/devices.json");
}

// Numbers up to 32 get the port of the same number and higher ones fall back to port 1: device 5
// starts on port 5, device 33 on port 1.
DeviceSettings defaultDevice(int number)
{
    DeviceSettings d;
    d.number = number;
    d.name = QStringLiteral("ККМ %1").arg(number);
    d.port = number <= 32 ? number : 1;
    return d;
}

// The keys must match those fromJson() reads; a key renamed on one side only would make saved
// lists fail validation or silently lose a setting.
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

// Missing number, port, baudRate and model read as -1, which the checks on the last line refuse,
// as they do the empty string of a missing rom. The number is checked here because validate() does
// not look at it. On false, d is left partly filled and must be discarded.
bool fromJson(const QJsonValue &value, DeviceSettings &d)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    d.number = o.value(QStringLiteral("number")).toInt(-1);
    d.name = o.value(QStringLiteral("name")).toString();
    d.port = o.value(QStringLiteral("port")).toInt(-1);
    d.baudRate = o.value(QStringLiteral("baudRate")).toInt(-1);
    d.machineName = o.value(QStringLiteral("machine")).toString();
    d.enabled = o.value(QStringLiteral("enabled")).toBool(true);
    d.model = o.value(QStringLiteral("model")).toInt(-1);
    d.romVersion = o.value(QStringLiteral("rom")).toString();
    // Lists saved before the device state existed read as a device in order.
    const DeviceSettings fresh;
    device::CashRegister::Hardware &h = d.hardware;
    h.checkPaperOut = o.value(QStringLiteral("checkPaperOut")).toBool(false);
    h.controlPaperOut = o.value(QStringLiteral("controlPaperOut")).toBool(false);
    h.coverOpen = o.value(QStringLiteral("coverOpen")).toBool(false);
    h.drawerHeldOpen = o.value(QStringLiteral("drawerOpen")).toBool(false);
    h.codePage = o.value(QStringLiteral("codePage")).toInt(fresh.hardware.codePage);
    h.deviceType = o.value(QStringLiteral("deviceType")).toInt(fresh.hardware.deviceType);
    d.printerLinkLost = o.value(QStringLiteral("printerLinkLost")).toBool(false);
    d.pendingSubMode = o.value(QStringLiteral("pendingSubMode")).toInt(fresh.pendingSubMode);
    return LogicalDevices::validate(d, nullptr).ok() && d.number >= 1 && d.number <= kMaxDevices;
}

} // namespace

// Starts with device 1 in the list, because current() indexes without a check and needs an entry
// even when no file is ever loaded.
LogicalDevices::LogicalDevices(const QString &folder)
    : m_folder(folder)
    , m_devices{defaultDevice(1)}
{
}

// Each pair is a code and its speed, and a device stores the code: 7 selects 9600, while 9600
// itself, or an unlisted code such as 6, is refused by validate().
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

// Stops at the first bad setting and, if badProperty is given, writes the property's name there;
// on success badProperty stays untouched. The device number is not examined, so callers must look
// after it themselves. An empty name passes.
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

// A missing file is a normal first start and leaves the list as it is. Otherwise the entries are
// gathered in a local vector and replace m_devices only when every check has passed, so one bad
// entry rejects the whole file and the list in memory stays unchanged.
Outcome LogicalDevices::load()
{
    QFile file(listFile(m_folder));
    if (!file.exists())
        return Outcome::success();
    std::vector<DeviceSettings> devices;
    int current = 0;
    bool good = file.open(QIODevice::ReadOnly);
    if (good) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        const QJsonArray list = doc.object().value(QStringLiteral("devices")).toArray();
        current = doc.object().value(QStringLiteral("current")).toInt(-1);
        good = error.error == QJsonParseError::NoError && !list.isEmpty() && list.size() <= kMaxDevices;
        for (const QJsonValue &v : list) {
            DeviceSettings d;
            good = good && fromJson(v, d);
            // Numbers must be unique because they key m_registers and name the register files; two
            // entries with one number would share a register.
            for (const DeviceSettings &other : devices)
                good = good && other.number != d.number;
            devices.push_back(d);
        }
        // The current index can be checked only now that the entries are counted: with three
        // devices 0 to 2 pass, and a missing key reads as -1 and fails.
        good = good && current >= 0 && current < int(devices.size());
    }
    // Closed before the damaged file is set aside, since Windows does not normally let an open
    // file be renamed.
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

Outcome LogicalDevices::save()
{
    QJsonArray list;
    for (const DeviceSettings &d : m_devices)
        list.append(toJson(d));
    const QByteArray data
        = QJsonDocument(QJsonObject{{QStringLiteral("current"), m_current}, {QStringLiteral("devices"), list}})
              .toJson();
    QString error;
    if (device::writeStateFile(listFile(m_folder), data, &error))
        return Outcome::success();
    return {device::code::StateNotSaved, device::Param::None,
            QStringLiteral("Не удалось сохранить список логических устройств: %1").arg(error)};
}

int LogicalDevices::count() const
{
    return int(m_devices.size());
}

int LogicalDevices::currentIndex() const
{
    return m_current;
}

// The reference points into the vector, so it must not be kept across add(), removeCurrent() or
// load().
const DeviceSettings &LogicalDevices::current() const
{
    return m_devices[size_t(m_current)];
}

Outcome LogicalDevices::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return Outcome::fail(device::code::BadParameter);
    m_current = index;
    return save();
}

// Number and position differ once a device has been removed: in a list of devices 1 and 3, number
// 3 is index 1. The switch and the save are left to setCurrentIndex().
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
    // Finds the lowest free number in an unsorted list by repeating the pass until nothing
    // matches. With devices 2, 1, 3 the first pass moves 1 to 2, the second moves 2 to 4 by way of
    // 3, and the third finds 4 free. As fewer than kMaxDevices entries exist here, the result
    // never exceeds that limit, which fromJson() also enforces.
    for (bool taken = true; taken;) {
        taken = false;
        for (const DeviceSettings &d : m_devices)
            if (d.number == number) {
                taken = true;
                ++number;
            }
    }
    m_devices.push_back(defaultDevice(number));
    m_current = count() - 1;
    return save();
}

Outcome LogicalDevices::removeCurrent()
{
    if (count() == 1)
        return Outcome::fail(device::code::LastDevice);
    // The register's own files stay: adding a device with this number again
    // reconnects to the same register.
    m_registers.erase(current().number);
    // The register had to go first, because current() stops naming this device once its entry is
    // erased. Any reference obtained from currentRegister() for it is now dangling.
    m_devices.erase(m_devices.begin() + m_current);
    // The index stays put, so the following device becomes current, unless the last one was
    // removed: from index 2 of three devices it drops to 1.
    m_current = qMin(m_current, count() - 1);
    return save();
}

Outcome LogicalDevices::update(const DeviceSettings &settings)
{
    if (Outcome o = validate(settings, nullptr); !o.ok())
        return o;
    DeviceSettings &d = m_devices[size_t(m_current)];
    const int number = d.number;
    d = settings;
    // The caller's number is overridden, since the register and its files are found by the
    // device's own number.
    d.number = number;
    const auto found = m_registers.find(number);
    // Only a register already opened needs the new state pushed to it; one not yet opened receives
    // it from currentRegister() when it is created.
    if (found != m_registers.end()) {
        found->second->setHardware(d.hardware);
        if (found->second->model() != d.model || found->second->romVersion() != d.romVersion)
            if (Outcome o = found->second->setIdentity(d.model, d.romVersion); !o.ok())
                return o;
    }
    return save();
}

// Opens the register on first use and returns the same object afterwards. A failed load or
// identity change does not stop it: the register is still kept and returned, and the failure waits
// in m_loadOutcomes, so callers should ask takeLoadOutcome() as well.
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
        // The device list has the last word on identity, so a register whose model or ROM version
        // differs after loading is changed to match it.
        if (reg->model() != d.model || reg->romVersion() != d.romVersion) {
            Outcome identity = reg->setIdentity(d.model, d.romVersion);
            // A load failure came first and is kept in preference to a later identity failure.
            if (!identity.ok() && loaded.ok())
                m_loadOutcomes[d.number] = identity;
        }
        found = m_registers.emplace(d.number, std::move(reg)).first;
    }
    return *found->second;
}

// Hands over a parked failure once; the next call returns success. Failures of other devices stay
// parked until those devices are current.
Outcome LogicalDevices::takeLoadOutcome()
{
    const auto found = m_loadOutcomes.find(current().number);
    if (found == m_loadOutcomes.end())
        return Outcome::success();
    // Copied out before the erase, which invalidates the iterator.
    Outcome outcome = found->second;
    m_loadOutcomes.erase(found);
    return outcome;
}

} // namespace kkm
