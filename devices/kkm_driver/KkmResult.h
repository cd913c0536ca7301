#pragma once

#include "RegisterResult.h"

#include <QString>

namespace kkm {

// The driver's result codes (ResultCode, ECRError). 0 is success; failures
// are negative.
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

// The driver's code for a register error.
int resultCode(device::Error error);
// ResultDescription of a result code.
QString resultCodeDescription(int resultCode);

// The outcome of a call in the driver's terms: its result code, the input
// it blames and, when set, the text that stands for the code's own.
struct Result
{
    int code = code::Ok;
    device::Param param = device::Param::None;
    QString description;

    Result() = default;
    Result(int resultCode, device::Param blamed = device::Param::None, const QString &text = {});
    // A register's outcome, as the driver reports it.
    Result(const device::Outcome &outcome);

    bool ok() const { return code == code::Ok; }
    QString text() const { return description.isEmpty() ? resultCodeDescription(code) : description; }
};

} // namespace kkm
