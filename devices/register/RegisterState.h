#pragma once

#include "RegisterResult.h"
#include "RegisterTypes.h"
#include "TapeLog.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <array>
#include <map>
#include <vector>

namespace device {

// One position of the open check.
struct CheckLine
{
    int department = 1;
    int pluNumber = 0;
    double price = 0;
    double quantity = 0;
    double base = 0;       // price times quantity, rounded as the register counts money
    double adjustment = 0; // discounts (negative) and charges on this line
    double amount() const { return base + adjustment; }
};

struct OpenCheck
{
    CheckKind kind = CheckKind::None;
    std::vector<CheckLine> lines;
    double adjustment = 0; // discounts and charges on the whole check
    int routeCode = 0;
    double total() const;
};

// Counters of the open shift, cleared by the Z report.
struct ShiftTotals
{
    double sales = 0;
    double returns = 0;
    double annulments = 0;
    double discounts = 0;
    double charges = 0;
    double cashIncome = 0;
    double cashOutcome = 0;
    int checks = 0;
    std::array<double, kDepartmentCount> sections{};
    std::array<double, kPaymentTypeCount> payments{};
    std::array<double, kSystemAdministrator + 1> cashiers{};
    std::array<double, 24> hours{};
    std::map<int, double> pluQuantities;
};

// Everything the register keeps between runs.
struct RegisterState
{
    // The parts of the state kept apart, each written only when an operation
    // marked it changed. The core (modes, counters, the open check) is
    // small and changes with nearly every operation; the fiscal memory is
    // appended to, never rewritten.
    enum Part : unsigned {
        SettingsPart = 1u << 0,
        GoodsPart = 1u << 1,
        OrdersPart = 1u << 2,
        FaresPart = 1u << 3,
        DriverPart = 1u << 4,
        AllParts = (1u << 5) - 1,
    };
    void markChanged(Part part) { changedParts |= part; }
    // Parts changed since they were last stored or read; a state made
    // afresh has nothing stored yet.
    unsigned changedParts = AllParts;

    int model = 12;
    QString romVersion = QStringLiteral("2.5");

    QString serialNumber;
    QString machineNumber;
    QString inn;
    bool fiscal = false;
    int reRegistrations = 0;
    QString inspectorPassword = QStringLiteral("30");
    QString accessPassword = QStringLiteral("0");

    std::array<QString, kCaptionCount> captions;
    std::array<int, kValueCount> values{};
    QMap<quint32, QString> tableFields; // only fields that differ from their default
    int pointPosition = 2;
    qint64 clockOffsetSeconds = 0;

    Mode mode = Mode::Selection;
    int operatorNumber = 0;
    bool keyboardLocked = false;
    bool drawerOpened = false;

    int documentNumber = 0; // last document (check, cash in or out) issued
    int session = 0;        // last closed shift
    bool sessionOpen = false;
    QDateTime sessionOpenedAt;
    OpenCheck check;
    double cash = 0;
    double grandTotal = 0;
    double lastShiftTotal = 0;
    ShiftTotals shift;

    int lastError = int(Error::None); // a device::Error's number, as stored

    TapeLog tape;
    std::vector<FiscalRecord> fiscalMemory;
    std::map<int, PluRecord> plu;
    std::map<int, OrderRecord> orders;
    std::vector<double> fares = std::vector<double>(size_t(kRouteCount * kRateTypeCount * kZonePairCount), 0.0);

    // What a driver over the register keeps of its own, opaque here: stored
    // in the transaction of the register's operations, so that the two
    // never part.
    QByteArray driverData;
};

// Index of a zone pair (first <= last) among the 210 pairs, row by row.
int zonePairIndex(int firstZone, int lastZone);
// The zone pair at an index, the reverse of zonePairIndex.
void zonePair(int index, int &firstZone, int &lastZone);
// Index of a fare in RegisterState::fares.
int fareIndex(int route, int rateType, int firstZone, int lastZone);

} // namespace device
