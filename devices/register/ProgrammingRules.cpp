#include "ProgrammingRules.h"

#include "DocumentLayout.h"
#include "SettingsTables.h"

#include "text/Digits.h"

namespace device {

using Printer = RegisterContext::Printer;

ProgrammingRules::ProgrammingRules(RegisterContext &reg)
    : m_reg(reg)
{
}

Outcome ProgrammingRules::initSettings()
{
    return m_reg.operate(Printer::Needed, {Mode::Programming, Mode::Service}, [&]() -> Outcome {
        if (m_reg.st().sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        settings::applyDefaults(m_reg.st());
        m_reg.print(DocumentLayout::tablesInitialised());
        return Outcome::success();
    });
}

Outcome ProgrammingRules::resetSettings()
{
    return m_reg.operate(Printer::Needed, {Mode::Programming, Mode::Service}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        RegisterState fresh;
        settings::applyDefaults(fresh);
        // What the fiscal memory and the factory hold survives.
        fresh.model = s.model;
        fresh.romVersion = s.romVersion;
        fresh.serialNumber = s.serialNumber;
        fresh.machineNumber = s.machineNumber;
        fresh.inn = s.inn;
        fresh.fiscal = s.fiscal;
        fresh.reRegistrations = s.reRegistrations;
        fresh.inspectorPassword = s.inspectorPassword;
        fresh.session = s.session;
        fresh.grandTotal = s.grandTotal;
        fresh.fiscalMemory = s.fiscalMemory;
        fresh.clockOffsetSeconds = s.clockOffsetSeconds;
        s = std::move(fresh);
        m_reg.print(DocumentLayout::technologicalReset());
        return Outcome::success();
    });
}

Outcome ProgrammingRules::caption(int purpose, QString &text) const
{
    if (Outcome o = settings::checkCaptionPurpose(purpose); !o.ok())
        return o;
    text = m_reg.st().captions[size_t(purpose)];
    return Outcome::success();
}

Outcome ProgrammingRules::setCaption(int purpose, const QString &text)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::checkCaption(purpose, text); !o.ok())
            return o;
        m_reg.st().captions[size_t(purpose)] = text;
        m_reg.st().markChanged(RegisterState::SettingsPart);
        return Outcome::success();
    });
}

Outcome ProgrammingRules::value(int purpose, int &number) const
{
    if (Outcome o = settings::checkValuePurpose(purpose); !o.ok())
        return o;
    number = m_reg.st().values[size_t(purpose)];
    return Outcome::success();
}

Outcome ProgrammingRules::setValue(int purpose, int number)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::checkValue(purpose, number); !o.ok())
            return o;
        m_reg.st().values[size_t(purpose)] = number;
        m_reg.st().markChanged(RegisterState::SettingsPart);
        return Outcome::success();
    });
}

Outcome ProgrammingRules::tableField(int table, int row, int field, int fieldType, QString &text) const
{
    return settings::tableField(m_reg.st(), table, row, field, fieldType, text);
}

Outcome ProgrammingRules::setTableField(int table, int row, int field, int fieldType, const QString &text)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::setTableField(m_reg.st(), table, row, field, fieldType, text); !o.ok())
            return o;
        return Outcome::success();
    });
}

Outcome ProgrammingRules::setDate(int day, int month, int year)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        if (year < 2000 || year > 2099)
            return Outcome::badParam(Param::Year);
        if (month < 1 || month > 12)
            return Outcome::badParam(Param::Month);
        const QDate date(year, month, day);
        if (!date.isValid())
            return Outcome::badParam(Param::Day);
        if (!s.fiscalMemory.empty() && date < s.fiscalMemory.back().date)
            return Outcome::fail(Error::DateBeforeLastRecord, Param::Day);
        const QDateTime current = m_reg.now();
        s.clockOffsetSeconds += current.secsTo(QDateTime(date, current.time()));
        return Outcome::success();
    });
}

Outcome ProgrammingRules::setTime(int hour, int minute, int second)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (hour < 0 || hour > 23)
            return Outcome::badParam(Param::Hour);
        if (minute < 0 || minute > 59)
            return Outcome::badParam(Param::Minute);
        if (second < 0 || second > 59)
            return Outcome::badParam(Param::Second);
        // From the current second, not the current instant: the offset is whole
        // seconds, and one taken from mid-second would set the clock a second
        // early.
        const QDateTime current = m_reg.now();
        const QTime shown = current.time();
        const QDateTime wholeSecond(current.date(), QTime(shown.hour(), shown.minute(), shown.second()));
        m_reg.st().clockOffsetSeconds += wholeSecond.secsTo(QDateTime(current.date(), QTime(hour, minute, second)));
        return Outcome::success();
    });
}

Outcome ProgrammingRules::setPointPosition(int position)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (position < 0 || position > 3)
            return Outcome::badParam(Param::PointPosition);
        if (m_reg.st().sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        m_reg.st().pointPosition = position;
        return Outcome::success();
    });
}

Outcome ProgrammingRules::accessPassword(QString &password) const
{
    if (Outcome o = m_reg.requireMode(Mode::Programming); !o.ok())
        return o;
    password = m_reg.st().accessPassword;
    return Outcome::success();
}

Outcome ProgrammingRules::setAccessPassword(const QString &password)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (!platform::isDigits(password, 1, 8))
            return Outcome::badParam(Param::Password);
        m_reg.st().accessPassword = password;
        return Outcome::success();
    });
}

} // namespace device
