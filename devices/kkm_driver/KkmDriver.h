#pragma once

#include "DriverDialogs.h"
#include "LogicalDevices.h"
#include "RecordReader.h"

#include "automation/DispatchObject.h"

#include <QString>

#include <functional>
#include <memory>

namespace kkm {

// The KKM driver (ProgID AddIn.Zelta45): the automation members the test
// bench calls, over the logical devices and their emulated registers.
// Inputs are properties written before a method; outputs are properties read
// after it; every call and every property write leaves its outcome in
// ResultCode, ResultDescription, BadParam and BadParamDescription.
class KkmDriver : public automation::DispatchObject
{
public:
    // folder: where the logical devices and their registers are kept;
    // dialogs: the windows the driver opens itself.
    KkmDriver(const QString &folder, std::unique_ptr<DriverDialogs> dialogs);
    ~KkmDriver() override;

    static QString defaultFolder();

    // The current logical device as the installation has set it up: its
    // connection, identity and the state of its printer and drawer.
    DeviceSettings currentDevice() const;
    // Sets the current device's parameters that differ from currentDevice()
    // (its number stays) and hands the register its new state; nothing
    // changes when they are refused.
    Result updateCurrentDevice(const DeviceSettings &settings);

    // The error raised instead of an access of its member, as the settings
    // dialog's fault panel sets it.
    RaisedError raisedError() const;
    void setRaisedError(const RaisedError &error);

    QVariant propertyById(automation::MemberId id) override;
    void setPropertyById(automation::MemberId id, const QVariant &value) override;
    QVariant callById(automation::MemberId id) override;

protected:
    void valueAccepted(const QString &property) override;
    void valueRefused(const QString &property) override;

private:
    // A query reads the device and leaves its sub-mode and last error alone;
    // any other command ends a pending sub-mode and sets the last error.
    enum class Call { Command, Query };

    struct Inputs
    {
        QString name;
        QString caption;
        double summ = 0;
        double percents = 0;
        int department = 0;
        double price = 0;
        double quantity = 1;
        int typeClose = 0;
        int destination = 0;
        int routeCode = 0;
        int mode = 0;
        QString password;
        int reportType = 1;
        bool testMode = false;
        bool enableCheckSumm = true;
        bool lockDevices = false;
        bool disableParamWindow = false;
        bool disablePasswordSettings = false;
        int timeout = 10;
        int uMode = 0;
        bool cacheReport = false;
        bool showProgress = false;
        int firstRecord = 1;
        int lastRecord = 9999;
        int recordType = 0;
        int table = 1;
        int row = 1;
        int field = 1;
        int fieldType = 1;
        int captionPurpose = 0;
        int value = 0;
        int valuePurpose = 0;
        int pointPosition = 2;
        QString serialNumber;
        QString machineNumber;
        QString inn;
        int session = 1;
        int endSession = 1;
        int day = 1;
        int month = 1;
        int year = 2000;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int endDay = 1;
        int endMonth = 1;
        int endYear = 2000;
        int pluNumber = 1;
        QString barcode;
        int tax = 0;
        int orderNumber = 1;
        QString orderCode;
        int checkNumber = 0;
        int routeNumber = 1;
        int rateType = 0;
        int firstZone = 0;
        int lastZone = 0;
        QString outboundStream;
        qint64 applicationHandle = 0;
    };

    struct Outputs
    {
        int operatorNumber = 0;
        int logicalNumber = 0;
        bool fiscal = false;
        QString romVersion;
        int advancedMode = 0;
        int model = 0;
        bool drawerOpened = false;
        bool sessionOpened = false;
        bool checkPaperPresent = true;
        bool controlPaperPresent = true;
        bool coverOpened = false;
        bool outOfPaper = false;
        bool passwordEntered = false;
        int checkState = 0;
        int ecrError = 0;
        QString ecrErrorDescription;
        int transactionType = 0;
        device::CashRegister::Metrics metrics;
    };

    void declareMembers();
    void addDeviceMethod(const char *name, std::function<device::Outcome(device::CashRegister &)> body);
    void addDeviceQuery(const char *name, std::function<Result(device::CashRegister &)> body);

    void succeed();
    int fail(int code, const QString &property, const QString &description = {});
    int report(const Result &outcome);
    bool deviceReady();
    template <typename Body>
    int onDevice(Body &&body, Call kind = Call::Command);
    void endPendingState();
    // GetSupportedMode's answer for a mask, as the device is set up to give it.
    Result supportedModeAnswer(const device::CashRegister &reg) const;
    // ECRError and its description: the register's last error in the
    // driver's code and words.
    void showLastError(const device::CashRegister &r);
    void raiseIfAsked(automation::MemberId id);
    // The current logical device's register, waiting for another program's
    // hold as long as Timeout says.
    device::CashRegister &timedRegister();
    device::CashRegister &reg();
    device::CashRegister::Sale sale() const;
    device::CashRegister::FiscalQuery fiscalQuery() const;
    device::CashRegister::Record currentRecord() const;

    int serverVersionCheck();
    int beginReport();
    int getRecord();
    int readSingleRecord();
    int recordShown();
    void showTape(const device::TapeRecord &record, bool dump);
    void showPlu(const device::PluRecord &record);
    void showOrder(const device::OrderRecord &record);
    void showFare(const device::RouteFare &fare);
    int showProperties();
    void stopProgress();
    int deviceListChange(const Result &outcome, const QString &property);
    void deviceSwitched();

    LogicalDevices m_devices;
    Inputs m_in;
    Outputs m_out;
    RecordReader m_reader;
    std::unique_ptr<DriverDialogs> m_dialogs;
    // Whether the progress window of the running report is up.
    bool m_progressShown = false;
    int m_resultCode = 0;
    QString m_resultDescription;
    int m_badParam = 0;
    QString m_badParamDescription;
    Result m_pendingListOutcome;
    RaisedError m_raisedError;
    automation::MemberId m_raisedErrorMember = automation::UnknownMember;
};

} // namespace kkm
