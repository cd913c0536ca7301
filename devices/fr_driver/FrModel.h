#pragma once

#include "CashRegister.h"
#include "PaperTape.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
// Its state lives in a per-user folder and is saved after every change. Free
// of widgets, so that other surfaces can be put over it.
class FrModel
{
public:
    static constexpr int AdministratorNumber = 29;
    static constexpr int SystemAdministratorNumber = 30;
    static constexpr int RegistrationCapacity = 16;
    static constexpr int FiscalMemoryCapacity = 2100;

    // A quantity or price as the registrar takes it: to three decimals.
    static double registered(double value);

    // The user's data folder of the registrar.
    static QString defaultFolder();

    explicit FrModel(const QString &folder = defaultFolder());

    QString folder() const { return m_folder; }
    // The registrar's own settings and modes.
    QString statePath() const;
    // The register under it.
    QString registerStatePath() const;
    QString tapePath() const;
    // Why the saved state could not be used (it was set aside), or empty.
    QString loadWarning() const { return m_loadWarning; }

    // Other programs may work on the same registrar. A call holds it and
    // starts from what they stored, the registrar's own settings and modes
    // included; holds nest.
    void hold();
    void release();
    // Holds the registrar until the returned guard goes.
    [[nodiscard]] auto held()
    {
        hold();
        return qScopeGuard([this] { release(); });
    }

    // The clock the registrar's own clock runs from; tests replace it.
    void setSystemClock(std::function<QDateTime()> clock);
    QDateTime now() const;

    const DeviceSettings &settings() const { return m_settings; }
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
    int enterMode(int registerMode, qint32 password);
    QList<Shift> shifts() const;
    const device::FiscalRecord *lastRegistration() const;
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
    int registerResult(const device::Outcome &outcome) const;
    int finish(int resultCode);
    enum class Document { Other, FullReport, DailyReport };
    int print(const QStringList &lines, Document document = Document::Other);
    void appendToTape(const QStringList &lines);
    QStringList documentHeader(const QString &title) const;
    QStringList fiscalReport(bool full, const QString &title, const QList<Shift> &shifts) const;
    static FmRange rangeOf(const QList<Shift> &shifts);

    void load();
    void applyOwnState(const QJsonObject &root);
    // Takes in what another program stored of the registrar's own state.
    void takeInOwnState();
    void importTapeFile();
    bool save();
    QString keepStateAside() const;

    QString m_folder;
    QString m_loadWarning;
    std::function<QDateTime()> m_systemClock;
    bool m_connected = false;
    std::unique_ptr<device::CashRegister> m_register;
    device::PaperTape m_tape;

    DeviceSettings m_settings;
    bool m_blocked = false;
    std::optional<QDate> m_pendingDate;
    QStringList m_pendingPrint;
    bool m_pendingIsFullReport = false;
    // The registrar's own state as last read or written, to see another
    // program's changes.
    QByteArray m_ownStateBytes;
    int m_holds = 0;
    // Documents printed while the registrar is held.
    std::vector<QStringList> m_heldTape;
};

} // namespace frdriver
