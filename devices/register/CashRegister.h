#pragma once

#include "CheckRules.h"
#include "ControlTape.h"
#include "PaperTape.h"
#include "PrintingRules.h"
#include "ProgrammingRules.h"
#include "RecordTables.h"
#include "RegisterContext.h"
#include "RegisterModels.h"
#include "RegisterResult.h"
#include "RegisterState.h"
#include "RegisterStorage.h"
#include "ShiftRules.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace device {

// One emulated cash register: modes and passwords, checks, cash drawer,
// shifts and reports, control tape, settings tables, goods, orders and route
// fares, fiscal memory, clock and the paper it prints on. Every operation
// returns an Outcome; what changes is saved before the operation reports
// success. Drivers put their own interface over it. The register holds
// the state, its storage and the mechanism of an operation; its rules live
// in groups over them, to which it hands each operation on.
class CashRegister final : private RegisterContext
{
public:
    using Clock = std::function<QDateTime()>;
    using Record = device::Record;
    using Adjustment = device::Adjustment;
    using Sale = device::Sale;
    using FiscalQuery = device::FiscalQuery;
    using TableCapacity = device::TableCapacity;
    using Rules = RegisterRules;

    static constexpr int MaxFeedLines = kMaxFeedLines;

    struct Metrics
    {
        int codePage = 0;
        int type = 1;
        int majorVersion = 0;
        int minorVersion = 0;
        int build = 0;
        int protocolVersion = 0;
        int model = 0;
        QString description;
        int modes = 0;
    };

    // The printer, the drawer, the code page and the device type as the
    // installation sets them up from outside; not part of the saved state.
    struct Hardware
    {
        bool checkPaperOut = false;
        bool controlPaperOut = false;
        bool coverOpen = false;
        bool drawerHeldOpen = false;
        // The register answers, but cannot print.
        bool printerLinkLost = false;
        int codePage = 0;
        int deviceType = 1;
    };

    // Working modes of GetSupportedMode's masks.
    enum WorkingMode : int {
        OffLine = 0x8000,
        OnLine = 0x4000,
        PassiveOnLine = 0x2000,
        FiscalRegistrar = 0x1000,
        FiscalBoard = 0x800,
    };

    // stateFile belongs to this register alone and keeps its paper too.
    // Without a clock the computer's clock is used.
    explicit CashRegister(const QString &stateFile, Clock clock = {});
    // Its rules hold the register they work on: it stays where it is made.
    CashRegister(const CashRegister &) = delete;
    CashRegister &operator=(const CashRegister &) = delete;

    // Set before load(): a fresh register starts with the rules' factory values.
    void setRules(const Rules &rules);

    // Reads the saved state. A damaged file is renamed aside and the register
    // starts afresh; the outcome then says so.
    Outcome load();

    QString stateFilePath() const { return m_storage.filePath(); }
    // Where the paper is kept: the state file's database.
    QString paperFilePath() const { return m_paper.filePath(); }
    QString paperTape() const { return m_paper.contents(); }
    const PaperTape &paper() const { return m_paper; }

    // Identity (the settings of the device as installed).
    int model() const { return m_state.model; }
    QString romVersion() const { return m_state.romVersion; }
    Outcome setIdentity(int model, const QString &romVersion);
    static QString modelName(int model) { return device::modelName(model); }
    static QString deviceDescription(int deviceType, int model) { return device::deviceDescription(deviceType, model); }
    // The working modes a model supports with a ROM of that major version.
    static int supportedModes(int model, int romMajorVersion);

    // While the check paper or the control tape is out or the cover is open,
    // every printing command is refused and changes nothing.
    void setHardware(const Hardware &hardware);
    const Hardware &hardware() const { return m_hardware; }

    // A dry run: operations act on a copy that is never saved and is dropped
    // when the test mode ends; nothing fiscal is recorded.
    void setTestMode(bool on);
    bool testMode() const { return m_test.has_value(); }

