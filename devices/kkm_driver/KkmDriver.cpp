#include "KkmDriver.h"

#include "KkmProgIds.h"
#include "RecordCodes.h"
#include "StateLimits.h"

#include "automation/ClassRegistry.h"
#include "automation/Variant.h"
#include "text/Digits.h"

#include <QScopeGuard>
#include <QStandardPaths>

#include <optional>
#include <type_traits>
#include <variant>

namespace kkm {

using device::CashRegister;
using device::Outcome;
using device::Param;
namespace record = device::record;
namespace report = device::report;

namespace {

// The driver's name for each input the register may blame, in the order of
// device::Param.
// clang-format off
const char *const kParamProperties[] = {
    "",           "Password",   "Mode",          "Price",        "Quantity",     "Department",  "Percents",
    "Summ",       "TypeClose",  "Destination",   "RouteCode",    "ReportType",   "CaptionPurpose", "Caption",
    "ValuePurpose", "Value",    "Table",         "Row",          "Field",        "FieldType",   "Day",
    "Month",      "Year",       "Hour",          "Minute",       "Second",       "PointPosition", "PLUNumber",
    "Name",       "Barcode",    "Tax",           "OrderNumber",  "OrderCode",    "CheckNumber", "RouteNumber",
    "RateType",   "FirstZone",  "LastZone",      "SerialNumber", "MachineNumber", "INN",        "Session",
    "EndSession", "EndDay",     "EndMonth",      "EndYear",      "FirstRecord",  "LastRecord",  "RecordType",
    "UMode"};
// clang-format on
static_assert(std::size(kParamProperties) == size_t(Param::ModeMask) + 1);

// What the installation left pending until the next command, else the
// register's own answer.
int pendingOr(int pending, int own)
{
    return pending == DeviceSettings::NoPending ? own : pending;
}

// Data sent to the device: decimal digits, three per byte.
bool isByteStream(const QString &text)
{
    // Each group of three digits is one byte: "065010" gives 65 and 10 and passes, "256" fails the
    // range check and "65" fails the length check. Digits are checked before toInt(), which
    // returns 0 for text that is not a number and would let it through below.
    if (text.size() % 3 != 0 || !platform::isDigits(text))
        return false;
    for (qsizetype i = 0; i < text.size(); i += 3)
        if (QStringView(text).mid(i, 3).toInt() > 255)
            return false;
    return true;
}

} // namespace

KkmDriver::KkmDriver(const QString &folder, std::unique_ptr<DriverDialogs> dialogs)
    : m_devices(folder)
    , m_dialogs(std::move(dialogs))
{
    declareMembers();
    m_pendingListOutcome = m_devices.load();
    // The paper window stays open across starts until the user closes it.
    if (m_dialogs && m_dialogs->canShowWindows() && m_dialogs->paperRemembered())
        m_dialogs->showPaper(reg().paperFilePath(), m_in.applicationHandle);
}

// An unfinished report may still have its progress window open. It is closed here, while m_dialogs
// still exists.
KkmDriver::~KkmDriver()
{
    stopProgress();
}

QString KkmDriver::defaultFolder()
{
    // The generic data location is shared between applications, so programs run by the same user
    // find the same device list.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/ZeltaDevices/kkm");
}

// Results ------------------------------------------------------------------------

void KkmDriver::succeed()
{
    m_resultCode = code::Ok;
    m_resultDescription = resultCodeDescription(code::Ok);
    m_badParam = 0;
    m_badParamDescription.clear();
}

int KkmDriver::fail(int resultCode, const QString &property, const QString &description)
{
    m_resultCode = resultCode;
    m_resultDescription = description.isEmpty() ? resultCodeDescription(resultCode) : description;
    const automation::MemberId id = property.isEmpty() ? automation::UnknownMember : memberId(property);
    m_badParam = id == automation::UnknownMember ? 0 : id + 1;
    m_badParamDescription = property;
    return resultCode;
}

int KkmDriver::report(const Result &outcome)
{
    if (outcome.ok()) {
        succeed();
        return code::Ok;
    }
    return fail(outcome.code, QString::fromLatin1(kParamProperties[int(outcome.param)]), outcome.description);
}

CashRegister &KkmDriver::timedRegister()
{
    CashRegister &r = m_devices.currentRegister();
    // A device another program holds is waited for as long as Timeout says, in seconds.
    r.setBusyTimeout(m_in.timeout * 1000);
    return r;
}

CashRegister &KkmDriver::reg()
{
    CashRegister &r = timedRegister();
    // Another program may have used the device since.
    r.sync();
    return r;
}

bool KkmDriver::deviceReady()
{
    if (!m_pendingListOutcome.ok()) {
        report(m_pendingListOutcome);
        m_pendingListOutcome = Result();
        return false;
    }
    if (!m_devices.current().enabled) {
        fail(code::DeviceDisabled, QStringLiteral("DeviceEnabled"));
        return false;
    }
    // Made and read here; what others stored since is taken in by the hold.
    m_devices.currentRegister();
    const Result pending = m_devices.takeLoadOutcome();
    if (!pending.ok()) {
        report(pending);
        return false;
    }
    return true;
}

template <typename Body>
int KkmDriver::onDevice(Body &&body, Call kind)
{
    const LogicalDevices::CallScope call(m_devices);
    if (!deviceReady())
        return m_resultCode;
    if (kind == Call::Command)
        endPendingState();
    // Other programs on the device wait until this call is done; the hold
    // takes in what they stored.
    CashRegister &r = timedRegister();
    r.hold();
    const auto released = qScopeGuard([&r] { r.release(); });
    const auto outcome = body(r);
    // A command's outcome is the register's, which keeps it as its last
    // error; a query may answer in the driver's own terms.
    if constexpr (std::is_same_v<std::decay_t<decltype(outcome)>, Outcome>) {
        if (kind == Call::Command)
            r.noteError(outcome);
    } else {
        Q_ASSERT(kind == Call::Query);
    }
    return report(outcome);
}

void KkmDriver::endPendingState()
{
    DeviceSettings settings = m_devices.current();
    if (settings.pendingMode == DeviceSettings::NoPending && settings.pendingSubMode == DeviceSettings::NoPending
        && settings.pendingCheckState == DeviceSettings::NoPending)
        return;
    settings.pendingMode = DeviceSettings::NoPending;
    settings.pendingSubMode = DeviceSettings::NoPending;
    settings.pendingCheckState = DeviceSettings::NoPending;
    // The command goes ahead even when the list cannot be saved.
    m_devices.update(settings);
}

Result KkmDriver::supportedModeAnswer(const CashRegister &r) const
{
    if (m_in.uMode == 0)
        return Outcome::badParam(Param::ModeMask);
    // A mask of several modes is supported when each of them is; the
    // installation may set the answer for a mode whatever the model.
    const DeviceSettings device = m_devices.current();
    bool supported = (m_in.uMode & ~kAllWorkingModes) == 0;
    for (size_t i = 0; i < kWorkingModes.size(); ++i) {
        if (!(m_in.uMode & kWorkingModes[i]))
            continue;
        switch (device.modeAnswers[i]) {
        case DeviceSettings::ModeAnswer::AsModel: supported = supported && r.supportsModes(kWorkingModes[i]); break;
        case DeviceSettings::ModeAnswer::Supported: break;
        case DeviceSettings::ModeAnswer::NotSupported: supported = false; break;
        case DeviceSettings::ModeAnswer::NoAnswer: return Result(code::NoConnection);
        }
    }
    return supported ? Result() : Result(code::ModeNotSupported, Param::ModeMask);
}

void KkmDriver::showLastError(const CashRegister &r)
{
    const Result last(resultCode(r.lastError()), Param::None, r.lastErrorDescription());
    m_out.ecrError = last.code;
    m_out.ecrErrorDescription = last.text();
}

// Member declarations ------------------------------------------------------------

void KkmDriver::valueAccepted(const QString &)
{
    // Setting a property counts as a call of its own: an accepted value clears the error left by
    // the call before it.
    succeed();
}

void KkmDriver::valueRefused(const QString &property)
{
    // Names the refused property, so BadParam and BadParamDescription point at it.
    fail(code::BadParameter, property);
}

// Declares a member that runs its body as a command. The body is moved into the closure held by
// the member table and is run anew at each call, so it reads m_in as it stands at that moment and
// not as it was at declaration.
void KkmDriver::addDeviceMethod(const char *name, std::function<Outcome(CashRegister &)> body)
{
    addMethod(QString::fromLatin1(name), [this, body = std::move(body)] { return onDevice(body, Call::Command); });
}

void KkmDriver::addDeviceQuery(const char *name, std::function<Result(CashRegister &)> body)
{
    addMethod(QString::fromLatin1(name), [this, body = std::move(body)] { return onDevice(body, Call::Query); });
}

// The whole member table of the driver.
void KkmDriver::declareMembers()
{
    Inputs &in = m_in;
    Outputs &out = m_out;

    // Outcome of the last call.
    addReadOnlyProperty(QStringLiteral("ResultCode"), [this] { return m_resultCode; });
    addReadOnlyProperty(QStringLiteral("ResultDescription"), [this] { return m_resultDescription; });
    addReadOnlyProperty(QStringLiteral("BadParam"), [this] { return m_badParam; });
    addReadOnlyProperty(QStringLiteral("BadParamDescription"), [this] { return m_badParamDescription; });
    addReadOnlyProperty(QStringLiteral("DeviceDescription"), [] { return QStringLiteral("Общий драйвер ККМ"); });

    // Binding and versions.
    addWriteOnlyProperty(QStringLiteral("OutboundStream"), QMetaType::fromType<QString>(), [this](const QVariant &v) {
        const QString text = automation::toString(v);
        if (!isByteStream(text)) {
            fail(code::BadParameter, QStringLiteral("OutboundStream"));
            return;
        }
        m_in.outboundStream = text;
        succeed();
    });
    addWriteOnlyProperty(QStringLiteral("ApplicationHandle"), QMetaType::fromType<int>(), [this](const QVariant &v) {
        // A window handle is a 64-bit number; beyond that it is no handle.
        const double handle = automation::toDouble(v);
        if (!(handle >= -0x1p63 && handle < 0x1p63)) {
            valueRefused(QStringLiteral("ApplicationHandle"));
            return;
        }
        m_in.applicationHandle = qint64(handle);
        succeed();
    });
    addReadOnlyProperty(QStringLiteral("ServerVersion"), [this] {
        return serverVersionCheck() == code::Ok ? QStringLiteral(KKM_DRIVER_VERSION) : QString();
    });
    addReadOnlyProperty(QStringLiteral("Version"), [] { return QStringLiteral(KKM_DRIVER_VERSION); });

    // Check inputs.
    addTextProperty(QStringLiteral("Name"), in.name, 60);
    addTextProperty(QStringLiteral("Caption"), in.caption, 255);
    addRealProperty(QStringLiteral("Summ"), in.summ, 0, device::limit::kAmount);
    addRealProperty(QStringLiteral("Percents"), in.percents, 0, 100);
    addIntProperty(QStringLiteral("Department"), in.department, 0, device::kDepartmentCount);
    addRealProperty(QStringLiteral("Price"), in.price, 0, device::limit::kAmount);
    addRealProperty(QStringLiteral("Quantity"), in.quantity, 0, 99999.999);
    addIntProperty(QStringLiteral("TypeClose"), in.typeClose, 0, device::kPaymentTypeCount - 1);
    addIntProperty(QStringLiteral("Destination"), in.destination, 0, 1);
    addIntProperty(QStringLiteral("RouteCode"), in.routeCode, 0, 9999);

    // Check operations.
    addDeviceMethod("Registration", [this](CashRegister &r) { return r.registration(sale()); });
    addDeviceMethod("Storno", [this](CashRegister &r) { return r.storno(sale()); });
    addDeviceMethod("Annulate", [this](CashRegister &r) { return r.annulate(sale()); });
    addDeviceMethod("Return", [this](CashRegister &r) { return r.returnSale(sale()); });
    addDeviceMethod("CashIncome", [this](CashRegister &r) { return r.cashIncome(m_in.summ); });
    addDeviceMethod("CashOutcome", [this](CashRegister &r) { return r.cashOutcome(m_in.summ, m_in.enableCheckSumm); });
    addDeviceMethod("PercentsDiscount", [this](CashRegister &r) {
        return r.adjust(CashRegister::Adjustment::Discount, true, m_in.percents, m_in.destination == 0);
    });
    addDeviceMethod("PercentsCharge", [this](CashRegister &r) {
        return r.adjust(CashRegister::Adjustment::Charge, true, m_in.percents, m_in.destination == 0);
    });
    addDeviceMethod("SummDiscount", [this](CashRegister &r) {
        return r.adjust(CashRegister::Adjustment::Discount, false, m_in.summ, m_in.destination == 0);
    });
    addDeviceMethod("SummCharge", [this](CashRegister &r) {
        return r.adjust(CashRegister::Adjustment::Charge, false, m_in.summ, m_in.destination == 0);
    });
    addDeviceMethod("PrintString", [this](CashRegister &r) { return r.printLine(m_in.caption); });
    addDeviceMethod("PrinterWrite", [this](CashRegister &r) { return r.printOnSlip(m_in.caption); });
    addDeviceMethod("CloseCheck",
                    [this](CashRegister &r) { return r.closeCheck(m_in.typeClose, m_in.enableCheckSumm); });
    addDeviceMethod("Delivery", [this](CashRegister &r) { return r.delivery(m_in.summ); });
    addDeviceMethod("DisplayDraw", [this](CashRegister &r) { return r.display(m_in.caption, true); });
    addDeviceMethod("DisplayWrite", [this](CashRegister &r) { return r.display(m_in.caption, false); });
    addDeviceMethod("CancelCheck", [](CashRegister &r) { return r.cancelCheck(); });
    addDeviceMethod("ResetChargeDiscount",
                    [this](CashRegister &r) { return r.resetAdjustments(m_in.destination == 0); });
    addDeviceMethod("InputRoute", [this](CashRegister &r) { return r.inputRoute(m_in.routeCode); });
    addDeviceMethod("Beep", [](CashRegister &r) { return r.beep(); });

    // Modes, reports, service commands and switches.
    addProperty(
        QStringLiteral("Mode"), [this] { return m_in.mode; },
        [this](const QVariant &v) {
            const int mode = automation::toInt32(v);
            if (!device::modeOfNumber(mode)) {
                fail(code::BadParameter, QStringLiteral("Mode"));
                return;
            }
            m_in.mode = mode;
            succeed();
        });
    addTextProperty(QStringLiteral("Password"), in.password, 8, Characters::DigitsOnly);
    addIntProperty(QStringLiteral("ReportType"), in.reportType, 0, report::Routes);
    addProperty(
        QStringLiteral("TestMode"), [this] { return m_in.testMode; },
        [this](const QVariant &v) {
            m_in.testMode = automation::toBool(v);
            reg().setTestMode(m_in.testMode);
            succeed();
        });
    addFlagProperty(QStringLiteral("EnableCheckSumm"), in.enableCheckSumm);
    addProperty(
        QStringLiteral("DeviceEnabled"), [this] { return m_devices.current().enabled; },
        [this](const QVariant &v) {
            DeviceSettings settings = m_devices.current();
            settings.enabled = automation::toBool(v);
            report(m_devices.update(settings));
        });
    addFlagProperty(QStringLiteral("LockDevices"), in.lockDevices);
    addFlagProperty(QStringLiteral("DisableParamWindow"), in.disableParamWindow);
    addFlagProperty(QStringLiteral("DisablePasswordSettings"), in.disablePasswordSettings);
    addIntProperty(QStringLiteral("Timeout"), in.timeout, 0, 99, Access::WriteOnly);
    addDeviceMethod("SetMode", [this](CashRegister &r) {
        const std::optional<device::Mode> mode = device::modeOfNumber(m_in.mode);
        if (!mode)
            return Outcome::badParam(Param::Mode);
        const Outcome outcome = r.setMode(*mode, m_in.password);
        if (outcome.ok())
            m_in.mode = int(r.mode());
        return outcome;
    });
    addDeviceMethod("Report", [this](CashRegister &r) { return r.report(m_in.reportType, fiscalQuery()); });
    addDeviceMethod("OpenDrawer", [](CashRegister &r) { return r.openDrawer(); });
    addDeviceMethod("SubResult", [](CashRegister &r) { return r.showSubtotal(); });
    addDeviceMethod("LockKeyboard", [](CashRegister &r) { return r.lockKeyboard(true); });
    addDeviceMethod("UnlockKeyboard", [](CashRegister &r) { return r.lockKeyboard(false); });
    addDeviceMethod("PrintHeader", [](CashRegister &r) { return r.printHeader(); });
    addDeviceMethod("PrintFooter", [](CashRegister &r) { return r.printFooter(); });
    addDeviceMethod("FullCut", [](CashRegister &r) { return r.cut(true); });
    addDeviceMethod("PartialCut", [](CashRegister &r) { return r.cut(false); });
    addDeviceMethod("TestDevice", [](CashRegister &r) { return r.testRun(); });
    addDeviceMethod("ResetSummary", [](CashRegister &r) { return r.resetSummary(); });
    addDeviceMethod("InitSettings", [](CashRegister &r) { return r.initSettings(); });
    addDeviceMethod("ResetSettings", [](CashRegister &r) { return r.resetSettings(); });
    addMethod(QStringLiteral("ShowProperties"), [this] { return showProperties(); });

    // Status queries and their answers.
    addDeviceQuery("GetStatus", [this](CashRegister &r) {
        const DeviceSettings device = m_devices.current();
        const QDateTime now = r.now();
        m_out.operatorNumber = r.operatorNumber();
        m_out.logicalNumber = r.logicalNumber();
        m_out.fiscal = r.fiscal();
        m_in.hour = now.time().hour();
        m_in.minute = now.time().minute();
        m_in.second = now.time().second();
        m_in.day = now.date().day();
        m_in.month = now.date().month();
        m_in.year = now.date().year();
        m_in.serialNumber = r.serialNumber();
        m_out.romVersion = r.romVersion();
        m_in.mode = pendingOr(device.pendingMode, int(r.mode()));
        m_out.advancedMode = pendingOr(device.pendingSubMode, r.advancedMode());
        m_out.model = r.model();
        m_out.drawerOpened = r.drawerOpened();
        m_out.sessionOpened = r.sessionOpen();
        const CashRegister::Hardware &hardware = r.hardware();
        m_out.checkPaperPresent = !hardware.checkPaperOut;
        m_out.controlPaperPresent = !hardware.controlPaperOut;
        m_out.coverOpened = hardware.coverOpen;
        m_out.passwordEntered = r.passwordEntered();
        m_in.checkNumber = r.checkNumber();
        m_in.session = r.session();
        m_in.pointPosition = r.pointPosition();
        m_out.checkState = pendingOr(device.pendingCheckState, int(r.checkState()));
        m_in.summ = r.checkTotal();
        showLastError(r);
        // The cashier shuts the drawer once the status has shown it open.
        return r.shutDrawer();
    });
    addDeviceQuery("GetDeviceMetrics", [this](CashRegister &r) {
        m_out.metrics = r.metrics();
        m_in.uMode = m_out.metrics.modes;
        return Outcome::success();
    });
    addDeviceQuery("GetCurrentMode", [this](CashRegister &r) {
        const DeviceSettings device = m_devices.current();
        m_in.mode = pendingOr(device.pendingMode, int(r.mode()));
        m_out.advancedMode = pendingOr(device.pendingSubMode, r.advancedMode());
        m_out.outOfPaper = r.hardware().checkPaperOut || r.hardware().controlPaperOut;
        return Outcome::success();
    });
    addDeviceQuery("GetSupportedMode", [this](CashRegister &r) { return supportedModeAnswer(r); });
    addDeviceQuery("GetLastError", [this](CashRegister &r) {
        showLastError(r);
        return Outcome::success();
    });
    addDeviceQuery("GetSumm", [this](CashRegister &r) {
        m_in.summ = r.cash();
        return Outcome::success();
    });
    addDeviceQuery("GetLastSummary", [this](CashRegister &r) {
        m_in.summ = r.lastShiftTotal();
        return Outcome::success();
    });
    addIntProperty(QStringLiteral("UMode"), in.uMode, 0, 0xFFFF);
    addReadOnlyProperty(QStringLiteral("Operator"), [&out] { return out.operatorNumber; });
    addReadOnlyProperty(QStringLiteral("LogicalNumber"), [&out] { return out.logicalNumber; });
    addReadOnlyProperty(QStringLiteral("Fiscal"), [&out] { return out.fiscal; });
    addIntProperty(QStringLiteral("Day"), in.day, 1, 31);
    addIntProperty(QStringLiteral("Month"), in.month, 1, 12);
    addIntProperty(QStringLiteral("Year"), in.year, 1990, 2099);
    addIntProperty(QStringLiteral("Hour"), in.hour, 0, 23);
    addIntProperty(QStringLiteral("Minute"), in.minute, 0, 59);
    addIntProperty(QStringLiteral("Second"), in.second, 0, 59);
    addTextProperty(QStringLiteral("SerialNumber"), in.serialNumber, 8, Characters::DigitsOnly);
    addReadOnlyProperty(QStringLiteral("ROMVersion"), [&out] { return out.romVersion; });
    addReadOnlyProperty(QStringLiteral("AdvancedMode"), [&out] { return out.advancedMode; });
    addReadOnlyProperty(QStringLiteral("SlotNumber"), [this] { return m_devices.current().port; });
    addReadOnlyProperty(QStringLiteral("Model"), [&out] { return out.model; });
    addReadOnlyProperty(QStringLiteral("DrawerOpened"), [&out] { return out.drawerOpened; });
    addReadOnlyProperty(QStringLiteral("SessionOpened"), [&out] { return out.sessionOpened; });
    addReadOnlyProperty(QStringLiteral("CheckPaperPresent"), [&out] { return out.checkPaperPresent; });
    addReadOnlyProperty(QStringLiteral("ControlPaperPresent"), [&out] { return out.controlPaperPresent; });
    addReadOnlyProperty(QStringLiteral("CoverOpened"), [&out] { return out.coverOpened; });
    addReadOnlyProperty(QStringLiteral("OutOfPaper"), [&out] { return out.outOfPaper; });
    // The driver knows its link is down without asking the device.
    addReadOnlyProperty(QStringLiteral("PrinterConnectionFailed"),
                        [this] { return m_devices.current().hardware.printerLinkLost; });
    addReadOnlyProperty(QStringLiteral("PasswordEntered"), [&out] { return out.passwordEntered; });
    addIntProperty(QStringLiteral("CheckNumber"), in.checkNumber, 0, 9999);
    addIntProperty(QStringLiteral("Session"), in.session, 0, 9999);
    addIntProperty(QStringLiteral("PointPosition"), in.pointPosition, 0, 3);
    addReadOnlyProperty(QStringLiteral("CheckState"), [&out] { return out.checkState; });
    addReadOnlyProperty(QStringLiteral("ECRError"), [&out] { return out.ecrError; });
    addReadOnlyProperty(QStringLiteral("ECRErrorDescription"), [&out] { return out.ecrErrorDescription; });
    addReadOnlyProperty(QStringLiteral("UCodePage"), [&out] { return out.metrics.codePage; });
    addReadOnlyProperty(QStringLiteral("UType"), [&out] { return out.metrics.type; });
    addReadOnlyProperty(QStringLiteral("UMajorVersion"), [&out] { return out.metrics.majorVersion; });
    addReadOnlyProperty(QStringLiteral("UMinorVersion"), [&out] { return out.metrics.minorVersion; });
    addReadOnlyProperty(QStringLiteral("UBuild"), [&out] { return out.metrics.build; });
    addReadOnlyProperty(QStringLiteral("UProtocolVersion"), [&out] { return out.metrics.protocolVersion; });
    addReadOnlyProperty(QStringLiteral("UModel"), [&out] { return out.metrics.model; });
    addReadOnlyProperty(QStringLiteral("UDescription"), [&out] { return out.metrics.description; });

    // Logical devices.
    addMethod(QStringLiteral("AddDevice"), [this] {
        if (m_in.lockDevices)
            return fail(code::DevicesLocked, QStringLiteral("LockDevices"));
        return deviceListChange(m_devices.add(), {});
    });
    addMethod(QStringLiteral("DeleteDevice"), [this] {
        if (m_in.lockDevices)
            return fail(code::DevicesLocked, QStringLiteral("LockDevices"));
        return deviceListChange(m_devices.removeCurrent(), {});
    });
    addProperty(
        QStringLiteral("CurrentDeviceIndex"), [this] { return m_devices.currentIndex(); },
        [this](const QVariant &v) {
            const int index = automation::toInt32(v);
            if (m_in.lockDevices && index != m_devices.currentIndex()) {
                fail(code::DevicesLocked, QStringLiteral("LockDevices"));
                return;
            }
            deviceListChange(m_devices.setCurrentIndex(index), QStringLiteral("CurrentDeviceIndex"));
        });
    addProperty(
        QStringLiteral("CurrentDeviceNumber"), [this] { return m_devices.current().number; },
        [this](const QVariant &v) {
            const int number = automation::toInt32(v);
            if (m_in.lockDevices && number != m_devices.current().number) {
                fail(code::DevicesLocked, QStringLiteral("LockDevices"));
                return;
            }
            deviceListChange(m_devices.setCurrentNumber(number), QStringLiteral("CurrentDeviceNumber"));
        });
    addReadOnlyProperty(QStringLiteral("DeviceCount"), [this] { return m_devices.count(); });
    const auto deviceParameter = [this](const char *name, auto read, auto write) {
        const QString property = QString::fromLatin1(name);
        addProperty(
            property, [this, read] { return read(m_devices.current()); },
            [this, write, property](const QVariant &v) {
                if (m_in.lockDevices) {
                    fail(code::DevicesLocked, QStringLiteral("LockDevices"));
                    return;
                }
                DeviceSettings settings = m_devices.current();
                write(settings, v);
                QString bad;
                if (!LogicalDevices::validate(settings, &bad).ok()) {
                    fail(code::BadParameter, property);
                    return;
                }
                report(m_devices.update(settings));
            });
    };
    deviceParameter(
        "CurrentDeviceName", [](const DeviceSettings &d) { return d.name; },
        [](DeviceSettings &d, const QVariant &v) { d.name = automation::toString(v); });
    deviceParameter(
        "PortNumber", [](const DeviceSettings &d) { return d.port; },
        [](DeviceSettings &d, const QVariant &v) { d.port = automation::toInt32(v); });
    deviceParameter(
        "BaudRate", [](const DeviceSettings &d) { return d.baudRate; },
        [](DeviceSettings &d, const QVariant &v) { d.baudRate = automation::toInt32(v); });
    deviceParameter(
        "MachineName", [](const DeviceSettings &d) { return d.machineName; },
        [](DeviceSettings &d, const QVariant &v) { d.machineName = automation::toString(v); });

    // Record tables: control tape, goods, orders, route fares.
    addFlagProperty(QStringLiteral("CacheReport"), in.cacheReport);
    addFlagProperty(QStringLiteral("ShowProgress"), in.showProgress);
    addIntProperty(QStringLiteral("FirstRecord"), in.firstRecord, 0, 9999);
    addIntProperty(QStringLiteral("LastRecord"), in.lastRecord, 0, 9999);
    addIntProperty(QStringLiteral("RecordType"), in.recordType, record::Goods, record::Route, Access::WriteOnly);
    addReadOnlyProperty(QStringLiteral("TransactionType"), [&out] { return out.transactionType; });
    addMethod(QStringLiteral("BeginReport"), [this] { return beginReport(); });
    addMethod(QStringLiteral("GetRecord"), [this] { return getRecord(); });
    addMethod(QStringLiteral("EndReport"), [this] {
        m_reader.clear();
        stopProgress();
        succeed();
        return code::Ok;
    });
    addDeviceMethod("BeginAdd", [](CashRegister &r) { return r.beginBatch(); });
    addDeviceMethod("SetRecord", [this](CashRegister &r) {
        const CashRegister::Record record = currentRecord();
        return r.batchOpen() ? r.addToBatch(record) : r.store(record);
    });
    addDeviceMethod("EndAdd", [](CashRegister &r) { return r.commitBatch(); });
    addMethod(QStringLiteral("ClearOutput"), [this] {
        reg().discardBatch();
        succeed();
        return code::Ok;
    });
    addIntProperty(QStringLiteral("PLUNumber"), in.pluNumber, 1, device::kMaxPluNumber);
    addTextProperty(QStringLiteral("Barcode"), in.barcode, 13, Characters::DigitsOnly);
    addIntProperty(QStringLiteral("Tax"), in.tax, 0, 4);
    addIntProperty(QStringLiteral("OrderNumber"), in.orderNumber, 1, device::kMaxOrderNumber);
    addTextProperty(QStringLiteral("OrderCode"), in.orderCode, 8);
    addIntProperty(QStringLiteral("RouteNumber"), in.routeNumber, 1, device::kRouteCount);
    addIntProperty(QStringLiteral("RateType"), in.rateType, 0, device::kRateTypeCount - 1);
    addIntProperty(QStringLiteral("FirstZone"), in.firstZone, 0, device::kZoneCount - 1);
    addIntProperty(QStringLiteral("LastZone"), in.lastZone, 0, device::kZoneCount - 1);

    // Programming.
    addIntProperty(QStringLiteral("Table"), in.table, 0, 99);
    addIntProperty(QStringLiteral("Row"), in.row, 0, 9999);
    addIntProperty(QStringLiteral("Field"), in.field, 0, 9999);
    addIntProperty(QStringLiteral("FieldType"), in.fieldType, 0, 2);
    addIntProperty(QStringLiteral("CaptionPurpose"), in.captionPurpose, 0, device::kCaptionCount - 1);
    addIntProperty(QStringLiteral("Value"), in.value, 0, 99999);
    addIntProperty(QStringLiteral("ValuePurpose"), in.valuePurpose, 0, device::kValueCount - 1);
    addDeviceMethod("GetCaption", [this](CashRegister &r) { return r.caption(m_in.captionPurpose, m_in.caption); });
    addDeviceMethod("SetCaption", [this](CashRegister &r) { return r.setCaption(m_in.captionPurpose, m_in.caption); });
    addDeviceMethod("GetValue", [this](CashRegister &r) { return r.value(m_in.valuePurpose, m_in.value); });
    addDeviceMethod("SetValue", [this](CashRegister &r) { return r.setValue(m_in.valuePurpose, m_in.value); });
    addDeviceMethod("GetSettings", [this](CashRegister &r) {
        return r.tableField(m_in.table, m_in.row, m_in.field, m_in.fieldType, m_in.caption);
    });
    addDeviceMethod("SetSettings", [this](CashRegister &r) {
        return r.setTableField(m_in.table, m_in.row, m_in.field, m_in.fieldType, m_in.caption);
    });
    addDeviceMethod("SetDate", [this](CashRegister &r) { return r.setDate(m_in.day, m_in.month, m_in.year); });
    addDeviceMethod("SetTime", [this](CashRegister &r) { return r.setTime(m_in.hour, m_in.minute, m_in.second); });
    addDeviceMethod("SetPointPosition", [this](CashRegister &r) { return r.setPointPosition(m_in.pointPosition); });
    addDeviceMethod("GetPassword", [this](CashRegister &r) { return r.accessPassword(m_in.password); });
    addMethod(QStringLiteral("SetPassword"), [this] {
        if (m_in.disablePasswordSettings)
            return fail(code::PasswordSettingDisabled, QStringLiteral("DisablePasswordSettings"));
        return onDevice([this](CashRegister &r) { return r.setAccessPassword(m_in.password); });
    });

    // Tax inspector.
    addTextProperty(QStringLiteral("MachineNumber"), in.machineNumber, 10, Characters::DigitsOnly);
    addTextProperty(QStringLiteral("INN"), in.inn, 12, Characters::DigitsOnly);
    addIntProperty(QStringLiteral("EndSession"), in.endSession, 0, 9999);
    addIntProperty(QStringLiteral("EndDay"), in.endDay, 1, 31);
    addIntProperty(QStringLiteral("EndMonth"), in.endMonth, 1, 12);
    addIntProperty(QStringLiteral("EndYear"), in.endYear, 1990, 2099);
    addDeviceMethod("Fiscalization",
                    [this](CashRegister &r) { return r.fiscalize(m_in.machineNumber, m_in.inn, m_in.password); });
    addDeviceMethod("SetSerialNumber", [this](CashRegister &r) { return r.setSerialNumber(m_in.serialNumber); });
    addDeviceMethod("GetRange", [this](CashRegister &r) {
        CashRegister::FiscalQuery range;
        const Outcome outcome = r.fiscalRange(range);
        if (outcome.ok()) {
            m_in.session = range.firstSession;
            m_in.endSession = range.lastSession;
            m_in.day = range.firstDate.day();
            m_in.month = range.firstDate.month();
            m_in.year = range.firstDate.year();
            m_in.endDay = range.lastDate.day();
            m_in.endMonth = range.lastDate.month();
            m_in.endYear = range.lastDate.year();
        }
        return outcome;
    });
}

// Inputs gathered for the register -------------------------------------------------

CashRegister::Sale KkmDriver::sale() const
{
    // Takes a snapshot of the check inputs. They are not reset afterwards, so a second
    // Registration repeats the same sale unless the caller changes something.
    CashRegister::Sale s;
    s.price = m_in.price;
    s.quantity = m_in.quantity;
    s.department = m_in.department;
    s.pluNumber = m_in.pluNumber;
    s.name = m_in.name;
    return s;
}

// Fills both the session range and the date range, whichever the report needs. QDate turns an
// impossible combination, such as 31 February, into an invalid date instead of moving it to the
// next month.
CashRegister::FiscalQuery KkmDriver::fiscalQuery() const
{
    CashRegister::FiscalQuery q;
    q.firstSession = m_in.session;
    q.lastSession = m_in.endSession;
    q.firstDate = QDate(m_in.year, m_in.month, m_in.day);
    q.lastDate = QDate(m_in.endYear, m_in.endMonth, m_in.endDay);
    return q;
}

// Builds the record that SetRecord stores, of the kind chosen by RecordType. The values are
// matched to the structure's fields by position, and neighbours often have the same type, so a
// change in the order of those fields has to be repeated here; the compiler may not notice it.
CashRegister::Record KkmDriver::currentRecord() const
{
    switch (m_in.recordType) {
    case record::Goods:
        return device::PluRecord{m_in.pluNumber, m_in.name,    m_in.price,   m_in.department,
                                 m_in.tax,       m_in.barcode, m_in.quantity};
    case record::Order:
        return device::OrderRecord{m_in.orderNumber, m_in.orderCode, m_in.price, m_in.checkNumber, m_in.day,
                                   m_in.month,       m_in.year,      m_in.hour,  m_in.minute,      m_in.typeClose};
    default: return device::RouteFare{m_in.routeNumber, m_in.rateType, m_in.firstZone, m_in.lastZone, m_in.price};
    }
}

// Versions ------------------------------------------------------------------------

int KkmDriver::serverVersionCheck()
{
    // Asks the class registry whether the equipment server can be found under its ProgId. The
    // result properties are set in both cases.
    if (!automation::ClassRegistry().isAvailable(QString::fromLatin1(EquipmentServerProgId)))
        return fail(code::ServerUnavailable, {});
    succeed();
    return code::Ok;
}

// Reports over the record tables -------------------------------------------------------

int KkmDriver::beginReport()
{
    const LogicalDevices::CallScope call(m_devices);
    m_reader.clear();
    stopProgress();
    if (!deviceReady())
        return m_resultCode;
    RecordReader::Query query;
    query.type = m_in.reportType;
    query.checkNumber = m_in.checkNumber;
    query.firstRecord = m_in.firstRecord;
    query.lastRecord = m_in.lastRecord;
    query.routeNumber = m_in.routeNumber;
    query.rateType = m_in.rateType;
    query.cache = m_in.cacheReport;
    CashRegister &device = reg();
    Outcome outcome = m_reader.begin(device, query);
    if (Outcome read = device.tapeReadOutcome(); !read.ok()) {
        m_reader.clear();
        outcome = read;
    }
    if (!outcome.ok())
        return report(outcome);
    if (m_in.showProgress) {
        m_dialogs->startProgress(m_reader.size(), m_in.applicationHandle);
        m_progressShown = true;
    }
    succeed();
    return code::Ok;
}

// May be called at any time: the flag ensures that the dialogs object hears of a stop just once
// for each start. It is used at the end of a report, on a device switch and in the destructor.
void KkmDriver::stopProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    m_dialogs->stopProgress();
}

