#pragma once

#include <QString>

namespace device {

// Result codes of the register. 0 is success; failures are negative so that
// they read the same way the drivers report them.
namespace code {
constexpr int Ok = 0;
constexpr int BadParameter = -2;
constexpr int WrongMode = -3;
constexpr int WrongPassword = -4;
constexpr int DeviceDisabled = -5;
constexpr int CheckOpen = -6;
constexpr int CheckNotOpen = -7;
constexpr int WrongCheckKind = -8;
constexpr int NotEnoughCash = -9;
constexpr int NotEnoughPayment = -10;
constexpr int NothingToCancel = -11;
constexpr int AmountOverflow = -12;
constexpr int ServerUnavailable = -13;
constexpr int ShiftOpen = -14;
constexpr int ShiftTooLong = -15;
constexpr int EndOfReport = -16;
constexpr int ReportNotStarted = -17;
constexpr int RecordNotFound = -18;
constexpr int NotFiscal = -19;
constexpr int AlreadyFiscal = -20;
constexpr int StateFileDamaged = -21;
constexpr int StateNotSaved = -22;
constexpr int SerialNumberMissing = -23;
constexpr int SerialNumberSet = -24;
constexpr int NotSupportedByModel = -25;
constexpr int DateBeforeLastRecord = -26;
constexpr int FiscalMemoryFull = -27;
constexpr int NoRecordsInRange = -28;
constexpr int BatchNotStarted = -29;
constexpr int BatchStarted = -30;
constexpr int DevicesLocked = -31;
constexpr int LastDevice = -32;
constexpr int DialogUnavailable = -34;
constexpr int PasswordSettingDisabled = -35;
constexpr int NoCheckPaper = -36;
constexpr int CoverOpen = -37;
constexpr int NoControlPaper = -38;
constexpr int NoConnection = -39;
constexpr int ModeNotSupported = -3860;
} // namespace code

// The Russian text of a result code.
QString resultDescription(int resultCode);

// The input a failure blames, in the register's terms. Its number is what
// a driver reports as the offending parameter; the driver names it in its
// own terms.
enum class Param {
    None = 0,
    Password,
    Mode,
    Price,
    Quantity,
    Department,
    Percents,
    Sum,
    PaymentType,
    AdjustmentTarget, // the last line or the whole check
    RouteCode,
    ReportType,
    CaptionPurpose,
    Caption,
    ValuePurpose,
    Value,
    Table,
    Row,
    Field,
    FieldType,
    Day,
    Month,
    Year,
    Hour,
    Minute,
    Second,
    PointPosition,
    GoodsNumber,
    Name,
    Barcode,
    Tax,
    OrderNumber,
    OrderCode,
    CheckNumber,
    RouteNumber,
    RateType,
    FirstZone,
    LastZone,
    SerialNumber,
    MachineNumber,
    TaxpayerNumber,
    Session,
    EndSession,
    EndDay,
    EndMonth,
    EndYear,
    FirstRecord,
    LastRecord,
    RecordType,
    ModeMask, // a mask of working modes
};

// The outcome of one register operation.
struct Outcome
{
    int code = code::Ok;
    Param param = Param::None;
    QString description; // empty: the code's own text

    bool ok() const { return code == code::Ok; }
    QString text() const { return description.isEmpty() ? resultDescription(code) : description; }

    static Outcome success() { return {}; }
    static Outcome fail(int resultCode, Param blamed = Param::None) { return {resultCode, blamed, {}}; }
    static Outcome badParam(Param blamed) { return {code::BadParameter, blamed, {}}; }
};

} // namespace device
