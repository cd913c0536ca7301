#include "CheckRules.h"

#include "DocumentLayout.h"
#include "SettingsTables.h"
#include "StateLimits.h"

#include <QLocale>

namespace device {

namespace {

using limit::kAmount;

QString limitText(double limit)
{
    return QLocale::c().toString(limit, 'f', 2);
}

// An operation that would leave the check's total below zero.
Outcome belowZero(Param blamed, double total)
{
    return {Error::BadParameter, blamed,
            QStringLiteral("Итог чека стал бы меньше нуля (%1): операция не выполнена").arg(limitText(total))};
}

// A value that would take a total past its limit.
Outcome overflow(Param blamed, const QString &total, double limit)
{
    return {Error::AmountOverflow, blamed,
            QStringLiteral("Переполнение: %1 превысил бы предел %2").arg(total, limitText(limit))};
}

} // namespace

using Printer = RegisterContext::Printer;

CheckRules::CheckRules(RegisterContext &reg)
    : m_reg(reg)
{
}

Outcome CheckRules::sell(CheckKind kind, const Sale &input)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        Sale sale = input;
        if (s.values[value::SaleByCode] == 1) {
            const auto found = s.plu.find(sale.pluNumber);
            if (found == s.plu.end() || sale.pluNumber > m_reg.tableCapacity().goods)
                return Outcome::fail(Error::RecordNotFound, Param::GoodsNumber);
            sale.price = found->second.price;
            sale.department = found->second.department;
        } else {
            sale.pluNumber = 0;
        }
        if (!(sale.price > 0 || (m_reg.rules().zeroPriceSales && sale.price == 0)) || sale.price > kAmount)
            return Outcome::badParam(Param::Price);
        if (!(sale.quantity > 0) || sale.quantity > limit::kQuantity)
            return Outcome::badParam(Param::Quantity);
        if (sale.department < 0 || sale.department > kDepartmentCount)
            return Outcome::badParam(Param::Department);
        if (s.check.kind != CheckKind::None && s.check.kind != kind)
            return Outcome::fail(Error::WrongCheckKind);
        CheckLine line;
        line.department = sale.department == 0 ? 1 : sale.department;
        line.pluNumber = sale.pluNumber;
        line.price = sale.price;
        line.quantity = sale.quantity;
        const double amount = m_reg.roundMoney(line.price * line.quantity);
        if (s.check.total() + amount > kAmount)
            return Outcome::fail(Error::AmountOverflow, Param::Price);
        if (s.check.kind == CheckKind::None) {
            if (Outcome o = m_reg.prepareDocument(); !o.ok())
                return o;
            s.check.kind = kind;
            s.documentNumber = s.documentNumber % 9999 + 1; // numbers run from 1 to 9999 and wrap
            m_reg.print(m_reg.documents().checkHeader(m_reg.now()));
        }
        line.base = amount;
        s.check.lines.push_back(line);
        static const int pluTypes[] = {0, tx::PluSale, tx::PluReturn, tx::PluAnnulment};
        static const int types[] = {0, tx::Sale, tx::Return, tx::Annulment};
        if (line.pluNumber)
            m_reg.addTape(pluTypes[int(kind)], 0, 0, line.quantity, 0, line.pluNumber);
        m_reg.addTape(types[int(kind)], amount, line.department);
        m_reg.print(m_reg.documents().saleLine(line, sale.name));
        return Outcome::success();
    });
}

Outcome CheckRules::registration(const Sale &sale)
{
    return sell(CheckKind::Sale, sale);
}

Outcome CheckRules::returnSale(const Sale &sale)
{
    return sell(CheckKind::Return, sale);
}

Outcome CheckRules::annulate(const Sale &sale)
{
    return sell(CheckKind::Annulment, sale);
}

