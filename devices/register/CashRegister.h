#pragma once

#include "PaperTape.h"
#include "RegisterResult.h"
#include "RegisterState.h"
#include "RegisterStorage.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace device {

class DocumentLayout;

// One emulated cash register: modes and passwords, checks, cash drawer,
// shifts and reports, control tape, settings tables, goods, orders and route
// fares, fiscal memory, clock and the paper it prints on. Every operation
// returns an Outcome; what changes is saved before the operation reports
// success. Drivers put their own interface over it.
class CashRegister
{
public:
    using Clock = std::function<QDateTime()>;
    using Record = std::variant<PluRecord, OrderRecord, RouteFare>;

    static constexpr int MaxFeedLines = 1220;

    enum class Adjustment { Discount, Charge };

    struct Sale
    {
        double price = 0;
        double quantity = 1;
        int department = 0; // 0: the default section
        int pluNumber = 0;  // used when the register sells by goods code
        QString name;       // printed on the check
    };

    struct FiscalQuery
    {
        int firstSession = 0;
        int lastSession = 0;
        QDate firstDate;
        QDate lastDate;
    };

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

    // What differs between the kinds of register the drivers emulate.
    struct Rules
    {
        QString factoryInspectorPassword = QStringLiteral("30");
        int reRegistrationLimit = kMaxReRegistrations;
        // Closed shifts go to the fiscal memory even before fiscalization.
        bool shiftsBeforeFiscalization = false;
        bool zeroPriceSales = false;
    };

    // stateFile belongs to this register alone and keeps its paper too.
    // Without a clock the computer's clock is used.
    explicit CashRegister(const QString &stateFile, Clock clock = {});

    // Set before load(): a fresh register starts with the rules' factory values.
    void setRules(const Rules &rules);

    // Reads the saved state. A damaged file is renamed aside and the register
    // starts afresh; the outcome then says so.
    Outcome load();

    QString stateFilePath() const;
    // Where the paper is kept: the state file's database.
    QString paperFilePath() const;
    QString paperTape() const;
    const PaperTape &paper() const;

    // Identity (the settings of the device as installed).
    int model() const;
    QString romVersion() const;
    Outcome setIdentity(int model, const QString &romVersion);
    static QString modelName(int model);
    // What the device says it is: a register of its model, or a device of
    // another type.
    static QString deviceDescription(int deviceType, int model);
    // The working modes a model supports with a ROM of that major version.
    static int supportedModes(int model, int romMajorVersion);

    // While the check paper or the control tape is out or the cover is open,
    // every printing command is refused and changes nothing.
    void setHardware(const Hardware &hardware);
    const Hardware &hardware() const;

    // A dry run: operations act on a copy that is never saved and is dropped
    // when the test mode ends; nothing fiscal is recorded.
    void setTestMode(bool on);
    bool testMode() const;

    // Other processes may work on the same device. A driver holds the device
    // for each of its calls, so the call starts from what they stored and
    // none of them comes in between; holds nest. sync() takes in what they
    // stored for a call that only reads.
    void hold();
    void release();
    void sync();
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
    bool groupOpen() const;

    // What a driver over the register keeps of its own (its modes, its
    // settings, a document waiting to print), opaque to the register: set
    // here, it is stored in the transaction of the next save (in a group, of
    // commitGroup()), and taken in from other processes with the rest.
    const QByteArray &driverData() const;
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
    Mode mode() const;
    int advancedMode() const;
    int operatorNumber() const;
    bool passwordEntered() const;

    // Checks.
    Outcome registration(const Sale &sale);
    Outcome returnSale(const Sale &sale);
    Outcome annulate(const Sale &sale);
    Outcome storno(const Sale &sale);
    Outcome adjust(Adjustment kind, bool percent, double value, bool wholeCheck);
    Outcome resetAdjustments(bool wholeCheck);
    Outcome closeCheck(int paymentType, bool checkCash);
    Outcome delivery(double tendered);
    Outcome cancelCheck();
    Outcome inputRoute(int routeCode);
    Outcome showSubtotal();
    // Opens the shift, printing its opening, when none is open; a document
    // that prints its own lines first opens the shift with this.
    Outcome openShift();
    Outcome cashIncome(double summ);
    Outcome cashOutcome(double summ, bool checkCash);

    // Printing and peripherals.
    Outcome printLine(const QString &text);
    Outcome printOnSlip(const QString &text);
    Outcome display(const QString &text, bool append);
    Outcome printHeader();
    Outcome printFooter();
    Outcome cut(bool full);
    Outcome beep();
    Outcome openDrawer();
    // The cashier shuts a drawer the register opened; one held open stays open.
    Outcome shutDrawer();
    Outcome lockKeyboard(bool locked);
    Outcome testRun();
    Outcome feed(int lines);
    // An EAN-13 barcode of 12 digits (check digit added) or 13, with its
    // digits printed under it or not.
    Outcome printBarcode(const QString &digits, bool withDigits);
    // Reprints the last closed check from the control tape.
    Outcome repeatLastCheck();

    // Reports: 0 control tape clearing, 1 Z, 2 X, 3..6 fiscal memory
    // (short/full, by dates/shifts), 7 sections, 8 cashiers, 9 goods,
    // 10 hours, 11 quantities.
    Outcome report(int type, const FiscalQuery &query);
    Outcome fiscalRange(FiscalQuery &range) const;
    Outcome fiscalize(const QString &machineNumber, const QString &inn, const QString &newPassword);
    Outcome setSerialNumber(const QString &serialNumber);
    Outcome resetSummary();
    Outcome initSettings();
    Outcome resetSettings();

