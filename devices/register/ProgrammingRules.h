#pragma once

#include "RegisterContext.h"

namespace device {

// Programming: the settings tables, captions and values, the clock, the
// decimal point and the access password, and the resets of the settings.
class ProgrammingRules
{
public:
    explicit ProgrammingRules(RegisterContext &reg);

    Outcome initSettings();
    Outcome resetSettings();
    Outcome caption(int purpose, QString &text) const;
    Outcome setCaption(int purpose, const QString &text);
    Outcome value(int purpose, int &number) const;
    Outcome setValue(int purpose, int number);
    Outcome tableField(int table, int row, int field, int fieldType, QString &text) const;
    Outcome setTableField(int table, int row, int field, int fieldType, const QString &text);
    Outcome setDate(int day, int month, int year);
    Outcome setTime(int hour, int minute, int second);
    Outcome setPointPosition(int position);
    Outcome accessPassword(QString &password) const;
    Outcome setAccessPassword(const QString &password);

private:
    RegisterContext &m_reg;
};

} // namespace device
