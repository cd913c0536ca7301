#include "LogicalDevices.h"

#include "DeviceFiles.h"

#include "text/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace kkm {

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

QJsonArray modeAnswersToJson(const std::array<DeviceSettings::ModeAnswer, 5> &answers)
{
    QJsonArray array;
    for (const DeviceSettings::ModeAnswer answer : answers)
        array.append(int(answer));
    return array;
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
            {QStringLiteral("printerLinkLost"), h.printerLinkLost},
            {QStringLiteral("pendingMode"), d.pendingMode},
            {QStringLiteral("pendingSubMode"), d.pendingSubMode},
            {QStringLiteral("pendingCheckState"), d.pendingCheckState},
            {QStringLiteral("modeAnswers"), modeAnswersToJson(d.modeAnswers)}};
}

// A list holds 99 devices of a few hundred bytes each.
constexpr qint64 kMaxListBytes = 1024 * 1024;
// A change takes milliseconds; a program that holds the lock longer is stuck.
constexpr int kLockWaitMs = 5000;

// The list's file as it is now; false when it cannot be read.
bool readListFile(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.read(kMaxListBytes + 1);
    return true;
}

Result notSaved(const QString &reason)
{
    return {code::StateNotSaved, device::Param::None,
            QStringLiteral("Не удалось сохранить список логических устройств: %1").arg(reason)};
}

// Sets a damaged list aside and says where it went and what comes of it.
Result setListAside(const QString &path, const QString &then)
{
    const QString aside = device::setDamagedFileAside(path);
    Result outcome = Result(code::StateFileDamaged);
    if (!aside.isEmpty())
        outcome.description = QStringLiteral("Список логических устройств повреждён; он сохранён как %1, %2")
                                  .arg(QFileInfo(aside).fileName(), then);
    else
        outcome.description = QStringLiteral("Список логических устройств %1 повреждён").arg(path);
    return outcome;
}

// Sets theirs to what mine changed from base.
template <typename T>
void take(T &theirs, const T &mine, const T &base)
{
    if (mine != base)
        theirs = mine;
}

void merge(DeviceSettings &theirs, const DeviceSettings &mine, const DeviceSettings &base)
{
    take(theirs.name, mine.name, base.name);
    take(theirs.port, mine.port, base.port);
    take(theirs.baudRate, mine.baudRate, base.baudRate);
    take(theirs.machineName, mine.machineName, base.machineName);
    take(theirs.enabled, mine.enabled, base.enabled);
    take(theirs.model, mine.model, base.model);
    take(theirs.romVersion, mine.romVersion, base.romVersion);
    take(theirs.pendingMode, mine.pendingMode, base.pendingMode);
    take(theirs.pendingSubMode, mine.pendingSubMode, base.pendingSubMode);
    take(theirs.pendingCheckState, mine.pendingCheckState, base.pendingCheckState);
    take(theirs.modeAnswers, mine.modeAnswers, base.modeAnswers);
    device::CashRegister::Hardware &h = theirs.hardware;
    take(h.checkPaperOut, mine.hardware.checkPaperOut, base.hardware.checkPaperOut);
    take(h.controlPaperOut, mine.hardware.controlPaperOut, base.hardware.controlPaperOut);
    take(h.coverOpen, mine.hardware.coverOpen, base.hardware.coverOpen);
    take(h.drawerHeldOpen, mine.hardware.drawerHeldOpen, base.hardware.drawerHeldOpen);
    take(h.printerLinkLost, mine.hardware.printerLinkLost, base.hardware.printerLinkLost);
    take(h.codePage, mine.hardware.codePage, base.hardware.codePage);
    take(h.deviceType, mine.hardware.deviceType, base.hardware.deviceType);
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

Result deviceGone(int number)
{
    return {code::StateNotSaved, device::Param::None,
            QStringLiteral("Логическое устройство %1 удалено другой программой; изменение не сохранено").arg(number)};
}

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

    void read(const char *key, std::array<DeviceSettings::ModeAnswer, 5> &answers)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined())
            return;
        const QJsonArray array = v.toArray();
        m_good = m_good && v.isArray() && array.size() == qsizetype(answers.size());
        for (qsizetype i = 0; m_good && i < array.size(); ++i) {
            const double d = array.at(i).toDouble(-1);
            m_good = d == std::floor(d) && d >= int(DeviceSettings::ModeAnswer::AsModel)
                && d <= int(DeviceSettings::ModeAnswer::NoAnswer);
            if (m_good)
                answers[size_t(i)] = DeviceSettings::ModeAnswer(int(d));
        }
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
    reader.read("printerLinkLost", h.printerLinkLost);
    reader.read("pendingMode", d.pendingMode);
    reader.read("pendingSubMode", d.pendingSubMode);
    reader.read("pendingCheckState", d.pendingCheckState);
    reader.read("modeAnswers", d.modeAnswers);
    return reader.good() && LogicalDevices::validate(d, nullptr).ok() && d.number >= 1 && d.number <= kMaxDevices;
}

} // namespace