// Spreads a tape record over the properties, overwriting inputs such as Summ, Department and
// PLUNumber. Second is not touched and keeps its earlier value. Caption is replaced only for the
// dump reports, where it carries the record as text.
void KkmDriver::showTape(const device::TapeRecord &r, bool dump)
{
    m_in.checkNumber = r.checkNumber;
    m_out.transactionType = r.type;
    m_in.summ = r.summ;
    m_in.department = r.department;
    m_in.quantity = r.quantity;
    m_in.percents = r.percents;
    m_in.pluNumber = r.pluNumber;
    m_in.day = r.day;
    m_in.month = r.month;
    m_in.year = r.year;
    m_in.hour = r.hour;
    m_in.minute = r.minute;
    m_out.operatorNumber = r.operatorNumber;
    if (dump)
        m_in.caption = CashRegister::dump(r);
}

// Fills the same inputs that currentRecord reads for goods, so a record can be fetched, changed in
// one property and stored again with SetRecord.
void KkmDriver::showPlu(const device::PluRecord &r)
{
    m_in.pluNumber = r.number;
    m_in.name = r.name;
    m_in.price = r.price;
    m_in.department = r.department;
    m_in.tax = r.tax;
    m_in.barcode = r.barcode;
    m_in.quantity = r.quantity;
}

