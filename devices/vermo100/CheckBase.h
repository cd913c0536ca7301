#pragma once

#include "Outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vermo100 {

struct Sale
{
    QString name;
    double price = 0;
    double quantity = 0;
    int section = 1;
};

// An amount rounded to whole kopecks.
double roundMoney(double value);
// A quantity rounded to thousandths.
double roundQuantity(double value);

// The content of the one check that the register pulls: title and bottom
// lines, sales and payment parameters, with the limits the register sets.
class CheckBase
{
public:
    static constexpr int LineLength = 18;
    static constexpr int NameLength = 51;
    static constexpr int LastSection = 8;
    static constexpr int MaxDiscount = 99;
    static constexpr int MaxLinesInSale = 3;
    static constexpr double MaxAmount = 99999999.99;
    static constexpr double MaxQuantity = 99999.999;

    // How many sales fit into a check when a sale's name takes that many lines.
    static int capacity(int linesInSale);

    void clearTitle() { m_title.clear(); }
    void clearBottom() { m_bottom.clear(); }
    void clearSales() { m_sales.clear(); }

    Outcome addTitleLine(const QString &line);
    Outcome addBottomLine(const QString &line);
    const QStringList &titleLines() const { return m_title; }
    const QStringList &bottomLines() const { return m_bottom; }

    // Stores the quantity in thousandths.
    Outcome addSale(const Sale &input);
    const QList<Sale> &sales() const { return m_sales; }

    Outcome setReturnMode(int mode);
    bool isReturn() const { return m_return; }
    Outcome setCreditMode(int mode);
    bool isCredit() const { return m_credit; }
    Outcome setCash(double amount);
    double cash() const { return m_cash; }
    // A discount other than 0 needs the register's discount mode.
    Outcome setDiscount(int percent, bool discountMode);
    int discount() const { return m_discount; }
    Outcome setLinesInSale(int lines);
    int linesInSale() const { return m_linesInSale; }

    // The sum of the sales, each rounded to kopecks.
    double subtotal() const;
    // The discount or charge in force: the stored one while the mode allows it.
    int effectiveDiscount(bool discountMode) const { return discountMode ? m_discount : 0; }
    double total(bool discountMode) const;

private:
    static Outcome checkLine(const QString &line);

    QStringList m_title;
    QStringList m_bottom;
    QList<Sale> m_sales;
    bool m_return = false;
    bool m_credit = false;
    double m_cash = 0;
    int m_discount = 0;
    int m_linesInSale = 1;
};

} // namespace vermo100
