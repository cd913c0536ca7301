#pragma once

#include "RegisterState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace device {

// The documents the register prints, line by line as they go to the paper
// tape, laid out from the register's state at the moment of printing.
// Amounts carry a point and the register's decimals, whatever the computer's
// locale.
class DocumentLayout
{
public:
    // registerName: the model's name printed on checks and test runs.
    DocumentLayout(const RegisterState &state, const QString &registerName);

    // Heads every document printed in test mode.
    static QString testModeMark();

    QString money(double amount) const;

    QStringList shiftOpened(const QDateTime &now) const;

    // Checks. The header is that of the check just opened.
    QStringList checkHeader(const QDateTime &now) const;
    // name: printed above the line when the line has no goods code.
    QStringList saleLine(const CheckLine &line, const QString &name) const;
    QStringList stornoLine(int department, double price, double quantity, double amount) const;
    QStringList adjustmentLine(bool discount, bool percent, double value, bool wholeCheck, double amount) const;
    static QStringList adjustmentsReset(bool wholeCheck);
    QStringList routeLine(int routeCode) const;
    QStringList subtotal(double total) const;
    QStringList checkClosed(int paymentType, double total) const;
    QStringList checkClosedWithChange(double total, double tendered, double change) const;
    QStringList checkCancelled() const;
    QStringList cashIncome(double amount) const;
    QStringList cashOutcome(double amount) const;

    // Printing and peripherals.
    static QStringList slipLine(const QString &text);
    static QStringList displayLine(const QString &text, bool append);
    QStringList header() const;
    QStringList footer() const;
    static QStringList cut(bool full);
    QStringList testRun() const;
    static QStringList feed(int lines);
    // digits: the 13 digits of an EAN-13 barcode.
    static QStringList barcode(const QString &digits, bool withDigits);

    // Reports.
    QStringList xReport(const QDateTime &now) const;
    // The counters of the shift being closed; shiftClosed() follows once it is.
    QStringList zReport(const QDateTime &now) const;
    QStringList shiftClosed() const;
    // shifts: the fiscal memory's shift records in the report's range.
    QStringList fiscalReport(bool full, const std::vector<FiscalRecord> &shifts) const;
    QStringList sectionReport() const;
    QStringList cashierReport() const;
    QStringList goodsReport() const;
    QStringList quantityReport() const;
    QStringList hourlyReport() const;
    static QStringList tapeCleared(const QDateTime &now);

    // Fiscal memory, factory and settings.
    QStringList fiscalization(const FiscalRecord &record, const QDateTime &now) const;
    static QStringList serialNumberEntered(const QString &serialNumber);
    static QStringList summaryReset(const QDateTime &now);
    static QStringList tablesInitialised();
    static QStringList technologicalReset();

private:
    QString sectionName(int department) const;
    QStringList shiftReport(const QString &title, const QDateTime &now) const;

    const RegisterState &m_state;
    QString m_registerName;
};

} // namespace device