void KkmDriver::showOrder(const device::OrderRecord &r)
{
    m_in.orderNumber = r.number;
    m_in.orderCode = r.code;
    m_in.price = r.price;
    m_in.checkNumber = r.checkNumber;
    m_in.day = r.day;
    m_in.month = r.month;
    m_in.year = r.year;
    m_in.hour = r.hour;
    m_in.minute = r.minute;
    m_in.typeClose = r.typeClose;
}

// RouteNumber and RateType are left alone: they are the caller's selection, and getRecord passes
// them to the reader again at the next call.
void KkmDriver::showFare(const device::RouteFare &fare)
{
    m_in.firstZone = fare.firstZone;
    m_in.lastZone = fare.lastZone;
    m_in.price = fare.price;
}

int KkmDriver::getRecord()
{
    const LogicalDevices::CallScope call(m_devices);
    // A read of another kind than the running report is a single read.
    if (!m_reader.active() || m_reader.type() != m_in.reportType)
        return readSingleRecord();
    if (!deviceReady())
        return m_resultCode;
    // Another program may have used the device since the last record.
    m_devices.currentRegister().sync();
    const std::optional<RecordReader::Record> next = m_reader.next(m_in.routeNumber, m_in.rateType);
    if (!next) {
        stopProgress();
        // A tape that stopped short is not the end of the report.
        if (const Outcome read = reg().tapeReadOutcome(); !read.ok())
            return report(read);
        return fail(code::EndOfReport, {});
    }
    const bool dump = m_reader.type() == report::ControlTapeDump || m_reader.type() == report::ControlTapeCheckDump;
    std::visit(
        [this, dump](const auto &found) {
            using Found = std::decay_t<decltype(found)>;
            if constexpr (std::is_same_v<Found, device::TapeRecord>)
                showTape(found, dump);
            else if constexpr (std::is_same_v<Found, device::PluRecord>)
                showPlu(found);
            else if constexpr (std::is_same_v<Found, device::OrderRecord>)
                showOrder(found);
            else
                showFare(found);
        },
        *next);
    return recordShown();
}