Outcome CheckRules::storno(const Sale &sale)
{
    if (Outcome o = m_reg.requirePrinter(); !o.ok())
        return o;
    if (Outcome o = m_reg.requireMode(Mode::Registration); !o.ok())
        return o;
    RegisterState &s = m_reg.st();
    if (s.check.kind == CheckKind::None)
        return Outcome::fail(Error::CheckNotOpen);
    if (!(sale.quantity > 0))
        return Outcome::badParam(Param::Quantity);
    const int department = sale.department == 0 ? 1 : sale.department;
    for (auto it = s.check.lines.rbegin(); it != s.check.lines.rend(); ++it) {
        CheckLine &line = *it;
        if (line.department != department || line.price != sale.price || line.quantity < sale.quantity)
            continue;
        const double removed = m_reg.roundMoney(line.price * sale.quantity);
        const bool whole = line.quantity == sale.quantity;
        if (!whole && line.amount() - removed < 0)
            return Outcome::fail(Error::NothingToCancel, Param::Quantity);
        // A whole line takes its own adjustment with it.
        const double left = m_reg.roundMoney(s.check.total() - (whole ? line.amount() : removed));
        if (left < 0)
            return belowZero(Param::Quantity, left);
        if (line.pluNumber)
            m_reg.addTape(tx::PluStorno, 0, 0, sale.quantity, 0, line.pluNumber);
        m_reg.addTape(tx::Storno, removed, department);
        m_reg.print(m_reg.documents().stornoLine(department, line.price, sale.quantity, removed));
        if (whole) {
            s.check.lines.erase(std::next(it).base());
        } else {
            line.quantity -= sale.quantity;
            line.base = m_reg.roundMoney(line.base - removed);
        }
        return m_reg.commit();
    }
    return Outcome::fail(Error::NothingToCancel, Param::Price);
}

Outcome CheckRules::adjust(Adjustment kind, bool percent, double amount, bool wholeCheck)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.check.kind == CheckKind::None || s.check.lines.empty())
            return Outcome::fail(Error::CheckNotOpen);
        const Param blamed = percent ? Param::Percents : Param::Sum;
        if (!(amount > 0) || (percent && amount > 99.99) || amount > kAmount)
            return Outcome::badParam(blamed);
        const double base = wholeCheck ? s.check.total() : s.check.lines.back().amount();
        const double sum = m_reg.roundMoney(percent ? base * amount / 100.0 : amount);
        if (kind == Adjustment::Discount && sum > base)
            return Outcome::badParam(blamed);
        const double signedSum = kind == Adjustment::Discount ? -sum : sum;
        if (!withinLimit(m_reg.roundMoney(s.check.total() + signedSum), kAmount))
            return overflow(blamed, QStringLiteral("итог чека"), kAmount);
        if (m_reg.roundMoney(s.check.total() + signedSum) < 0)
            return belowZero(blamed, m_reg.roundMoney(s.check.total() + signedSum));
        if (wholeCheck)
            s.check.adjustment += signedSum;
        else
            s.check.lines.back().adjustment += signedSum;
        const bool discount = kind == Adjustment::Discount;
        int type;
        if (percent)
            type = wholeCheck ? (discount ? tx::CheckPercentDiscount : tx::CheckPercentCharge)
                              : (discount ? tx::LinePercentDiscount : tx::LinePercentCharge);
        else
            type = wholeCheck ? (discount ? tx::CheckSumDiscount : tx::CheckSumCharge)
                              : (discount ? tx::LineSumDiscount : tx::LineSumCharge);
        m_reg.addTape(type, percent ? 0 : sum, 0, 0, percent ? amount : 0);
        m_reg.print(m_reg.documents().adjustmentLine(discount, percent, amount, wholeCheck, sum));
        return Outcome::success();
    });
}

Outcome CheckRules::resetAdjustments(bool wholeCheck)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.check.kind == CheckKind::None || s.check.lines.empty())
            return Outcome::fail(Error::CheckNotOpen);
        double &target = wholeCheck ? s.check.adjustment : s.check.lines.back().adjustment;
        if (target == 0)
            return Outcome::fail(Error::NothingToCancel, Param::AdjustmentTarget);
        if (m_reg.roundMoney(s.check.total() - target) < 0)
            return belowZero(Param::AdjustmentTarget, m_reg.roundMoney(s.check.total() - target));
        target = 0;
        m_reg.addTape(tx::ResetAdjustments, 0);
        m_reg.print(DocumentLayout::adjustmentsReset(wholeCheck));
        return Outcome::success();
    });
}