LogicalDevices::LogicalDevices(const QString &folder)
    : m_folder(folder)
    , m_listPath(QFile::encodeName(listFile(folder)))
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

Result LogicalDevices::validate(const DeviceSettings &d, QString *badProperty)
{
    auto bad = [badProperty](const char *property) {
        if (badProperty)
            *badProperty = QString::fromLatin1(property);
        return Result(code::BadParameter);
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
    if (d.model < 0 || d.model > DeviceSettings::MaxModel)
        return bad("Model");
    if (d.romVersion.size() > DeviceSettings::MaxRomVersionLength || hasControlCharacters(d.romVersion))
        return bad("ROMVersion");
    if (d.hardware.codePage < 0 || d.hardware.codePage > DeviceSettings::MaxCodePage)
        return bad("UCodePage");
    if (d.hardware.deviceType < 0 || d.hardware.deviceType > DeviceSettings::MaxDeviceType)
        return bad("UType");
    if (d.pendingMode < DeviceSettings::NoPending || d.pendingMode > DeviceSettings::MaxMode)
        return bad("Mode");
    if (d.pendingSubMode < DeviceSettings::NoPending || d.pendingSubMode > DeviceSettings::MaxSubMode)
        return bad("AdvancedMode");
    if (d.pendingCheckState < DeviceSettings::NoPending || d.pendingCheckState > DeviceSettings::MaxCheckState)
        return bad("CheckState");

    return Result();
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

Result LogicalDevices::load()
{
    const QString path = listFile(m_folder);
    if (!QFile::exists(path))
        return Result();
    QByteArray data;
    std::vector<DeviceSettings> devices;
    int current = 0;
    if (!readListFile(path, data) || !parseList(data, devices, current))
        return setListAside(path, QStringLiteral("список начат заново"));
    m_devices = std::move(devices);
    m_current = current;
    m_data = data;
    followHardware();
    return Result();
}

int LogicalDevices::indexIn(const std::vector<DeviceSettings> &devices) const
{
    const int number = m_devices[size_t(m_current)].number;
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].number == number)
            return int(i);
    return -1;
}

void LogicalDevices::followHardware() const
{
    for (const DeviceSettings &d : m_devices) {
        const auto found = m_registers.find(d.number);
        if (found != m_registers.end())
            found->second->setHardware(d.hardware);
    }
}

bool LogicalDevices::FileStamp::operator==(const FileStamp &other) const
{
    return exists == other.exists && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
        && changedNs == other.changedNs;
}

LogicalDevices::FileStamp LogicalDevices::listFileStamp() const
{
    struct stat status;
    if (::stat(m_listPath.constData(), &status) != 0)
        return {};
    const auto nanoseconds = [](const timespec &time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; };
    return {true, quint64(status.st_ino), qint64(status.st_size), nanoseconds(status.st_mtim),
            nanoseconds(status.st_ctim)};
}

