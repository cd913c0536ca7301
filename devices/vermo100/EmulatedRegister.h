#pragma once

#include "CheckBase.h"
#include "Outcome.h"
#include "ShiftCounters.h"

#include "CashRegister.h"
#include "ControlTape.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace vermo100 {

// The cash register behind the library: the shared register model with what
// this library's register adds to it: the port and supplier code it answers
// to, the discount-mode switch and the display (per user), and how a check
// of the check base is put through the register's check operations.
class EmulatedRegister : public QObject
{
    Q_OBJECT

public:
    static constexpr int Sections = 8;
    static constexpr int MaxFeed = device::CashRegister::MaxFeedLines;

    // Without a clock the computer's clock is used.
    explicit EmulatedRegister(QObject *parent = nullptr, device::CashRegister::Clock clock = {});
    ~EmulatedRegister() override;

    // Settings of the current user's register (written with their defaults
    // when absent, so that they can be found and changed).
    int port() const { return m_port; }
    QString supplierCode() const { return m_supplierCode; }

    // Empty, or what went wrong with the saved state when the register was
    // switched on; told once.
    QString takeStartProblem();
    QString stateFilePath() const;

    // What the register keeps is read as it is now: what other programs on
    // it stored is taken in first.
    int factoryNumber();
    int firmwareVersion();

    double broughtSum();
    double cashSum();
    double grandTotal();
    int removedCount();
    double removedSum();
    double returnedSum();
    double salesWithDiscounts();
    double salesWithoutDiscounts();
    // section 1 to Sections
    double sectionSales(int section);
    int sectionSaleCount(int section);
    double sectionReturns(int section);

    // The control tape is cleared with every Z report: one tape per shift,
    // numbered as the shift.
    int controlTapeNumber();
    // The payments control memory: the purchases on the control tape, that
    // is of the current shift, numbered from 1 after a Z report; none past
    // the last.
    std::optional<device::Purchase> purchase(int number);
    int nextPurchaseNumber();

    QString paperTape() const;
    // Read while a check prints: the paper is appended to, never rewritten.
    const device::PaperTape &paper() const { return m_register.paper(); }
    QString display() const { return m_display; }
    bool isLocked();
    bool discountMode() const { return m_discountMode; }

    Outcome setLocked(bool locked);
    void setDiscountMode(bool on);
    void setDisplay(const QString &text);

    // Whether the register can print this check now.
    Outcome checkPrintable(const CheckBase &check);
    // Prints a check that checkPrintable accepted and books it; its lines are
    // saved together, and a check refused on the way is cancelled and changes
    // nothing.
    Outcome printCheck(const CheckBase &check);
    // The same, its saving off this thread: checkPrinted comes when it is
    // done. Other calls meanwhile wait for it.
    void printCheckInBackground(const CheckBase &check);
    void waitForPrinting();
    Outcome repeatLastCheck();
    Outcome feed(int lines);
    Outcome printBarcode(const QString &digits, bool withDigits);

signals:
    void checkPrinted(const vermo100::Outcome &outcome);
    // Lines were added to the paper tape.
    void printed();
    void displayChanged(const QString &text);
    void discountModeChanged(bool on);

private:
    void loadSettings();
    void leaveFactory();
    Outcome enterMode(device::Mode mode, const QString &password);
    // The Z report with clearing; a part of the caller's group.
    Outcome closeShift();
    // Readies the register for a check, a part of its group: a cashier in a
    // shift of today.
    Outcome prepareShift();
    Outcome bookCheck(const CheckBase &check);
    // Books the check, with what readies the register for it, as one group
    // of operations, under the lock.
    Outcome bookAll(const CheckBase &check);
    Outcome bookGroup(const CheckBase &check);
    // A register that started afresh while it ran (its file damaged, or
    // taken away by another program) is set up as it leaves the factory
    // once an operation has told it, as a start would find it; under the lock.
    void leaveFactoryAfterFreshStart();
    // The shift's counters as the register's tape now has them; under the lock.
    const ShiftCounters &counters();
    // Runs a register operation under the lock and the register's hold.
    device::Outcome held(const std::function<device::Outcome()> &operation);
    void showBooked(const CheckBase &check, const Outcome &outcome);

    // Held by every use of the register, on either thread.
    mutable QMutex m_lock;
    std::unique_ptr<QThread> m_printing;
    device::CashRegister m_register;
    ShiftCounters m_counters;
    QString m_startProblem;
    int m_port = 1;
    QString m_supplierCode;
    QString m_display;
    bool m_discountMode = true;
    int m_freshStartsSetUp = 0;
};

} // namespace vermo100
