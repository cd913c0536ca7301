#include "ShiftRules.h"

#include "DocumentLayout.h"
#include "StateLimits.h"

#include "text/Digits.h"

namespace device {

using Printer = RegisterContext::Printer;

ShiftRules::ShiftRules(RegisterContext &reg)
    : m_reg(reg)
{
}

Outcome ShiftRules::fiscalShifts(int type, const FiscalQuery &q, std::vector<FiscalRecord> &shifts) const
{
    const bool byDates = type == 3 || type == 5;
    if (byDates && (!q.firstDate.isValid() || !q.lastDate.isValid() || q.lastDate < q.firstDate))
        return Outcome::badParam(!q.firstDate.isValid() ? Param::Day : Param::EndDay);
    if (!byDates && (q.firstSession < 1 || q.lastSession < q.firstSession))
        return Outcome::badParam(q.firstSession < 1 ? Param::Session : Param::EndSession);
    for (const FiscalRecord &r : m_reg.st().fiscalMemory) {
        if (r.kind != FiscalRecord::Shift)
            continue;
        const bool inside = byDates ? (r.date >= q.firstDate && r.date <= q.lastDate)
                                    : (r.session >= q.firstSession && r.session <= q.lastSession);
        if (inside)
            shifts.push_back(r);
    }
    if (shifts.empty())
        return Outcome::fail(Error::NoRecordsInRange, byDates ? Param::Day : Param::Session);
    return Outcome::success();
}

Outcome ShiftRules::report(int type, const FiscalQuery &query)
{
    RegisterState &s = m_reg.st();
    if (type >= 0 && type <= 11)
        if (Outcome o = m_reg.requirePrinter(); !o.ok())
            return o;
    switch (type) {
    case 0: {
        if (Outcome o = m_reg.requireMode(Mode::ZReports); !o.ok())
            return o;
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        s.tape.clear();
        m_reg.print(DocumentLayout::tapeCleared(m_reg.now()));
        return m_reg.commit();
    }
    case 1: {
        if (Outcome o = m_reg.requireMode(Mode::ZReports); !o.ok())
            return o;
        if (s.check.kind != CheckKind::None)
            return Outcome::fail(Error::CheckOpen);
        if (s.session >= limit::kSession)
            return {Error::FiscalMemoryFull, Param::None,
                    QStringLiteral("Номера смен исчерпаны: смена %1 последняя").arg(limit::kSession)};
        QStringList lines = m_reg.documents().zReport(m_reg.now());
        const double total = s.shift.sales - s.shift.returns - s.shift.annulments;
        ++s.session;
        if (s.fiscal || m_reg.rules().shiftsBeforeFiscalization)
            s.fiscalMemory.push_back({FiscalRecord::Shift, s.session, m_reg.now().date(), total, {}, {}});
        s.lastShiftTotal = total;
        s.shift = {};
        s.sessionOpen = false;
        s.drawerOpened = false;
        m_reg.print(lines << m_reg.documents().shiftClosed());
        return m_reg.commit();
    }
    case 2:
        if (Outcome o = m_reg.requireMode(Mode::XReports); !o.ok())
            return o;
        m_reg.print(m_reg.documents().xReport(m_reg.now()));
        return m_reg.commit();
    case 3:
    case 4:
    case 5:
    case 6: {
        if (Outcome o = m_reg.requireMode(Mode::Inspector); !o.ok())
            return o;
        if (!s.fiscal)
            return Outcome::fail(Error::NotFiscal);
        std::vector<FiscalRecord> shifts;
        if (Outcome o = fiscalShifts(type, query, shifts); !o.ok())
            return o;
        m_reg.print(m_reg.documents().fiscalReport(type >= 5, shifts));
        return m_reg.commit();
    }
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
        if (Outcome o = m_reg.requireModes({Mode::XReports, Mode::ZReports}); !o.ok())
            return o;
        const DocumentLayout layout = m_reg.documents();
        if (type == 7)
            m_reg.print(layout.sectionReport());
        else if (type == 8)
            m_reg.print(layout.cashierReport());
        else if (type == 9)
            m_reg.print(layout.goodsReport());
        else if (type == 11)
            m_reg.print(layout.quantityReport());
        else
            m_reg.print(layout.hourlyReport());
        return m_reg.commit();
    }
    default: return Outcome::badParam(Param::ReportType);
    }
}

Outcome ShiftRules::fiscalRange(FiscalQuery &range) const
{
    if (Outcome o = m_reg.requireMode(Mode::Inspector); !o.ok())
        return o;
    if (!m_reg.st().fiscal)
        return Outcome::fail(Error::NotFiscal);
    bool any = false;
    for (const FiscalRecord &r : m_reg.st().fiscalMemory) {
        if (r.kind != FiscalRecord::Shift)
            continue;
        if (!any) {
            range.firstSession = r.session;
            range.firstDate = r.date;
        }
        range.lastSession = r.session;
        range.lastDate = r.date;
        any = true;
    }
    return any ? Outcome::success() : Outcome::fail(Error::NoRecordsInRange);
}

Outcome ShiftRules::fiscalize(const QString &machineNumber, const QString &inn, const QString &newPassword)
{
    return m_reg.operate(Printer::Needed, {Mode::Inspector}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.serialNumber.isEmpty())
            return Outcome::fail(Error::SerialNumberMissing, Param::SerialNumber);
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        if (!platform::isDigits(machineNumber, 1, 10))
            return Outcome::badParam(Param::MachineNumber);
        if (!platform::isDigits(inn, 1, 12))
            return Outcome::badParam(Param::TaxpayerNumber);
        if (!platform::isDigits(newPassword, 1, 8))
            return Outcome::badParam(Param::Password);
        if (s.fiscal && s.reRegistrations >= m_reg.rules().reRegistrationLimit)
            return Outcome::fail(Error::FiscalMemoryFull);
        const FiscalRecord::Kind kind = s.fiscal ? FiscalRecord::ReRegistration : FiscalRecord::Fiscalization;
        if (s.fiscal)
            ++s.reRegistrations;
        s.fiscal = true;
        s.machineNumber = machineNumber;
        s.inn = inn;
        s.inspectorPassword = newPassword;
        s.fiscalMemory.push_back({kind, s.session, m_reg.now().date(), 0, machineNumber, inn});
        m_reg.print(m_reg.documents().fiscalization(s.fiscalMemory.back(), m_reg.now()));
        return Outcome::success();
    });
}

Outcome ShiftRules::setSerialNumber(const QString &serialNumber)
{
    return m_reg.operate(Printer::Needed, {Mode::Inspector}, [&]() -> Outcome {
        if (!m_reg.st().serialNumber.isEmpty())
            return Outcome::fail(Error::SerialNumberSet, Param::SerialNumber);
        if (!platform::isDigits(serialNumber, 1, 8))
            return Outcome::badParam(Param::SerialNumber);
        m_reg.st().serialNumber = serialNumber;
        m_reg.print(DocumentLayout::serialNumberEntered(serialNumber));
        return Outcome::success();
    });
}

Outcome ShiftRules::resetSummary()
{
    return m_reg.operate(Printer::Needed, {Mode::ZReports}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.fiscal)
            return Outcome::fail(Error::AlreadyFiscal);
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        s.grandTotal = 0;
        s.lastShiftTotal = 0;
        s.session = 0;
        s.documentNumber = 0;
        s.tape.clear();
        m_reg.print(DocumentLayout::summaryReset(m_reg.now()));
        return Outcome::success();
    });
}

} // namespace device
