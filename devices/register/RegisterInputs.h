#pragma once

#include "RegisterTypes.h"

#include <QDate>
#include <QString>

#include <variant>

namespace device {

// The most lines a single feed takes.
constexpr int kMaxFeedLines = 1220;

// What one line of a check sells, returns or annuls.
struct Sale
{
    double price = 0;
    double quantity = 1;
    int department = 0; // 0: the default section
    int pluNumber = 0;  // used when the register sells by goods code
    QString name;       // printed on the check
};

enum class Adjustment { Discount, Charge };

// The range of a fiscal memory report: by shifts or by dates.
struct FiscalQuery
{
    int firstSession = 0;
    int lastSession = 0;
    QDate firstDate;
    QDate lastDate;
};

// A record of the goods, orders or route fares tables.
using Record = std::variant<PluRecord, OrderRecord, RouteFare>;

// How many goods and orders a model keeps, numbered from 1; a number past
// them is refused, and records kept past them (under a model that kept
// more) are out of reach.
struct TableCapacity
{
    int goods = 0;
    int orders = 0;
};

// What differs between the kinds of register the drivers emulate.
struct RegisterRules
{
    QString factoryInspectorPassword = QStringLiteral("30");
    int reRegistrationLimit = kMaxReRegistrations;
    // Closed shifts go to the fiscal memory even before fiscalization.
    bool shiftsBeforeFiscalization = false;
    bool zeroPriceSales = false;
};

} // namespace device