Outcome CheckRules::countCheck(const OpenCheck &check, int paymentType, Counters &counters) const
{
    const RegisterState &s = m_reg.st();
    ShiftTotals &t = counters.shift;
    const double total = check.total();
    const double sign = check.kind == CheckKind::Sale ? 1.0 : -1.0;
    ++t.checks;
    double discounts = check.adjustment < 0 ? -check.adjustment : 0;
    double charges = check.adjustment > 0 ? check.adjustment : 0;
    bool within = true;
    auto add = [&within](double &counter, double amount) {
        counter += amount;
        within = within && withinLimit(counter, limit::kTotal);
    };
    for (const CheckLine &line : check.lines) {
        add(t.sections[size_t(line.department - 1)], sign * line.amount());
        if (line.pluNumber)
            add(t.pluQuantities[line.pluNumber], sign * line.quantity);
        if (line.adjustment < 0)
            discounts -= line.adjustment;
        else
            charges += line.adjustment;
    }
    if (check.kind == CheckKind::Sale) {
        add(t.sales, total);
        add(t.discounts, discounts);
        add(t.charges, charges);
    } else if (check.kind == CheckKind::Return) {
        add(t.returns, total);
    } else {
        add(t.annulments, total);
    }
    add(t.payments[size_t(paymentType)], sign * total);
    add(t.cashiers[size_t(qBound(0, s.operatorNumber, kSystemAdministrator))], sign * total);
    add(t.hours[size_t(qBound(0, m_reg.now().time().hour(), 23))], sign * total);
    if (!within)
        return overflow(Param::None, QStringLiteral("счётчик смены"), limit::kTotal);
    if (check.kind == CheckKind::Sale) {
        counters.grandTotal += total;
        if (!withinLimit(counters.grandTotal, limit::kTotal))
            return overflow(Param::None, QStringLiteral("необнуляемый итог"), limit::kTotal);
    }
    if (paymentType == 0) {
        counters.cash += sign * total;
        if (!withinLimit(counters.cash, limit::kTotal))
            return overflow(Param::None, QStringLiteral("остаток наличных в денежном ящике"), limit::kTotal);
    }
    return Outcome::success();
}

void CheckRules::bookCheck(Counters &&counters)
{
    RegisterState &s = m_reg.st();
    s.shift = std::move(counters.shift);
    s.cash = counters.cash;
    s.grandTotal = counters.grandTotal;
    s.check = {};
}

Outcome CheckRules::closeCheck(int paymentType, bool checkCash)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        static const int allowedBy[]
            = {-1, value::PaymentType2Allowed, value::PaymentType3Allowed, value::PaymentType4Allowed};
        if (paymentType < 0 || paymentType >= kPaymentTypeCount
            || (paymentType > 0 && s.values[size_t(allowedBy[paymentType])] == 0))
            return Outcome::badParam(Param::PaymentType);
        const double total = m_reg.roundMoney(s.check.total());
        if (total < 0)
            return belowZero(Param::None, total);
        if (s.check.kind != CheckKind::Sale && paymentType == 0 && checkCash && s.cash < total)
            return Outcome::fail(Error::NotEnoughCash);
        Counters counters{s.shift, s.cash, s.grandTotal};
        if (Outcome o = countCheck(s.check, paymentType, counters); !o.ok())
            return o;
        // The payment record keeps its payment type where a line keeps its department.
        m_reg.addTape(tx::Payment, total, paymentType);
        m_reg.addTape(s.check.kind == CheckKind::Sale ? tx::SaleClosed : tx::ReturnClosed, total);
        m_reg.print(m_reg.documents().checkClosed(paymentType, total));
        bookCheck(std::move(counters));
        s.drawerOpened = s.drawerOpened || paymentType == 0;
        return Outcome::success();
    });
}

