#pragma once

#include "CashRegister.h"
#include "KkmResult.h"

#include <QByteArray>
#include <QString>

#include <array>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kkm {

// GetSupportedMode's working modes, one mask each.
constexpr std::array<int, 5> kWorkingModes
    = {device::CashRegister::OffLine, device::CashRegister::OnLine, device::CashRegister::PassiveOnLine,
       device::CashRegister::FiscalRegistrar, device::CashRegister::FiscalBoard};
constexpr int kAllWorkingModes = device::CashRegister::OffLine | device::CashRegister::OnLine
    | device::CashRegister::PassiveOnLine | device::CashRegister::FiscalRegistrar | device::CashRegister::FiscalBoard;

// The parameters of one logical device: a named connection to a register.
struct DeviceSettings
{
    int number = 1;
    QString name;
    int port = 1;
    int baudRate = 7;
    QString machineName;
    bool enabled = true;
    int model = 12;
    QString romVersion = QStringLiteral("2.5");
    // Paper, cover, drawer, code page and device type of the register.
    device::CashRegister::Hardware hardware;
    // What the register reports instead of its own mode, sub-mode and check
    // state until the next command; NoPending: its own.
    int pendingMode = NoPending;
    int pendingSubMode = NoPending;
    int pendingCheckState = NoPending;
    // How the device answers GetSupportedMode for each working mode, in the
    // order of kWorkingModes.
    enum class ModeAnswer { AsModel, Supported, NotSupported, NoAnswer };
    std::array<ModeAnswer, 5> modeAnswers = {};

    static constexpr int NoPending = -1;
    static constexpr int MaxMode = 15;
    static constexpr int MaxSubMode = 15;
    static constexpr int MaxCheckState = 15;
    static constexpr int MaxModel = 99;
    static constexpr int MaxRomVersionLength = 16;
    static constexpr int MaxCodePage = 99;
    static constexpr int MaxDeviceType = 99;
};

// The driver's list of logical devices, one of them current, each backed by
// its own emulated register. Kept per user in one folder: the list itself
// and, per device, the register's state and paper tape. Several programs may
// use the list at once: each change is made under the list's lock to the
// list as it is on disk, and every read takes in what another program
// saved. Each program stays on its own current device while it is on the
// list; the list's file keeps the one chosen last, for the next start.
class LogicalDevices
{
public:
    explicit LogicalDevices(const QString &folder);

    // Reads the saved list; a damaged list is set aside and the outcome says so.
    Result load();

    int count() const;
    int currentIndex() const;
    DeviceSettings current() const;

    Result setCurrentIndex(int index);
    Result setCurrentNumber(int number);
    Result add();
    Result removeCurrent();
    // Sets the current device's parameters that differ from current() as
    // last read (its number stays); those another program changed since
    // and these do not keep its values.
    Result update(const DeviceSettings &settings);
    static Result validate(const DeviceSettings &settings, QString *badProperty);

    // The register of the current device, loaded on first use. A load that
    // found a damaged state file leaves its outcome for takeLoadOutcome().
    device::CashRegister &currentRegister();
    // Sets the current device's register aside as "<state>.reset-<time>"
    // (named in *keptAs; empty when it had none yet): the next use starts it
    // afresh, serial number and fiscal memory not yet entered. Other programs
    // should leave the device first.
    Result resetCurrentToFactory(QString *keptAs);
    Result takeLoadOutcome();

    // Speed codes and the speeds they stand for.
    static const std::vector<std::pair<int, int>> &baudRates();
    // The ROM versions offered; any other text of up to MaxRomVersionLength
    // characters is taken as well.
    static QStringList romVersions();

    // The list as it is kept in its file; parseList takes it only whole, with
    // every member of its type and in its range.
    static QByteArray listData(const std::vector<DeviceSettings> &devices, int current);
    static bool parseList(const QByteArray &data, std::vector<DeviceSettings> &devices, int &current);

    // One call of the driver: the list is looked at once, when it starts,
    // not at every access the call makes.
    class CallScope
    {
    public:
        explicit CallScope(const LogicalDevices &devices);
        ~CallScope();
        CallScope(const CallScope &) = delete;
        CallScope &operator=(const CallScope &) = delete;

    private:
        const LogicalDevices &m_devices;
    };

private:
    // Changes the list and the index of this program's device in it.
    using Change = std::function<Result(std::vector<DeviceSettings> &devices, int &current)>;

    // Makes the change under the list's lock to the list as it is on disk,
    // writes it and takes it as the current one; a change refused or not
    // written leaves everything as it was.
    Result change(const Change &edit);
    // Takes in the list as another program saved it, if it did: this
    // program stays on its device, or goes to the list's current one when
    // its device is gone.
    void refresh() const;
    // Where this program's device is in devices, or -1.
    int indexIn(const std::vector<DeviceSettings> &devices) const;
    QString statePath(int number) const;
    // Hands the registers made so far their devices' hardware.
    void followHardware() const;

    // Which file the list's path named when it was last read: a list is
    // replaced whole, under a new file, so one found the same by these is
    // not read again.
    struct FileStamp
    {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const FileStamp &other) const;
    };
    FileStamp listFileStamp() const;

    QString m_folder;
    QByteArray m_listPath;
    // The list as last read or written, and what its file held then.
    mutable std::vector<DeviceSettings> m_devices;
    mutable int m_current = 0;
    mutable QByteArray m_data;
    mutable FileStamp m_readStamp;
    mutable int m_calls = 0;
    std::map<int, std::unique_ptr<device::CashRegister>> m_registers;
    std::map<int, Result> m_loadOutcomes;
};

} // namespace kkm
