#pragma once

#include <QString>

#include <optional>

namespace device {

// What went wrong in a register operation, in the register's own terms;
// each driver reports it with its own code and text.
enum class Error {
    None,
    BadParameter,
    WrongMode,
    WrongPassword,
    CheckOpen,
    CheckNotOpen,
    WrongCheckKind,
    NotEnoughCash,
    NotEnoughPayment,
    NothingToCancel,
    AmountOverflow,
    ShiftOpen,
    ShiftTooLong,
    RecordNotFound,
    NotFiscal,
    AlreadyFiscal,
    StateDamaged,
    StateNotSaved,
    SerialNumberMissing,
    SerialNumberSet,
    NotSupportedByModel,
    DateBeforeLastRecord,
    FiscalMemoryFull,
    NoRecordsInRange,
    BatchNotStarted,
    PrinterLinkLost,
    CoverOpen,
    NoCheckPaper,
    NoControlPaper,
};

// The error a stored number stands for; nothing for a number no error has.
std::optional<Error> errorOfNumber(int number);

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
    Error error = Error::None;
    Param param = Param::None;
    // The register's own words for this failure; empty when the error says
    // it all and the driver's text for it stands.
    QString description;

    bool ok() const { return error == Error::None; }

    static Outcome success() { return {}; }
    static Outcome fail(Error error, Param blamed = Param::None) { return {error, blamed, {}}; }
    static Outcome badParam(Param blamed) { return {Error::BadParameter, blamed, {}}; }
};

} // namespace device