// Final step of a successful read within a report: moves the progress on by one record and clears
// the previous error. Single reads do not come here.
int KkmDriver::recordShown()
{
    if (m_progressShown)
        m_dialogs->advanceProgress();
    succeed();
    return code::Ok;
}

// Looks up one record by key without a running report: goods by PLUNumber, an order by
// OrderNumber, a fare by route, rate and zones. The record is read into a local variable, and the
// properties change only if it was found.
int KkmDriver::readSingleRecord()
{
    switch (m_in.reportType) {
    // Before "::" the name report means the namespace alias, although this class also has a method
    // of that name.
    case report::Goods:
        return onDevice([this](CashRegister &r) {
            device::PluRecord record;
            const Outcome outcome = r.plu(m_in.pluNumber, record);
            if (outcome.ok())
                showPlu(record);
            return outcome;
        });
    case report::Orders:
        return onDevice([this](CashRegister &r) {
            device::OrderRecord record;
            const Outcome outcome = r.order(m_in.orderNumber, record);
            if (outcome.ok())
                showOrder(record);
            return outcome;
        });
    case report::Routes:
        return onDevice([this](CashRegister &r) {
            // The same structure carries the key in and the price out, so the price starts at 0
            // and is the only field copied back.
            device::RouteFare fare{m_in.routeNumber, m_in.rateType, m_in.firstZone, m_in.lastZone, 0};
            const Outcome outcome = r.routeFare(fare);
            if (outcome.ok())
                m_in.price = fare.price;
            return outcome;
        });
    // The other report types have no key for finding a single record, so they need a running
    // report of the same type.
    default: return fail(code::ReportNotStarted, {});
    }
}

