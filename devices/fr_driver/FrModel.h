#pragma once

#include "CashRegister.h"
#include "PaperTape.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>

namespace frdriver {

// Result codes of the registrar; negative means no connection.
namespace code {
constexpr int NoConnection = -1;
constexpr int Ok = 0;
constexpr int NoShifts = 8;
constexpr int NoDataInRange = 10;
constexpr int SerialNumberMissing = 17;
constexpr int SerialNumberAlreadySet = 18;
constexpr int FiscalMemoryFull = 20;
constexpr int RegistrationLimit = 21;
constexpr int DateBeforeLastRecord = 22;
constexpr int BadParameter = 51;
constexpr int PaymentTooSmall = 69;
constexpr int ShiftOver24Hours = 78;
constexpr int WrongInspectorPassword = 79;
constexpr int WrongPassword = 80;
constexpr int AdministratorOnly = 81;
constexpr int WaitingContinuePrint = 88;
constexpr int PaperBreak = 107;
constexpr int WrongMode = 115;
constexpr int BlockedByInspectorPassword = 116;
constexpr int StateNotSaved = 120;
} // namespace code

QString resultCodeDescription(int resultCode);
QString modeDescription(int mode);
QString advancedModeDescription(int advancedMode);

// Settings of the driver's own settings dialog.
struct DeviceSettings
{
    bool enabled = true;
    int portNumber = 1;
    int logicalNumber = 1;
    // Emulates the paper tape breaking in the middle of the next document.
    bool paperBreakOnNextDocument = false;
    // The same in the middle of the next daily report, whatever prints before it.
    bool paperBreakOnDailyReport = false;
    // Emulates a registrar whose range query answers "serial number already
    // entered" (18) once its serial number is set.
    bool rangeQueryAnswersSerialNumberSet = false;
};

struct EcrStatus
{
    int operatorNumber = 0;
    int mode = 0;
    int advancedMode = 0;
    int registrationNumber = 0;
    int freeRegistration = 0;
    QString serialNumber;
    QString inn;
    int sessionNumber = 0;
    int freeRecordInFM = 0;
    QDateTime dateTime;
};

// A range of closed shifts in the fiscal memory.
struct FmRange
{
    int firstSession = 0;
    int lastSession = 0;
    QDate firstDate;
    QDate lastDate;
};

struct SaleItem
{
    double quantity = 0;
    double price = 0;
    int department = 0;
    int taxes[4] = {0, 0, 0, 0};
    QString text;
};

struct Payment
{
    double sums[4] = {0, 0, 0, 0};
    int discountPercent = 0;
    QString text;
};

// The fiscal registrar: the shared register model keeps the passwords,
// shifts, checks, fiscal memory, registrations and clock; this layer adds what
// the registrar's own protocol has: its result codes and modes (a date waiting
// for confirmation, the block after a wrong inspector password), a paper tape
// that can break in the middle of a document, and its document layouts.
// Its state lives in a per-user folder. Each call is one transaction of the
// register's database: it starts from what other programs stored, and its
// changes, the registrar's own modes and settings and the documents it prints
// are stored together or not at all. Free of widgets, so that other surfaces
// can be put over it.
class FrModel
{
public:
    static constexpr int RegistrationCapacity = 16;
    static constexpr int FiscalMemoryCapacity = 2100;

    // A quantity or price as the registrar takes it: to three decimals.
    static double registered(double value);

    // The user's data folder of the registrar.
    static QString defaultFolder();

    explicit FrModel(const QString &folder = defaultFolder());

    QString folder() const { return m_folder; }
    // The register under it, which keeps the registrar's own state and tape too.
    QString registerStatePath() const;
    QString tapePath() const;
    const device::PaperTape &tape() const { return m_tape; }
    // Why the saved state could not be used (it was set aside), or empty.
    QString loadWarning() const { return m_loadWarning; }
    // The text of a result code the last call returned: a state that could
    // not be saved says what failed and where.
    QString resultDescription(int resultCode) const;

    // The clock the registrar's own clock runs from; tests replace it.
    void setSystemClock(std::function<QDateTime()> clock);
    QDateTime now() const;

    const DeviceSettings &settings() const { return m_own.settings; }
    int applySettings(const DeviceSettings &settings);
    QString tapeText() const;
    void clearTape();

    int connect();
    void disconnect();

    int beep();
    int status(qint32 password, EcrStatus &out);
    int deviceMetrics();
    int setSerialNumber(qint32 password, const QString &serialNumber);
    int fiscalize(qint32 password, qint32 newPassword, const QString &rnm, const QString &inn);
    int rangeOfShifts(qint32 password, FmRange &out);
    int reportByDates(qint32 password, bool full, const QDate &first, const QDate &last, FmRange &out);
    int reportBySessions(qint32 password, bool full, int first, int last, FmRange &out);
    int interruptFullReport(qint32 password);
    int continuePrint(qint32 password);
    int setDate(qint32 password, const QDate &date);
    int confirmDate(qint32 password, const QDate &date);
    int setTime(qint32 password, const QTime &time);
    int sale(qint32 password, const SaleItem &item);
    int closeCheck(qint32 password, const Payment &payment);
    int dailyReportWithCleaning(qint32 password);