    // Other processes may work on the same device. A driver holds the device
    // for each of its calls, so the call starts from what they stored and
    // none of them comes in between; holds nest. sync() takes in what they
    // stored for a call that only reads.
    void hold();
    void release();
    void sync();
    // How often the register started afresh while it ran (its file found
    // damaged or taken away) and an operation has told it.
    int freshStartsTold() const;
    // How long a hold or a save waits for another program's operation
    // before it fails as busy.
    void setBusyTimeout(int milliseconds);

    // Several operations that stand or fall together (one check of the check
    // base), one transaction held from beginGroup(): nothing is saved until
    // commitGroup(), and a group rolled back or failing to save leaves the
    // register as it was before the group's first operation.
    void beginGroup();
    Outcome commitGroup();
    void rollbackGroup();
    bool groupOpen() const { return m_beforeGroup.has_value(); }

    // What a driver over the register keeps of its own (its modes, its
    // settings, a document waiting to print), opaque to the register: set
    // here, it is stored in the transaction of the next save (in a group, of
    // commitGroup()), and taken in from other processes with the rest.
    const QByteArray &driverData() const { return m_state.driverData; }
    void setDriverData(const QByteArray &data);
    // A document the driver prints on its own roll, stored in the
    // transaction of the next save, so that it is kept if and only if the
    // operation that printed it is.
    void printOnDriverRoll(const QStringList &lines);
    // Saves what the driver set, as an operation of its own; in a group, at
    // commitGroup().
    Outcome saveDriverData();

    // Modes.
    Outcome setMode(Mode mode, const QString &password);
    Mode mode() const { return st().mode; }
    int advancedMode() const;
    int operatorNumber() const { return st().operatorNumber; }
    bool passwordEntered() const { return st().mode != Mode::Selection; }

    // Checks.
    Outcome registration(const Sale &sale) { return m_checks.registration(sale); }
    Outcome returnSale(const Sale &sale) { return m_checks.returnSale(sale); }
    Outcome annulate(const Sale &sale) { return m_checks.annulate(sale); }
    Outcome storno(const Sale &sale) { return m_checks.storno(sale); }
    Outcome adjust(Adjustment kind, bool percent, double value, bool wholeCheck)
    {
        return m_checks.adjust(kind, percent, value, wholeCheck);
    }
    Outcome resetAdjustments(bool wholeCheck) { return m_checks.resetAdjustments(wholeCheck); }
    Outcome closeCheck(int paymentType, bool checkCash) { return m_checks.closeCheck(paymentType, checkCash); }
    Outcome delivery(double tendered) { return m_checks.delivery(tendered); }
    Outcome cancelCheck() { return m_checks.cancelCheck(); }
    Outcome inputRoute(int routeCode) { return m_checks.inputRoute(routeCode); }
    Outcome showSubtotal() { return m_checks.showSubtotal(); }
    // Opens the shift, printing its opening, when none is open; a document
    // that prints its own lines first opens the shift with this.
    Outcome openShift() { return m_checks.openShift(); }
    Outcome cashIncome(double summ) { return m_checks.cashIncome(summ); }
    Outcome cashOutcome(double summ, bool checkCash) { return m_checks.cashOutcome(summ, checkCash); }

    // Printing and peripherals.
    Outcome printLine(const QString &text) { return m_printing.printLine(text); }
    Outcome printOnSlip(const QString &text) { return m_printing.printOnSlip(text); }
    Outcome display(const QString &text, bool append) { return m_printing.display(text, append); }
    Outcome printHeader() { return m_printing.printHeader(); }
    Outcome printFooter() { return m_printing.printFooter(); }
    Outcome cut(bool full) { return m_printing.cut(full); }
    Outcome beep() { return m_printing.beep(); }
    Outcome openDrawer() { return m_printing.openDrawer(); }
    // The cashier shuts a drawer the register opened; one held open stays open.
    Outcome shutDrawer() { return m_printing.shutDrawer(); }
    Outcome lockKeyboard(bool locked) { return m_printing.lockKeyboard(locked); }
    Outcome testRun() { return m_printing.testRun(); }
    Outcome feed(int lines) { return m_printing.feed(lines); }
    // An EAN-13 barcode of 12 digits (check digit added) or 13, with its
    // digits printed under it or not.
    Outcome printBarcode(const QString &digits, bool withDigits) { return m_printing.printBarcode(digits, withDigits); }
    // Reprints the last closed check from the control tape.
    Outcome repeatLastCheck() { return m_printing.repeatLastCheck(); }