// Logical devices and the settings dialog -----------------------------------------------

int KkmDriver::deviceListChange(const Result &outcome, const QString &property)
{
    if (!outcome.ok() && outcome.code == code::BadParameter && !property.isEmpty())
        return fail(code::BadParameter, property);
    deviceSwitched();
    return report(outcome);
}

// Ends whatever was tied to the previous register: the reader was started on it, and the progress
// window counts its records. The test mode belongs to the driver and not to a device, so it has to
// be applied to the register that is current now.
void KkmDriver::deviceSwitched()
{
    m_reader.clear();
    stopProgress();
    reg().setTestMode(m_in.testMode);
}

int KkmDriver::showProperties()
{
    if (m_in.disableParamWindow)
        return fail(code::DialogUnavailable, QStringLiteral("DisableParamWindow"));
    if (!m_dialogs->canShowWindows())
        return fail(code::DialogUnavailable, {},
                    QStringLiteral("Окно параметров недоступно: приложение работает без графического интерфейса"));
    SettingsSession session;
    session.settings = m_devices.current();
    session.raisedError = m_raisedError;
    session.paperFile = reg().paperFilePath();
    session.memberNames = memberNames();
    session.resetToFactory = [this](QString *keptAs) {
        const Result reset = m_devices.resetCurrentToFactory(keptAs);
        deviceSwitched();
        return reset;
    };
    if (!m_dialogs->editDeviceSettings(session, m_in.applicationHandle)) {
        succeed();
        return code::Ok;
    }
    QString bad;
    if (!LogicalDevices::validate(session.settings, &bad).ok())
        return fail(code::BadParameter, bad);
    setRaisedError(session.raisedError);
    if (session.keepPaperShown)
        m_dialogs->showPaper(reg().paperFilePath(), m_in.applicationHandle);
    return report(updateCurrentDevice(session.settings));
}

