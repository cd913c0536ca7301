#pragma once

namespace device {

// Record types written with SetRecord, alone or between BeginAdd and EndAdd.
namespace record {
constexpr int Goods = 0;
constexpr int Order = 1;
constexpr int Route = 2;
} // namespace record

// Report types. The fiscal reports are printed; the control tape and the
// record tables are read record by record with BeginReport and GetRecord.
namespace report {
constexpr int ShortFiscalByDates = 3;
constexpr int ShortFiscalByShifts = 4;
constexpr int FullFiscalByDates = 5;
constexpr int FullFiscalByShifts = 6;
constexpr int ControlTape = 12;      // the whole tape, decoded
constexpr int ControlTapeCheck = 13; // one check, decoded
constexpr int ControlTapeDump = 14;  // the whole tape as stored
constexpr int ControlTapeCheckDump = 15;
constexpr int Goods = 16;
constexpr int Orders = 17;
constexpr int Routes = 18;
} // namespace report

} // namespace device