    // Reports: 0 control tape clearing, 1 Z, 2 X, 3..6 fiscal memory
    // (short/full, by dates/shifts), 7 sections, 8 cashiers, 9 goods,
    // 10 hours, 11 quantities.
    Outcome report(int type, const FiscalQuery &query) { return m_shifts.report(type, query); }
    Outcome fiscalRange(FiscalQuery &range) const { return m_shifts.fiscalRange(range); }
    Outcome fiscalize(const QString &machineNumber, const QString &inn, const QString &newPassword)
    {
        return m_shifts.fiscalize(machineNumber, inn, newPassword);
    }
    Outcome setSerialNumber(const QString &serialNumber) { return m_shifts.setSerialNumber(serialNumber); }
    Outcome resetSummary() { return m_shifts.resetSummary(); }
    Outcome initSettings() { return m_programming.initSettings(); }
    Outcome resetSettings() { return m_programming.resetSettings(); }

    // Programming.
    Outcome caption(int purpose, QString &text) const { return m_programming.caption(purpose, text); }
    Outcome setCaption(int purpose, const QString &text) { return m_programming.setCaption(purpose, text); }
    Outcome value(int purpose, int &number) const { return m_programming.value(purpose, number); }
    Outcome setValue(int purpose, int number) { return m_programming.setValue(purpose, number); }
    Outcome tableField(int table, int row, int field, int fieldType, QString &text) const
    {
        return m_programming.tableField(table, row, field, fieldType, text);
    }
    Outcome setTableField(int table, int row, int field, int fieldType, const QString &text)
    {
        return m_programming.setTableField(table, row, field, fieldType, text);
    }
    Outcome setDate(int day, int month, int year) { return m_programming.setDate(day, month, year); }
    Outcome setTime(int hour, int minute, int second) { return m_programming.setTime(hour, minute, second); }
    Outcome setPointPosition(int position) { return m_programming.setPointPosition(position); }
    Outcome accessPassword(QString &password) const { return m_programming.accessPassword(password); }
    Outcome setAccessPassword(const QString &password) { return m_programming.setAccessPassword(password); }

    // Goods, orders and route fares.
    static TableCapacity tableCapacity(int model) { return device::tableCapacity(model); }
    TableCapacity tableCapacity() const { return RegisterContext::tableCapacity(); }
    Outcome plu(int number, PluRecord &record) const { return m_records.plu(number, record); }
    Outcome order(int number, OrderRecord &record) const { return m_records.order(number, record); }
    Outcome routeFare(RouteFare &fare) const { return m_records.routeFare(fare); }
    Outcome validate(const Record &record) const { return m_records.validate(record); }
    Outcome store(const Record &record) { return m_records.store(record); }
    // A batch collects records and stores them all at once when it ends;
    // a batch that is discarded, begun again or refused at its end changes
    // nothing.
    Outcome beginBatch() { return m_records.beginBatch(); }
    Outcome addToBatch(const Record &record) { return m_records.addToBatch(record); }
    Outcome commitBatch() { return m_records.commitBatch(); }
    void discardBatch() { m_records.discardBatch(); }
    bool batchOpen() const { return m_records.batchOpen(); }

    const TapeLog &controlTape() const { return st().tape; }
    // After a read of the control tape stopped short: the damage it met
    // (the file set aside, as any damage) or the read error, in Russian.
    // Success while the tape reads whole.
    Outcome tapeReadOutcome();
    const std::map<int, PluRecord> &pluTable() const { return st().plu; }
    const std::map<int, OrderRecord> &orderTable() const { return st().orders; }
    // The record's bytes as decimal digits, three per byte.
    static QString dump(const TapeRecord &record) { return tapeRecordDigits(record); }