    // Programming.
    Outcome caption(int purpose, QString &text) const;
    Outcome setCaption(int purpose, const QString &text);
    Outcome value(int purpose, int &number) const;
    Outcome setValue(int purpose, int number);
    Outcome tableField(int table, int row, int field, int fieldType, QString &text) const;
    Outcome setTableField(int table, int row, int field, int fieldType, const QString &text);
    Outcome setDate(int day, int month, int year);
    Outcome setTime(int hour, int minute, int second);
    Outcome setPointPosition(int position);
    Outcome accessPassword(QString &password) const;
    Outcome setAccessPassword(const QString &password);

    // Goods, orders and route fares.
    // How many goods and orders a model keeps, numbered from 1; a number
    // past them is refused, and records kept past them (under a model that
    // kept more) are out of reach.
    struct TableCapacity
    {
        int goods = 0;
        int orders = 0;
    };
    static TableCapacity tableCapacity(int model);
    TableCapacity tableCapacity() const;
    Outcome plu(int number, PluRecord &record) const;
    Outcome order(int number, OrderRecord &record) const;
    Outcome routeFare(RouteFare &fare) const;
    Outcome validate(const Record &record) const;
    Outcome store(const Record &record);
    // A batch collects records and stores them all at once when it ends;
    // a batch that is discarded, begun again or refused at its end changes
    // nothing.
    Outcome beginBatch();
    Outcome addToBatch(const Record &record);
    Outcome commitBatch();
    void discardBatch();
    bool batchOpen() const;

    const TapeLog &controlTape() const;
    // After a read of the control tape stopped short: the damage it met
    // (the file set aside, as any damage) or the read error, in Russian.
    // Success while the tape reads whole.
    Outcome tapeReadOutcome();
    const std::map<int, PluRecord> &pluTable() const;
    const std::map<int, OrderRecord> &orderTable() const;
    // The record's bytes as decimal digits, three per byte.
    static QString dump(const TapeRecord &record);

    // Status.
    QDateTime now() const;
    QString serialNumber() const;
    bool fiscal() const;
    // The registrations the fiscal memory holds (the fiscalization and each
    // re-registration) and the machine number and INN of the last, from the
    // register's own counters, without reading the memory.
    int registrationCount() const;
    QString machineNumber() const;
    QString inn() const;
    int logicalNumber() const;
    int session() const;
    bool sessionOpen() const;
    QDateTime sessionOpenedAt() const;
    QString inspectorPassword() const;
    const std::vector<FiscalRecord> &fiscalMemory() const;
    int checkNumber() const;
    CheckKind checkState() const;
    double checkTotal() const;
    double cash() const;
    double grandTotal() const;
    bool keyboardLocked() const;
    double lastShiftTotal() const;
    int pointPosition() const;
    bool drawerOpened() const;
    Error lastError() const;
    // The register's own words for its last error; empty when the error
    // says it all.
    QString lastErrorDescription() const;
    Metrics metrics() const;
    bool supportsModes(int mask) const;

    // Records the outcome of an operation as the register's last error
    // (none after a success).
    void noteError(const Outcome &outcome);

private:
    RegisterState &st();
    const RegisterState &st() const;
    Outcome commit();
    enum class Printer { Needed, NotNeeded };
    // Runs an operation: refused before it acts unless the printer is ready
    // (for one that prints) and the register is in one of the modes (in any
    // mode when none is named); what the body changed is saved once, when
    // it succeeds.
    template <typename Body>
    Outcome operate(Printer printer, std::initializer_list<Mode> modes, Body &&body);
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
    Outcome requireMode(Mode mode) const;
    Outcome requireModes(std::initializer_list<Mode> modes) const;
    Outcome requirePrinter() const;
    Outcome prepareDocument();
    // Cash put into the drawer or taken out of it, a document of its own;
    // checkCash refuses taking out more than the drawer holds.
    enum class CashMove { In, Out };
    Outcome moveCash(CashMove move, double summ, bool checkCash);
    Outcome sell(CheckKind kind, const Sale &sale);
    void addTape(int type, double summ, int department = 0, double quantity = 0, double percents = 0, int plu = 0);
    void print(const QStringList &lines);
    // The layout of what is printed now, from the state in force.
    DocumentLayout documents() const;
    double roundMoney(double amount) const;
    QString passwordFor(int operatorNumber) const;
    // What a check about to close adds to the shift, the drawer and the grand total.
    struct Counters
    {
        ShiftTotals shift;
        double cash = 0;
        double grandTotal = 0;
    };
    // Counts the check into counters; refused when one would leave its limit.
    Outcome countCheck(const OpenCheck &check, int paymentType, Counters &counters) const;
    void bookCheck(Counters &&counters);
    // The shift records of a fiscal report of that type, in the query's range.
    Outcome fiscalShifts(int type, const FiscalQuery &query, std::vector<FiscalRecord> &shifts) const;

    RegisterStorage m_storage;
    PaperTape m_paper;
    Clock m_clock;
    Rules m_rules;
    Hardware m_hardware;
    // The text of the last error as the operation gave it; empty after a reload.
    QString m_lastErrorDescription;
    RegisterState m_state;
    // The time of the operation under way, read from the clock once.
    std::optional<QDateTime> m_operationTime;
    std::optional<RegisterState> m_test;
    // The test run's copy as its last operation left it, for one that fails.
    RegisterState m_testSaved;
    // Damage found outside an operation, told by the next one.
    mutable std::optional<Outcome> m_damageReport;
    int m_freshStarts = 0;
    std::optional<RegisterState> m_beforeGroup;
    std::optional<std::vector<Record>> m_batch;
    // What the operation under way printed, stored with its changes.
    RegisterStorage::Printed m_unsavedPaper;
    bool m_saveBlocked = false;
    QString m_blockedReason;
};

} // namespace device
