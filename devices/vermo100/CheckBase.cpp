/*
 * Collects the content of one check and refuses what the register could not print or book. Adders
 * and setters test their input first and store it only when it passes, so a refused call leaves
 * the content as it was. The sums are not stored but worked out from the sales on each call, with
 * money rounded to kopecks at each step.
 */
#include "CheckBase.h"

#include <cmath>

namespace vermo100 {

// Halves go away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double roundMoney(double value)
{
    return std::round(value * 100.0) / 100.0;
}

double roundQuantity(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

int CheckBase::capacity(int linesInSale)
{
    switch (linesInSale) {
    case 0: return 40;
    case 1: return 26;
    case 2: return 13;
    // Stands for 3, the largest value that setLinesInSale lets through.
    default: return 7;
    }
}

namespace {

// A line break or another control character would break the check's
// layout where the line is printed.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

Outcome CheckBase::checkLine(const QString &line)
{
    if (line.size() > LineLength)
        return Outcome::failure(Error::LineTooLong);
    if (hasControlCharacter(line))
        return Outcome::failure(Error::ControlCharacter);
    return Outcome::success();
}

Outcome CheckBase::addTitleLine(const QString &line)
{
    Outcome outcome = checkLine(line);
    if (outcome.ok())
        m_title.append(line);
    return outcome;
}

Outcome CheckBase::addBottomLine(const QString &line)
{
    Outcome outcome = checkLine(line);
    if (outcome.ok())
        m_bottom.append(line);
    return outcome;
}

Outcome CheckBase::addSale(const Sale &input)
{
    // The register counts quantities in thousandths: the limits hold for the
    // quantity it will book, not for the one given.
    Sale sale = input;
    // Rounding comes before the limits: 0.0004 becomes 0 and is refused, while 99999.9994 becomes
    // 99999.999 and passes.
    sale.quantity = roundQuantity(sale.quantity);
    if (sale.name.size() > NameLength)
        return Outcome::failure(Error::NameTooLong);
    if (hasControlCharacter(sale.name))
        return Outcome::failure(Error::ControlCharacter);
    // Written as a negated range so that NaN is refused too, since every comparison with it is
    // false. A price of 0 is allowed.
    if (!(sale.price >= 0 && sale.price <= MaxAmount))
        return Outcome::failure(Error::BadPrice);
    if (!(sale.quantity > 0 && sale.quantity <= MaxQuantity))
        return Outcome::failure(Error::BadQuantity);
    if (sale.section < 1 || sale.section > LastSection)
        return Outcome::failure(Error::BadSection, QString::number(sale.section));
    if (m_sales.size() >= capacity(m_linesInSale))
        return Outcome::failure(Error::BaseFull, QString::number(m_linesInSale),
                                QString::number(capacity(m_linesInSale)));
    // The new sale is rounded just as subtotal() will round it, so the limit is tested on the sum
    // that will be shown.
    if (subtotal() + roundMoney(sale.price * sale.quantity) > MaxAmount)
        return Outcome::failure(Error::CheckTooLarge);
    m_sales.append(sale);
    return Outcome::success();
}

Outcome CheckBase::setReturnMode(int mode)
{
    if (mode != 0 && mode != 1)
        return Outcome::failure(Error::BadMode, QString::number(mode));
    m_return = mode == 1;
    return Outcome::success();
}

Outcome CheckBase::setCreditMode(int mode)
{
    if (mode != 0 && mode != 1)
        return Outcome::failure(Error::BadMode, QString::number(mode));
    m_credit = mode == 1;
    return Outcome::success();
}

Outcome CheckBase::setCash(double amount)
{
    if (!(amount >= 0 && amount <= MaxAmount))
        return Outcome::failure(Error::BadCash);
    m_cash = roundMoney(amount);
    return Outcome::success();
}

Outcome CheckBase::setDiscount(int percent, bool discountMode)
{
    if (percent < -MaxDiscount || percent > MaxDiscount)
        return Outcome::failure(Error::BadDiscount, QString::number(percent));
    // A percent of 0 passes even with the mode off, so a stored discount can still be cleared.
    if (percent != 0 && !discountMode)
        return Outcome::failure(Error::DiscountModeOff);
    m_discount = percent;
    return Outcome::success();
}

Outcome CheckBase::setLinesInSale(int lines)
{
    if (lines < 0 || lines > MaxLinesInSale)
        return Outcome::failure(Error::BadLinesInSale, QString::number(lines));
    // The capacity depends on this value: 20 sales fit at one line each (26) but not at two (13).
    // Setting the same value again is accepted.
    if (!m_sales.isEmpty() && lines != m_linesInSale)
        return Outcome::failure(Error::SalesPresent);
    m_linesInSale = lines;
    return Outcome::success();
}

double CheckBase::subtotal() const
{
    // Two sales of 0.333 at 1.00 give 0.33 + 0.33 = 0.66, where rounding only the sum would give
    // 0.67. The last rounding removes the binary error of the additions.
    double sum = 0;
    for (const Sale &sale : m_sales)
        sum += roundMoney(sale.price * sale.quantity);
    return roundMoney(sum);
}

double CheckBase::total(bool discountMode) const
{
    // With 1.25 and 10 percent the discount of 0.125 becomes 0.13 and the total 1.12; rounding the
    // total instead would give 1.13. A negative percent is a charge and raises the total.
    const int percent = effectiveDiscount(discountMode);
    const double sum = subtotal();
    // The register rounds the discount, not the discounted total.
    return roundMoney(sum - roundMoney(sum * percent / 100.0));
}

} // namespace vermo100
