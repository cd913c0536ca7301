#pragma once

#include "RegisterInputs.h"
#include "RegisterResult.h"
#include "RegisterState.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace device {

class DocumentLayout;

// What the register's rules work through: the state in force (a test run's
// copy during a test run), the printer and the modes an operation needs,
// its clock and paper, and the one save that ends each operation. The
// register implements it; each group of rules holds it.
class RegisterContext
{
public:
    enum class Printer { Needed, NotNeeded };

    // Runs an operation: refused before it acts unless the printer is ready
    // (for one that prints) and the register is in one of the modes (in any
    // mode when none is named); what the body changed is saved once, when
    // it succeeds.
    template <typename Body>
    Outcome operate(Printer printer, std::initializer_list<Mode> modes, Body &&body)
    {
        if (printer == Printer::Needed) {
            if (Outcome o = requirePrinter(); !o.ok())
                return o;
        }
        if (modes.size() > 0) {
            if (Outcome o = requireModes(modes); !o.ok())
                return o;
        }
        // One operation happens at one time, however often it reads the clock.
        const bool timed = !m_operationTime;
        if (timed)
            m_operationTime = now();
        const auto untimed = qScopeGuard([this, timed] {
            if (timed)
                m_operationTime.reset();
        });
        if (Outcome o = body(); !o.ok())
            return o;
        return commit();
    }

    virtual RegisterState &st() = 0;
    virtual const RegisterState &st() const = 0;
    virtual const RegisterRules &rules() const = 0;
    virtual Outcome requirePrinter() const = 0;
    virtual Outcome requireModes(std::initializer_list<Mode> modes) const = 0;
    Outcome requireMode(Mode mode) const { return requireModes({mode}); }
    // Saves what the operation changed; within a group, the group's end does.
    virtual Outcome commit() = 0;
    virtual QDateTime now() const = 0;
    // Lines on the register's roll, stored with the operation's changes.
    virtual void print(const QStringList &lines) = 0;

    double roundMoney(double amount) const;
    // The layout of what is printed now, from the state in force.
    DocumentLayout documents() const;
    void addTape(int type, double summ, int department = 0, double quantity = 0, double percents = 0, int plu = 0);
    // Before a document: opens the shift, printing its opening, when none
    // is open; refused once the shift is past 24 hours.
    Outcome prepareDocument();
    TableCapacity tableCapacity() const;

protected:
    ~RegisterContext() = default;

    // The time of the operation under way, read from the clock once.
    std::optional<QDateTime> m_operationTime;
};

} // namespace device
