#pragma once

#include "CheckBase.h"
#include "Outcome.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

namespace vermo100 {

// One printed item of the paper tape: a line of text or an EAN-13 barcode.
struct TapeEntry
{
    enum class Kind { Text, Barcode };
    Kind kind = Kind::Text;
    QString text; // the line, or the barcode's 13 digits
    bool withDigits = false; // a barcode with its digits printed under it
};

// One purchase of the payments control memory: one sale line of a check.
struct Purchase
{
    int section = 1;
    int paymentType = 0; // 1 = non-cash
    int discount = 0; // the check's discount (negative: charge), percent
    double sum = 0; // before the discount
};

// The 95 modules of an EAN-13 symbol ("1" bar, "0" space) for 13 digits.
QString ean13Modules(const QString &digits);
// The 13 digits for 12 digits (check digit added) or 13 digits (check digit
// verified); empty when the digits are not acceptable.
QString ean13Digits(const QString &digits);

// The emulated cash register behind the library: its settings (port and
// supplier code, per user), counters, payments control memory, paper tape,
// display and keyboard lock. Everything it holds is saved for the current
// user after every change, atomically, so that nothing printed is lost.
class EmulatedRegister : public QObject
{
    Q_OBJECT

public:
    static constexpr int Sections = 8;
    static constexpr int TapeWidth = 24;
    static constexpr int MaxFeed = 1220;

    explicit EmulatedRegister(QObject *parent = nullptr);

    // Settings of the current user's register (written with their defaults
    // when absent, so that they can be found and changed).
    int port() const { return m_port; }
    QString supplierCode() const { return m_supplierCode; }

    int factoryNumber() const { return m_factoryNumber; }
    int firmwareVersion() const { return m_firmwareVersion; }
    int controlTapeNumber() const { return m_controlTapeNumber; }

    double broughtSum() const { return m_broughtSum; }
    double cashSum() const { return m_cashSum; }
    double grandTotal() const { return m_grandTotal; }
    int removedCount() const { return m_removedCount; }
    double removedSum() const { return m_removedSum; }
    double returnedSum() const { return m_returnedSum; }
    double salesWithDiscounts() const { return m_salesWithDiscounts; }
    double salesWithoutDiscounts() const { return m_salesWithoutDiscounts; }
    // section 1 to Sections
    double sectionSales(int section) const { return m_sectionSales.at(section - 1); }
    int sectionSaleCount(int section) const { return m_sectionSaleCount.at(section - 1); }
    double sectionReturns(int section) const { return m_sectionReturns.at(section - 1); }

    const QList<Purchase> &controlMemory() const { return m_controlMemory; }
    int nextPurchaseNumber() const { return int(m_controlMemory.size()) + 1; }

    const QList<TapeEntry> &paperTape() const { return m_tape; }
    QString display() const { return m_display; }
    bool isLocked() const { return m_locked; }
    bool discountMode() const { return m_discountMode; }

    void setLocked(bool locked);
    void setDiscountMode(bool on);
    void setDisplay(const QString &text);

    // Whether the register can print this check now.
    Outcome checkPrintable(const CheckBase &check) const;
    // Prints a check that checkPrintable accepted and books it.
    void printCheck(const CheckBase &check);
    Outcome repeatLastCheck();
    Outcome feed(int lines);
    Outcome printBarcode(const QString &digits, bool withDigits);

signals:
    // Entries were appended to the paper tape.
    void printed();
    void displayChanged(const QString &text);
    void discountModeChanged(bool on);

private:
    void loadSettings();
    void load();
    void save() const;
    void print(const QList<TapeEntry> &entries);

    QString m_stateFile;
    int m_port = 1;
    QString m_supplierCode;
    int m_factoryNumber = 100123;
    int m_firmwareVersion = 21;
    int m_controlTapeNumber = 1;
    int m_checkNumber = 1;
    double m_broughtSum = 0;
    double m_cashSum = 0;
    double m_grandTotal = 0;
    int m_removedCount = 0;
    double m_removedSum = 0;
    double m_returnedSum = 0;
    double m_salesWithDiscounts = 0;
    double m_salesWithoutDiscounts = 0;
    std::array<double, Sections> m_sectionSales{};
    std::array<int, Sections> m_sectionSaleCount{};
    std::array<double, Sections> m_sectionReturns{};
    QList<Purchase> m_controlMemory;
    QList<TapeEntry> m_tape;
    QList<TapeEntry> m_lastCheck;
    QString m_display;
    bool m_locked = false;
    bool m_discountMode = true;
};

} // namespace vermo100