Outcome CheckRules::delivery(double tendered)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        if (s.check.kind != CheckKind::Sale)
            return Outcome::fail(Error::WrongCheckKind);
        const double total = m_reg.roundMoney(s.check.total());
        if (!(tendered >= 0) || tendered > kAmount)
            return Outcome::badParam(Param::Sum);
        if (m_reg.roundMoney(tendered) < total)
            return Outcome::fail(Error::NotEnoughPayment, Param::Sum);
        const double change = m_reg.roundMoney(tendered - total);
        Counters counters{s.shift, s.cash, s.grandTotal};
        if (Outcome o = countCheck(s.check, 0, counters); !o.ok())
            return o;
        m_reg.addTape(tx::Payment, m_reg.roundMoney(tendered));
        m_reg.addTape(tx::Change, change);
        m_reg.addTape(tx::SaleClosed, total);
        m_reg.print(m_reg.documents().checkClosedWithChange(total, tendered, change));
        bookCheck(std::move(counters));
        s.drawerOpened = true;
        return Outcome::success();
    });
}

Outcome CheckRules::cancelCheck()
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = m_reg.st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        m_reg.addTape(tx::CheckCancelled, 0);
        m_reg.print(m_reg.documents().checkCancelled());
        s.check = {};
        return Outcome::success();
    });
}

Outcome CheckRules::inputRoute(int routeCode)
{
    return m_reg.operate(Printer::NotNeeded, {Mode::Registration}, [&]() -> Outcome {
        if (routeCode < 0 || routeCode > 9999)
            return Outcome::badParam(Param::RouteCode);
        if (m_reg.st().check.kind != CheckKind::None)
            if (Outcome o = m_reg.requirePrinter(); !o.ok())
                return o;
        m_reg.st().check.routeCode = routeCode;
        if (m_reg.st().check.kind != CheckKind::None)
            m_reg.print(DocumentLayout::routeLine(routeCode));
        return Outcome::success();
    });
}

Outcome CheckRules::showSubtotal()
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        if (m_reg.st().check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        m_reg.print(m_reg.documents().subtotal(m_reg.roundMoney(m_reg.st().check.total())));
        return Outcome::success();
    });
}

Outcome CheckRules::openShift()
{
    if (Outcome o = m_reg.requirePrinter(); !o.ok())
        return o;
    if (Outcome o = m_reg.requireMode(Mode::Registration); !o.ok())
        return o;
    if (m_reg.st().check.kind != CheckKind::None)
        return Outcome::fail(Error::CheckOpen);
    if (m_reg.st().sessionOpen)
        return Outcome::success();
    if (Outcome o = m_reg.prepareDocument(); !o.ok())
        return o;
    return m_reg.commit();
}

Outcome CheckRules::cashIncome(double summ)
{
    return moveCash(CashMove::In, summ, false);
}

Outcome CheckRules::cashOutcome(double summ, bool checkCash)
{
    return moveCash(CashMove::Out, summ, checkCash);
}

Outcome CheckRules::moveCash(CashMove move, double summ, bool checkCash)
{
    return m_reg.operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        const bool in = move == CashMove::In;
        RegisterState &s = m_reg.st();
        if (s.check.kind != CheckKind::None)
            return Outcome::fail(Error::CheckOpen);
        if (!(summ > 0) || summ > kAmount)
            return Outcome::badParam(Param::Sum);
        const double sum = m_reg.roundMoney(summ);
        if (!in && checkCash && s.cash < sum)
            return Outcome::fail(Error::NotEnoughCash, Param::Sum);
        double &shiftCounter = in ? s.shift.cashIncome : s.shift.cashOutcome;
        if (!withinLimit(in ? s.cash + sum : s.cash - sum, limit::kTotal))
            return overflow(Param::Sum, QStringLiteral("остаток наличных в денежном ящике"), limit::kTotal);
        if (!withinLimit(shiftCounter + sum, limit::kTotal))
            return overflow(Param::Sum, QStringLiteral("счётчик смены"), limit::kTotal);
        if (Outcome o = m_reg.prepareDocument(); !o.ok())
            return o;
        s.documentNumber = s.documentNumber % 9999 + 1; // numbers run from 1 to 9999 and wrap
        if (in)
            s.cash += sum;
        else
            s.cash -= sum;
        shiftCounter += sum;
        m_reg.addTape(in ? tx::CashIncome : tx::CashOutcome, sum);
        s.drawerOpened = true;
        m_reg.print(in ? m_reg.documents().cashIncome(sum) : m_reg.documents().cashOutcome(sum));
        return Outcome::success();
    });
}

} // namespace device