void KkmDriver::setRaisedError(const RaisedError &error)
{
    m_raisedError = error;
    m_raisedErrorMember = error.member.isEmpty() ? automation::UnknownMember : memberId(error.member);
}

void KkmDriver::raiseIfAsked(automation::MemberId id)
{
    if (Q_LIKELY(id != m_raisedErrorMember))
        return;
    const QString text = m_raisedError.text;
    if (!m_raisedError.untilCleared)
        setRaisedError({});
    throw automation::AutomationError(text);
}

QVariant KkmDriver::propertyById(automation::MemberId id)
{
    raiseIfAsked(id);
    return DispatchObject::propertyById(id);
}

void KkmDriver::setPropertyById(automation::MemberId id, const QVariant &value)
{
    raiseIfAsked(id);
    DispatchObject::setPropertyById(id, value);
}

QVariant KkmDriver::callById(automation::MemberId id)
{
    raiseIfAsked(id);
    return DispatchObject::callById(id);
}

RaisedError KkmDriver::raisedError() const
{
    return m_raisedError;
}

DeviceSettings KkmDriver::currentDevice() const
{
    return m_devices.current();
}

Result KkmDriver::updateCurrentDevice(const DeviceSettings &settings)
{
    const Result outcome = m_devices.update(settings);
    deviceSwitched();
    return outcome;
}

} // namespace kkm