LogicalDevices::CallScope::CallScope(const LogicalDevices &devices)
    : m_devices(devices)
{
    m_devices.refresh();
    ++m_devices.m_calls;
}

LogicalDevices::CallScope::~CallScope()
{
    --m_devices.m_calls;
}

void LogicalDevices::refresh() const
{
    if (m_calls > 0)
        return;
    // Read at every access of the driver: a look at the file's identity
    // costs one system call, a read of it three.
    // A missing list is a known state too: the devices stay as they are
    // until a list appears.
    const FileStamp stamp = listFileStamp();
    if (stamp == m_readStamp)
        return;
    if (!stamp.exists) {
        m_readStamp = stamp;
        return;
    }
    QByteArray data;
    if (!readListFile(listFile(m_folder), data))
        return;
    m_readStamp = stamp;
    if (data == m_data)
        return;
    // A damaged list is kept as it is: the next change or start sets it aside.
    m_data = data;
    std::vector<DeviceSettings> devices;
    int current = 0;
    if (!parseList(data, devices, current))
        return;
    const int mine = indexIn(devices);
    m_current = mine >= 0 ? mine : current;
    m_devices = std::move(devices);
    followHardware();
}

Result LogicalDevices::change(const Change &edit)
{
    const QString path = listFile(m_folder);
    const QString folder = QDir::toNativeSeparators(m_folder);
    if (!platform::makePrivateFolder(m_folder))
        return notSaved(QStringLiteral("не удалось создать папку %1").arg(folder));
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return notSaved(lock.error() == QLockFile::LockFailedError
                            ? QStringLiteral("список в папке %1 занят другой программой").arg(folder)
                            : QStringLiteral("нет доступа на запись в папку %1").arg(folder));
    std::vector<DeviceSettings> devices = m_devices;
    int current = m_current;
    if (QFile::exists(path)) {
        QByteArray data;
        int listCurrent = 0;
        if (!readListFile(path, data) || !parseList(data, devices, listCurrent))
            return setListAside(path,
                                QStringLiteral("изменение не сохранено; следующее сохранит список этой программы"));
        current = indexIn(devices);
    }
    if (Result o = edit(devices, current); !o.ok())
        return o;
    const QByteArray data = listData(devices, current);
    QString error;
    if (!device::saveWholeFile(path, data, &error))
        return notSaved(error);
    m_devices = std::move(devices);
    m_current = current;
    m_data = data;
    followHardware();
    return Result();
}

int LogicalDevices::count() const
{
    refresh();
    return int(m_devices.size());
}

int LogicalDevices::currentIndex() const
{
    refresh();
    return m_current;
}

DeviceSettings LogicalDevices::current() const
{
    refresh();
    return m_devices[size_t(m_current)];
}

Result LogicalDevices::setCurrentIndex(int index)
{
    return change([index](std::vector<DeviceSettings> &devices, int &current) {
        if (index < 0 || index >= int(devices.size()))
            return Result(code::BadParameter);
        current = index;
        return Result();
    });
}

Result LogicalDevices::setCurrentNumber(int number)
{
    return change([number](std::vector<DeviceSettings> &devices, int &current) {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].number == number) {
                current = int(i);
                return Result();
            }
        }
        return Result(code::BadParameter);
    });
}

Result LogicalDevices::add()
{
    return change([](std::vector<DeviceSettings> &devices, int &current) {
        if (int(devices.size()) >= kMaxDevices)
            return Result(code::BadParameter);
        int number = 1;
        for (bool taken = true; taken;) {
            taken = false;
            for (const DeviceSettings &d : devices)
                if (d.number == number) {
                    taken = true;
                    ++number;
                }
        }
        devices.push_back(defaultDevice(number));
        current = int(devices.size()) - 1;
        return Result();
    });
}