    // The registrar's own keys on its front panel. They need no password (the
    // registrar acts as its system administrator) and no connection, only a
    // registrar that is switched on; each prints what it does on the tape.
    int panelCancelCheck();
    int panelCloseShift();
    int panelContinuePrint();
    // The date typed on the registrar's keyboard: it waits for confirmation
    // (mode 6) as a date sent by SetDate does.
    int panelEnterDate(const QDate &date);
    // The date waiting for confirmation, confirmed or dropped on the panel:
    // the registrar leaves mode 6 either way.
    int panelConfirmDate();
    int panelCancelDate();
    // Whether the rest of a document waits for the continue command.
    bool printWaiting() const;
    // Back to the state the registrar left the factory in. The old state is
    // kept in a folder of its own, returned in *keptIn; the paper tape and
    // the connection settings stay.
    int panelFactoryReset(QString *keptIn);

    int mode() const;
    int advancedMode() const;
    QString serialNumber() const { return m_register->serialNumber(); }
    int registrationNumber() const;
    int sessionNumber() const { return m_register->session(); }
    qint32 inspectorPassword() const { return m_register->inspectorPassword().toInt(); }

private:
    // What the registrar keeps of its own, beside the register.
    struct OwnState
    {
        DeviceSettings settings;
        bool blocked = false;
        std::optional<QDate> pendingDate;
        QStringList pendingPrint;
        bool pendingIsFullReport = false;
        // The last daily report broke off with the paper, after it had
        // closed the shift.
        bool shiftClosedByBrokenReport = false;
    };

    struct Shift
    {
        int number = 0;
        QDate date;
        qint64 total = 0; // kopecks
    };

    std::unique_ptr<device::CashRegister> makeRegister();
    std::optional<int> operatorOf(qint32 password) const;
    qint32 systemAdministratorPassword() const;
    int checkSwitchedOn() const;
    int applyPendingDate(qint32 password);
    int enterMode(device::Mode registerMode, qint32 password);
    QList<Shift> shifts() const;
    // How many shifts the fiscal memory holds, without listing them.
    int shiftCount() const;
    struct Registration
    {
        QString machineNumber;
        QString inn;
    };
    // The last fiscalization or re-registration, none before the first.
    std::optional<Registration> lastRegistration() const;
    int checkDevice() const;
    int checkOperator(qint32 password, bool administratorOnly) const;
    int checkInspector(qint32 password);
    int checkPrinting() const;
    int checkWorkingMode() const;
    int requestDate(const QDate &date);
    int printRest();
    int closeShift(qint32 password);
    QDate lastRecordDate() const;
    QList<Shift> shiftsBetween(int first, int last) const;
    // The registrar's answer to a register operation that changes it.
    int registerResult(const device::Outcome &outcome);
    // Runs a call that may change the registrar as one transaction: a save
    // that fails leaves the register, the registrar's own state and its tape
    // as the call found them, and answers 120.
    int transact(const std::function<int()> &call);
    // Takes in what other programs stored, for a call that only reads.
    void takeInOthersWork();
    enum class Document { Other, FullReport, DailyReport };
    int print(const QStringList &lines, Document document = Document::Other);
    void appendToTape(const QStringList &lines);
    QStringList documentHeader(const QString &title) const;
    QStringList fiscalReport(bool full, const QString &title, const QList<Shift> &shifts) const;
    static FmRange rangeOf(const QList<Shift> &shifts);

    void load();
    // Starts blocked with the default settings; damage says what could not
    // be used and where it was kept.
    void startBlocked(const QString &damage, bool registerKept);
    static OwnState ownStateOf(const QJsonObject &root);
    QByteArray ownStateBytes() const;
    // Takes in what another program stored of the registrar's own state.
    void takeInOwnState();
    bool storeOwnState();
    bool keepStateAside(const QString &kept, QString *error) const;

    QString m_folder;
    QString m_loadWarning;
    std::function<QDateTime()> m_systemClock;
    bool m_connected = false;
    std::unique_ptr<device::CashRegister> m_register;
    device::PaperTape m_tape;

    OwnState m_own;
    // The registrar's own state as last read or stored, to see another
    // program's changes.
    QByteArray m_ownStateBytes;
    // The call under way changed the register or printed.
    bool m_changed = false;
    // Why the last call's state could not be saved.
    QString m_failure;
};

} // namespace frdriver