    // Status.
    QDateTime now() const override;
    QString serialNumber() const { return st().serialNumber; }
    bool fiscal() const { return st().fiscal; }
    // The registrations the fiscal memory holds (the fiscalization and each
    // re-registration) and the machine number and INN of the last, from the
    // register's own counters, without reading the memory.
    int registrationCount() const { return st().fiscal ? st().reRegistrations + 1 : 0; }
    QString machineNumber() const { return st().machineNumber; }
    QString inn() const { return st().inn; }
    int logicalNumber() const;
    int session() const { return st().session; }
    bool sessionOpen() const { return st().sessionOpen; }
    QDateTime sessionOpenedAt() const { return st().sessionOpenedAt; }
    QString inspectorPassword() const { return st().inspectorPassword; }
    const std::vector<FiscalRecord> &fiscalMemory() const { return st().fiscalMemory; }
    int checkNumber() const { return st().documentNumber; }
    CheckKind checkState() const { return st().check.kind; }
    double checkTotal() const { return roundMoney(st().check.total()); }
    double cash() const { return roundMoney(st().cash); }
    double grandTotal() const { return roundMoney(st().grandTotal); }
    bool keyboardLocked() const { return st().keyboardLocked; }
    double lastShiftTotal() const { return st().lastShiftTotal; }
    int pointPosition() const { return st().pointPosition; }
    bool drawerOpened() const { return st().drawerOpened || m_hardware.drawerHeldOpen; }
    Error lastError() const;
    // The register's own words for its last error; empty when the error
    // says it all.
    QString lastErrorDescription() const { return m_lastErrorDescription; }
    Metrics metrics() const;
    bool supportsModes(int mask) const;

    // Records the outcome of an operation as the register's last error
    // (none after a success).
    void noteError(const Outcome &outcome);

private:
    RegisterState &st() override;
    const RegisterState &st() const override;
    const RegisterRules &rules() const override { return m_rules; }
    Outcome requirePrinter() const override;
    Outcome requireModes(std::initializer_list<Mode> modes) const override;
    Outcome commit() override;
    void print(const QStringList &lines) override;

    Outcome saveState();
    RegisterState factoryState() const;
    // The outcome of a damaged state file set aside; blocks saves when it
    // could not be moved.
    Outcome damaged(const RegisterStorage::LoadResult &result);
    // After the storage met damage (its own or the paper's): starts afresh
    // and keeps the report for the next operation. False when there was none.
    bool takeDamage();
    // The failure of the hold the operation runs in, or damage met since
    // the last operation, told once.
    Outcome storageReady() const;
    QString passwordFor(int operatorNumber) const;
    // The state a group goes back to. The fiscal memory only grows, so of
    // it the length is kept, not a copy: a group's start costs the same at
    // any history.
    struct GroupStart
    {
        RegisterState state; // without its fiscal memory
        size_t fiscalRecords = 0;
    };
    static GroupStart groupStartOf(RegisterState &state);
    void returnToGroupStart(GroupStart &&start);

    RegisterStorage m_storage;
    PaperTape m_paper;
    Clock m_clock;
    Rules m_rules;
    Hardware m_hardware;
    // The text of the last error as the operation gave it; empty after a reload.
    QString m_lastErrorDescription;
    RegisterState m_state;
    std::optional<RegisterState> m_test;
    // The test run's copy as its last operation left it, for one that fails.
    RegisterState m_testSaved;
    // Damage found outside an operation, told by the next one.
    mutable std::optional<Outcome> m_damageReport;
    int m_freshStarts = 0;
    std::optional<GroupStart> m_beforeGroup;
    // What the operation under way printed, stored with its changes.
    RegisterStorage::Printed m_unsavedPaper;
    bool m_saveBlocked = false;
    QString m_blockedReason;

    CheckRules m_checks{*this};
    ShiftRules m_shifts{*this};
    ProgrammingRules m_programming{*this};
    RecordTables m_records{*this};
    PrintingRules m_printing{*this};
};

} // namespace device
