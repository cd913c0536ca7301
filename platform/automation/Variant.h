#pragma once

#include "AutomationExport.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// Conversions of automation values with the coercions the object model
// allows (a number held as text converts, a bool is -1 or 0 as a number).
// A value that cannot be converted raises AutomationError.
namespace automation {

AUTOMATION_EXPORT qint32 toInt32(const QVariant &value);
AUTOMATION_EXPORT double toDouble(const QVariant &value);
AUTOMATION_EXPORT QString toString(const QVariant &value);
AUTOMATION_EXPORT bool toBool(const QVariant &value);
AUTOMATION_EXPORT QDateTime toDateTime(const QVariant &value);

// Automation dates: days since 1899-12-30, the time as the fraction of a day.
AUTOMATION_EXPORT double toAutomationDate(const QDateTime &dateTime);
AUTOMATION_EXPORT double toAutomationDate(const QDate &date);
AUTOMATION_EXPORT QDateTime fromAutomationDate(double automationDate);

// The value a driver holds for a date alone (its midnight) and for a time of
// day alone (that time on 1899-12-30, day zero of automation dates).
AUTOMATION_EXPORT QDateTime dateValue(const QDate &date);
AUTOMATION_EXPORT QDateTime timeValue(const QTime &time);

} // namespace automation
