#include "RegisterContext.h"

#include "DocumentLayout.h"
#include "RegisterModels.h"

#include <cmath>

namespace device {

double RegisterContext::roundMoney(double amount) const
{
    const double scale = std::pow(10.0, st().pointPosition);
    return std::round(amount * scale) / scale;
}

DocumentLayout RegisterContext::documents() const
{
    return DocumentLayout(st(), modelName(st().model));
}

void RegisterContext::addTape(int type, double summ, int department, double quantity, double percents, int plu)
{
    RegisterState &s = st();
    const QDateTime t = now();
    TapeRecord r;
    r.type = quint8(type);
    r.checkNumber = s.documentNumber;
    r.summ = summ;
    r.department = quint8(department);
    r.quantity = quantity;
    r.percents = percents;
    r.pluNumber = plu;
    r.operatorNumber = quint8(s.operatorNumber);
    r.day = quint8(t.date().day());
    r.month = quint8(t.date().month());
    r.year = quint16(t.date().year());
    r.hour = quint8(t.time().hour());
    r.minute = quint8(t.time().minute());
    s.tape.push_back(r);
}

Outcome RegisterContext::prepareDocument()
{
    RegisterState &s = st();
    s.drawerOpened = false;
    if (s.sessionOpen) {
        if (s.sessionOpenedAt.secsTo(now()) > 24 * 3600)
            return Outcome::fail(Error::ShiftTooLong);
        return Outcome::success();
    }
    s.sessionOpen = true;
    s.sessionOpenedAt = now();
    print(documents().shiftOpened(now()));
    return Outcome::success();
}

TableCapacity RegisterContext::tableCapacity() const
{
    return device::tableCapacity(st().model);
}

} // namespace device