Result LogicalDevices::removeCurrent()
{
    // The register's own files stay: adding a device with this number again
    // reconnects to the same register.
    const int number = m_devices[size_t(m_current)].number;
    const Result removed = change([number](std::vector<DeviceSettings> &devices, int &current) {
        if (current < 0)
            return deviceGone(number);
        if (devices.size() == 1)
            return Result(code::LastDevice);
        devices.erase(devices.begin() + current);
        current = qMin(current, int(devices.size()) - 1);
        return Result();
    });
    if (removed.ok())
        m_registers.erase(number);
    return removed;
}

QString LogicalDevices::statePath(int number) const
{
    return m_folder + QStringLiteral("/device-%1.state").arg(number);
}

Result LogicalDevices::resetCurrentToFactory(QString *keptAs)
{
    const int number = current().number;
    const QString state = statePath(number);
    // Closed first: the last connection folds the log into the file.
    m_registers.erase(number);
    m_loadOutcomes.erase(number);
    const QString stamp = state + QStringLiteral(".reset-") + device::fileTimeStamp();
    QString kept = stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stamp + QStringLiteral("-%1").arg(n);
    bool moved = false;
    if (!device::moveDatabaseFiles(state, kept, &moved))
        return {code::StateNotSaved, device::Param::None,
                QStringLiteral("Не удалось отложить состояние устройства: файл %1 не переименован")
                    .arg(QDir::toNativeSeparators(state))};
    if (keptAs)
        *keptAs = moved ? kept : QString();
    return Result();
}

Result LogicalDevices::update(const DeviceSettings &settings)
{
    if (Result o = validate(settings, nullptr); !o.ok())
        return o;
    const DeviceSettings base = m_devices[size_t(m_current)];
    DeviceSettings before;
    DeviceSettings after;
    const Result updated = change([&](std::vector<DeviceSettings> &devices, int &current) {
        if (current < 0)
            return deviceGone(base.number);
        DeviceSettings &d = devices[size_t(current)];
        before = d;
        merge(d, settings, base);
        after = d;
        return Result();
    });
    if (!updated.ok())
        return updated;
    const auto found = m_registers.find(base.number);
    if (found == m_registers.end())
        return Result();
    device::CashRegister &reg = *found->second;
    if (reg.model() != after.model || reg.romVersion() != after.romVersion) {
        if (Result o = reg.setIdentity(after.model, after.romVersion); !o.ok()) {
            // The register refused: what this change set goes back.
            change([&](std::vector<DeviceSettings> &devices, int &current) {
                if (current >= 0)
                    merge(devices[size_t(current)], before, after);
                return Result();
            });
            return o;
        }
    }
    return Result();
}

device::CashRegister &LogicalDevices::currentRegister()
{
    const DeviceSettings d = current();
    auto found = m_registers.find(d.number);
    if (found == m_registers.end()) {
        const QString base = m_folder + QStringLiteral("/device-%1").arg(d.number);
        auto reg = std::make_unique<device::CashRegister>(statePath(d.number));
        reg->setHardware(d.hardware);
        Result loaded = reg->load();
        if (!loaded.ok())
            m_loadOutcomes[d.number] = loaded;
        if (reg->model() != d.model || reg->romVersion() != d.romVersion) {
            Result identity = reg->setIdentity(d.model, d.romVersion);
            if (!identity.ok() && loaded.ok())
                m_loadOutcomes[d.number] = identity;
        }
        found = m_registers.emplace(d.number, std::move(reg)).first;
    }
    return *found->second;
}

Result LogicalDevices::takeLoadOutcome()
{
    const auto found = m_loadOutcomes.find(current().number);
    if (found == m_loadOutcomes.end())
        return Result();
    Result outcome = found->second;
    m_loadOutcomes.erase(found);
    return outcome;
}

} // namespace kkm
