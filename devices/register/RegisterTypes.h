#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace device {

// Departments (sections) a sale is registered in, numbered from 1.
constexpr int kDepartmentCount = 16;
constexpr int kPaymentTypeCount = 4;
constexpr int kCaptionCount = 73;
constexpr int kValueCount = 52;
constexpr int kRouteCount = 10;
constexpr int kRateTypeCount = 2;
constexpr int kZoneCount = 20;
constexpr int kZonePairCount = kZoneCount * (kZoneCount + 1) / 2; // 210
constexpr int kCashierCount = 28;
constexpr int kAdministrator = 29;
constexpr int kSystemAdministrator = 30;
constexpr int kMaxPluNumber = 9999;
constexpr int kMaxOrderNumber = 999;
constexpr int kMaxReRegistrations = 4;

// Captions by purpose (the index of the caption table).
namespace caption {
constexpr int FirstHeaderLine = 0;      // 6 lines
constexpr int FirstCashierPassword = 6; // 28 cashiers
constexpr int AdministratorPassword = 34;
constexpr int SystemAdministratorPassword = 35;
constexpr int FirstSectionName = 36; // 30 names
constexpr int FirstPaymentName = 66; // payment types 2 to 4
constexpr int FirstAdvertLine = 69;  // 4 lines
} // namespace caption

// Numeric settings by purpose (the index of the value table).
namespace value {
constexpr int LogicalNumber = 0;
constexpr int PaymentType2Allowed = 2;
constexpr int PaymentType3Allowed = 3;
constexpr int SaleByCode = 5;
constexpr int PaymentType4Allowed = 41;
constexpr int PrintAdvert = 45;
} // namespace value

// The register's working modes, numbered as its mode key numbers them.
enum class Mode {
    Selection = 0, // no mode entered: the choice of one
    Registration = 1,
    XReports = 2,
    ZReports = 3,
    Programming = 4,
    Inspector = 5, // the tax inspector's: fiscal memory
    Service = 7,
};

// The mode of that number; none for a number no mode has.
inline std::optional<Mode> modeOfNumber(int number)
{
    if (number < 0 || number > 7 || number == 6)
        return std::nullopt;
    return Mode(number);
}

// Check kinds, also the check state the status reports.
enum class CheckKind { None = 0, Sale = 1, Return = 2, Annulment = 3 };

// Transaction types of the control tape.
namespace tx {
constexpr int Sale = 1;
constexpr int Return = 2;
constexpr int CashIncome = 3;
constexpr int CashOutcome = 4;
constexpr int LineSumDiscount = 5;
constexpr int LineSumCharge = 6;
constexpr int LinePercentDiscount = 7;
constexpr int LinePercentCharge = 8;
constexpr int ResetAdjustments = 9;
constexpr int PluSale = 11;
constexpr int PluReturn = 12;
constexpr int PluStorno = 13;
constexpr int PluAnnulment = 14;
constexpr int Storno = 21;
constexpr int Annulment = 22;
constexpr int Payment = 23;
constexpr int Change = 24;
constexpr int CheckSumDiscount = 35;
constexpr int CheckSumCharge = 36;
constexpr int CheckPercentDiscount = 37;
constexpr int CheckPercentCharge = 38;
constexpr int SaleClosed = 50;
constexpr int ReturnClosed = 51;
constexpr int CheckCancelled = 55;
} // namespace tx

// One record of the control tape; compact, as a shift may hold many.
struct TapeRecord
{
    double summ = 0;
    double quantity = 0;
    double percents = 0;
    qint32 checkNumber = 0;
    qint32 pluNumber = 0;
    quint16 year = 0;
    quint8 type = 0;
    quint8 department = 0;
    quint8 operatorNumber = 0;
    quint8 day = 0;
    quint8 month = 0;
    quint8 hour = 0;
    quint8 minute = 0;
};

struct PluRecord
{
    int number = 0;
    QString name;
    double price = 0;
    int department = 0;
    int tax = 0;
    QString barcode;
    double quantity = 0;
};

struct OrderRecord
{
    int number = 0;
    QString code;
    double price = 0;
    int checkNumber = 0;
    int day = 1;
    int month = 1;
    int year = 2000;
    int hour = 0;
    int minute = 0;
    int typeClose = 0;
};

struct RouteFare
{
    int route = 1;    // 1..10
    int rateType = 0; // 0 passenger, 1 luggage
    int firstZone = 0;
    int lastZone = 0; // >= firstZone
    double price = 0;
};

// Entries of the fiscal memory.
struct FiscalRecord
{
    enum Kind : int { Shift = 0, Fiscalization = 1, ReRegistration = 2 };
    int kind = Shift;
    int session = 0;
    QDate date;
    double total = 0;
    QString machineNumber;
    QString inn;
};

} // namespace device
