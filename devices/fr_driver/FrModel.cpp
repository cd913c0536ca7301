/*
 * Emulates the registrar on top of device::CashRegister, adding settings, a block flag, a waiting
 * date and unprinted lines of its own. State-changing commands run inside transact(): the stored
 * state is taken in, the checks run in order, the register does its work, print() puts the
 * document on the tape, and the whole is committed together. The factory reset swaps the database
 * files instead. The own state is kept as JSON bytes beside the register's data, and comparing
 * those bytes shows whether it changed. Driver commands need a connection; the panel ones only a
 * registrar that is switched on.
 */
#include "FrModel.h"

#include "DeviceFiles.h"
#include "SqliteDatabase.h"
#include "SqliteStatement.h"
#include "text/Digits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

#include <cmath>
#include <utility>

namespace frdriver {

namespace {

// A stored state of another version is refused by stateIn(), and load() then sets it aside and
// starts blocked; changing the number does that to states already stored.
constexpr int StateVersion = 2;
constexpr qint64 ShiftLimitSeconds = 24 * 60 * 60;
// The registrar's sums (a price, a payment, a check's total) hold ten digits
// of kopecks.
constexpr qint64 kMaxSumKopecks = 9999999999LL;
constexpr double kMaxSum = kMaxSumKopecks / 100.0;
// The limit must be the very double that 99999999.99 is, or the largest allowed price could fail
// the comparison in toKopecks().
static_assert(kMaxSum == 99999999.99);

// The sign is written apart because the whole part loses it: -5 kopecks divides to 0 and still has
// to read -0.05.
QString money(qint64 kopecks)
{
    const QString sign = kopecks < 0 ? QStringLiteral("-") : QString();
    const qint64 value = std::llabs(kopecks);
    return sign + QStringLiteral("%1.%2").arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'));
}

QString tapeDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<qint64> toKopecks(double value, double max)
{
    // NaN, infinity and out-of-range values are turned away before rounding, as llround() has no
    // defined result for what does not fit.
    if (!std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    // Rounds rather than cuts: 19.99 times 100 may come out a hair below 1999.
    return std::llround(value * 100);
}

// A quantity as the registrar counts it, in thousandths.
std::optional<qint64> toThousandths(double value, double max)
{
    if (!std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    // Small amounts can round to nothing: 0.0004 gives 0, which sale() refuses on its own.
    return std::llround(value * 1000);
}

// The registrar's own state holds a few settings and one pending document.
constexpr int MaxPendingLines = 10000;

bool isFlag(const QJsonValue &value)
{
    return value.isUndefined() || value.isBool();
}

bool isNumber(const QJsonValue &value, int lowest, int highest)
{
    if (value.isUndefined())
        return true;
    // The default 0.5 fails the whole-number test, so text or null is refused just as 2.5 is.
    const double number = value.toDouble(0.5);
    return value.isDouble() && number == std::floor(number) && number >= lowest && number <= highest;
}

// Every member present is of its type and in its range; absent ones take
// their defaults. The block flag is judged on its own: a doubtful one blocks.
bool isAcceptableState(const QJsonObject &root)
{
    const QJsonValue settingsValue = root.value(QStringLiteral("settings"));
    if (!settingsValue.isUndefined() && !settingsValue.isObject())
        return false;
    // An absent settings object becomes an empty one, whose members are all undefined and
    // therefore accepted.
    const QJsonObject settings = settingsValue.toObject();
    if (!isFlag(settings.value(QStringLiteral("enabled")))
        || !isNumber(settings.value(QStringLiteral("portNumber")), 1, 256)
        || !isNumber(settings.value(QStringLiteral("logicalNumber")), 1, 99)
        || !isFlag(settings.value(QStringLiteral("paperBreakOnNextDocument")))
        || !isFlag(settings.value(QStringLiteral("paperBreakOnDailyReport")))
        || !isFlag(settings.value(QStringLiteral("rangeQueryAnswersSerialNumberSet")))
        || !isFlag(root.value(QStringLiteral("pendingIsFullReport")))
        || !isFlag(root.value(QStringLiteral("shiftClosedByBrokenReport"))))
        return false;
    // ownStateBytes() writes an empty string when no date waits, so that form passes beside a
    // valid ISO date.
    const QJsonValue pendingDate = root.value(QStringLiteral("pendingDate"));
    if (!pendingDate.isUndefined()
        && !(pendingDate.isString()
             && (pendingDate.toString().isEmpty() || QDate::fromString(pendingDate.toString(), Qt::ISODate).isValid())))
        return false;
    const QJsonValue pendingPrint = root.value(QStringLiteral("pendingPrint"));
    if (pendingPrint.isUndefined())
        return true;
    if (!pendingPrint.isArray() || pendingPrint.toArray().size() > MaxPendingLines)
        return false;
    // ownStateOf() would turn a line of another type into an empty string and lose its text, so
    // one such line refuses the whole state.
    for (const QJsonValue &line : pendingPrint.toArray())
        if (!line.isString())
            return false;
    return true;
}

// A price in thousandths of a unit: two decimals, a third one when it has one.
QString priceText(qint64 thousandths)
{
    // 12340 becomes 12.34 through money(), 12345 becomes 12.345.
    if (thousandths % 10 == 0)
        return money(thousandths / 10);
    return QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
}

// Fills up with zeros but does not cut: 7 in width 4 is 0007, while 12345 stays whole.
QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// The registrar's own state in these bytes, if they are what this code could
// have written.
std::optional<QJsonObject> stateIn(const QByteArray &data)
{
    // Bytes that are no JSON give a null document, and a missing version reads as 0; both fail the
    // test below.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("version")).toInt() != StateVersion
        || !isAcceptableState(root))
        return std::nullopt;
    return root;
}

} // namespace

// Plain text per code, without the reason of a failed save, which FrModel::resultDescription()
// adds. A code with no case here reads as an unknown error.
QString resultCodeDescription(int resultCode)
{
    switch (resultCode) {
    case code::NoConnection: return QStringLiteral("Нет связи");
    case code::Ok: return QStringLiteral("Ошибок нет");
    case code::NoShifts: return QStringLiteral("В фискальной памяти нет записей о сменах");
    case code::NoDataInRange: return QStringLiteral("В фискальной памяти нет данных за указанный период");
    case code::SerialNumberMissing: return QStringLiteral("Не введен заводской номер");
    case code::SerialNumberAlreadySet: return QStringLiteral("Заводской номер уже введен");
    case code::FiscalMemoryFull: return QStringLiteral("Фискальная память переполнена");
    case code::RegistrationLimit: return QStringLiteral("Исчерпан лимит перерегистраций");
    case code::DateBeforeLastRecord: return QStringLiteral("Дата меньше даты последней записи в фискальной памяти");
    case code::BadParameter: return QStringLiteral("Некорректный параметр в команде");
    case code::PaymentTooSmall: return QStringLiteral("Сумма оплаты меньше суммы чека");
    case code::ShiftOver24Hours: return QStringLiteral("Смена превысила 24 часа");
    case code::WrongInspectorPassword: return QStringLiteral("Неверный пароль налогового инспектора");
    case code::WrongPassword: return QStringLiteral("Неверный пароль оператора");
    case code::AdministratorOnly: return QStringLiteral("Команда доступна только администратору");
    case code::WaitingContinuePrint: return QStringLiteral("Ожидание команды продолжения печати");
    case code::PaperBreak: return QStringLiteral("Обрыв чековой ленты");
    case code::WrongMode: return QStringLiteral("Команда не поддерживается в данном режиме");
    case code::BlockedByInspectorPassword:
        return QStringLiteral("ФР заблокирован до ввода пароля налогового инспектора");
    case code::StateNotSaved: return QStringLiteral("Не удалось сохранить состояние ФР");
    default: break;
    }
    return QStringLiteral("Неизвестная ошибка");
}

// Must keep a case for each value FrModel::mode() returns.
QString modeDescription(int mode)
{
    switch (mode) {
    case 2: return QStringLiteral("Открытая смена, 24 часа не кончились");
    case 3: return QStringLiteral("Открытая смена, 24 часа кончились");
    case 4: return QStringLiteral("Закрытая смена");
    case 5: return QStringLiteral("Блокировка по неправильному паролю налогового инспектора");
    case 6: return QStringLiteral("Ожидание подтверждения ввода даты");
    case 8: return QStringLiteral("Открытый документ");
    default: break;
    }
    return QStringLiteral("Неизвестный режим");
}

QString advancedModeDescription(int advancedMode)
{
    switch (advancedMode) {
    case 0: return QStringLiteral("Бумага есть");
    case 3: return QStringLiteral("После активного отсутствия бумаги");
    default: break;
    }
    return QStringLiteral("Неизвестный подрежим");
}

// The value as the register gets it: 2.7183 becomes 2.718. It checks no range itself, so it is
// meant for numbers that sale() has already tested or accepted.
double FrModel::registered(double value)
{
    return double(std::llround(value * 1000)) / 1000;
}

QString FrModel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mirel");
}

// The register and the tape work on the same file. load() comes last because it needs the register
// built.
FrModel::FrModel(const QString &folder)
    : m_folder(folder)
    , m_systemClock([] { return QDateTime::currentDateTime(); })
    , m_register(makeRegister())
    , m_tape(registerStatePath(), device::PaperTape::Roll::Driver)
{
    load();
}

// Used at construction and again on a factory reset, so each register instance has the same clock
// and rules. The clock lambda holds this, which ties the register to this model object, and looks
// m_systemClock up at each call, so setSystemClock() works on a register already made.
std::unique_ptr<device::CashRegister> FrModel::makeRegister()
{
    auto made = std::make_unique<device::CashRegister>(registerStatePath(), [this] {
        // The registrar's clock counts whole seconds.
        const QDateTime system = m_systemClock();
        // 12:00:05.730 becomes 12:00:05.000.
        return system.addMSecs(-system.time().msec());
    });
    device::CashRegister::Rules rules;
    rules.factoryInspectorPassword = QStringLiteral("0");
    // The first fiscalization is not a re-registration, so one less than the capacity remains for
    // those.
    rules.reRegistrationLimit = RegistrationCapacity - 1;
    rules.shiftsBeforeFiscalization = true;
    // sale() lets a price of 0 through, so the register must accept it too.
    rules.zeroPriceSales = true;
    made->setRules(rules);
    return made;
}

QString FrModel::registerStatePath() const
{
    return m_folder + QStringLiteral("/register.state");
}

QString FrModel::tapePath() const
{
    return m_tape.filePath();
}

void FrModel::setSystemClock(std::function<QDateTime()> clock)
{
    m_systemClock = std::move(clock);
}

QDateTime FrModel::now() const
{
    return m_register->now();
}

// m_failure belongs to the last transact() or factory reset; asking after another such command has
// begun gives the text without it.
QString FrModel::resultDescription(int resultCode) const
{
    const QString text = resultCodeDescription(resultCode);
    if (resultCode != code::StateNotSaved || m_failure.isEmpty())
        return text;
    return text + QStringLiteral(". ") + m_failure;
}

int FrModel::applySettings(const DeviceSettings &settings)
{
    // If saving fails, transact() puts the old settings back and the connection stays as it was.
    const int result = transact([&] {
        m_own.settings = settings;
        return code::Ok;
    });
    // The port is reopened with the new settings.
    if (result == code::Ok)
        m_connected = m_own.settings.enabled;
    return result;
}

QString FrModel::tapeText() const
{
    return m_tape.contents();
}

void FrModel::clearTape()
{
    m_tape.clear();
}

// Takes in the stored settings first, so a registrar switched off elsewhere answers NoConnection
// here.
int FrModel::connect()
{
    takeInOthersWork();
    m_connected = m_own.settings.enabled;
    return m_connected ? code::Ok : code::NoConnection;
}

// Ends only this object's connection; it is not part of the stored state.
void FrModel::disconnect()
{
    m_connected = false;
}

int FrModel::checkDevice() const
{
    return m_connected && m_own.settings.enabled ? code::Ok : code::NoConnection;
}

// For the panel, whose actions work without a connected program.
int FrModel::checkSwitchedOn() const
{
    return m_own.settings.enabled ? code::Ok : code::NoConnection;
}

int FrModel::beep()
{
    takeInOthersWork();
    // Relies on Ok being zero: a different code ends the call. The checks below are used in the
    // same form.
    if (const int result = checkDevice())
        return result;
    return m_register->beep().ok() ? code::Ok : code::BadParameter;
}

int FrModel::deviceMetrics()
{
    takeInOthersWork();
    return checkDevice();
}

// The change mark is set before the outcome is looked at, so transact() commits after a refused
// register command as well. Several register errors share one result code.
int FrModel::registerResult(const device::Outcome &outcome)
{
    m_changed = true;
    using device::Error;
    switch (outcome.error) {
    case Error::None: return code::Ok;
    case Error::WrongPassword: return code::WrongPassword;
    case Error::ShiftTooLong: return code::ShiftOver24Hours;
    case Error::NotEnoughPayment: return code::PaymentTooSmall;
    case Error::SerialNumberMissing: return code::SerialNumberMissing;
    case Error::SerialNumberSet: return code::SerialNumberAlreadySet;
    case Error::DateBeforeLastRecord: return code::DateBeforeLastRecord;
    // The driver's own FiscalMemoryFull code comes from the count in closeShift(), made before the
    // register is asked.
    case Error::FiscalMemoryFull: return code::RegistrationLimit;
    case Error::StateNotSaved:
    case Error::StateDamaged: return code::StateNotSaved;
    case Error::WrongMode:
    case Error::CheckOpen:
    case Error::CheckNotOpen:
    case Error::ShiftOpen:
    case Error::WrongCheckKind: return code::WrongMode;
    default: return code::BadParameter;
    }
}

// Compares as text, so a stored password with leading zeros matches no number. If two operators
// share a password, the lower number wins.
std::optional<int> FrModel::operatorOf(qint32 password) const
{
    // The register keeps a password per operator: cashiers, the administrator
    // and the system administrator.
    const QString typed = QString::number(password);
    for (int number = 1; number <= device::kSystemAdministrator; ++number) {
        // Cashier 1 has the first cashier caption, cashier 2 the one after it; the two
        // administrators have captions of their own.
        const int purpose = number <= device::kCashierCount ? device::caption::FirstCashierPassword + number - 1
            : number == device::kAdministrator              ? device::caption::AdministratorPassword
                                                            : device::caption::SystemAdministratorPassword;
        QString text;
        if (m_register->caption(purpose, text).ok() && text == typed)
            return number;
    }
    return std::nullopt;
}

// Panel actions come with no typed password, yet enterMode() needs one for the register.
qint32 FrModel::systemAdministratorPassword() const
{
    QString text;
    m_register->caption(device::caption::SystemAdministratorPassword, text);
    return text.toInt();
}

// Puts the register into the mode a command needs, with the password the
// command came with. The password has been checked already; a register in
// that mode (as with a check open) stays in it.
int FrModel::enterMode(device::Mode registerMode, qint32 password)
{
    if (m_register->mode() == registerMode)
        return code::Ok;
    // Going through registerResult() marks the call as changed, so even a mere switch of mode is
    // committed.
    return registerResult(m_register->setMode(registerMode, QString::number(password)));
}

// The connection is tested first, then the password, then the rights, so a cashier with a right
// password gets AdministratorOnly and not WrongPassword.
int FrModel::checkOperator(qint32 password, bool administratorOnly) const
{
    if (const int result = checkDevice())
        return result;
    const std::optional<int> number = operatorOf(password);
    if (!number)
        return code::WrongPassword;
    if (administratorOnly && *number != device::kAdministrator && *number != device::kSystemAdministrator)
        return code::AdministratorOnly;
    return code::Ok;
}

// Decides the block as well as the answer: a wrong password blocks the registrar, the right one
// lifts the block. It must run inside transact(), which saves the flag even when this or a later
// check refuses the command.
int FrModel::checkInspector(qint32 password)
{
    if (const int result = checkDevice())
        return result;
    const bool right = QString::number(password) == m_register->inspectorPassword();
    m_own.blocked = !right;
    return right ? code::Ok : code::WrongInspectorPassword;
}

int FrModel::checkPrinting() const
{
    return m_own.pendingPrint.isEmpty() ? code::Ok : code::WaitingContinuePrint;
}

// Commands of the cashier and the administrator: refused while blocked by a
// wrong inspector password and while a new date waits for confirmation.
int FrModel::checkWorkingMode() const
{
    // checkInspector() clears this flag on the right password, so commands that call it first get
    // past here.
    if (m_own.blocked)
        return code::BlockedByInspectorPassword;
    if (m_own.pendingDate)
        return code::WrongMode;
    return checkPrinting();
}

// The order matters: a waiting date hides a block, and an open check hides the shift's age. A
// result of 4 therefore means no date, no block, no check and a closed shift, which is why several
// commands test for it alone.
int FrModel::mode() const
{
    if (m_own.pendingDate)
        return 6;
    if (m_own.blocked)
        return 5;
    if (m_register->checkState() != device::CheckKind::None)
        return 8;
    // Exactly 86400 seconds still gives 2; one more gives 3.
    if (m_register->sessionOpen())
        return m_register->sessionOpenedAt().secsTo(now()) > ShiftLimitSeconds ? 3 : 2;
    return 4;
}

int FrModel::advancedMode() const
{
    return m_own.pendingPrint.isEmpty() ? 0 : 3;
}

int FrModel::registrationNumber() const
{
    return m_register->registrationCount();
}

std::optional<FrModel::Registration> FrModel::lastRegistration() const
{
    if (m_register->registrationCount() == 0)
        return std::nullopt;
    return Registration{m_register->machineNumber(), m_register->inn()};
}

// Takes each record that is no registration for a shift: 12 records with 2 registrations make 10
// shifts.
int FrModel::shiftCount() const
{
    return int(m_register->fiscalMemory().size()) - m_register->registrationCount();
}

// Keeps the order of the fiscal memory, on which rangeOf() depends.
QList<FrModel::Shift> FrModel::shifts() const
{
    QList<Shift> list;
    for (const device::FiscalRecord &record : m_register->fiscalMemory()) {
        if (record.kind == device::FiscalRecord::Shift)
            list.append({record.session, record.date, std::llround(record.total * 100)});
    }
    return list;
}

// Changes no state, so it syncs and needs no transaction. The output is untouched when the
// password is refused.
int FrModel::status(qint32 password, EcrStatus &out)
{
    takeInOthersWork();
    if (const int result = checkOperator(password, false))
        return result;
    const std::optional<Registration> registration = lastRegistration();
    // Dereferenced without a test because checkOperator() has just found the operator.
    out.operatorNumber = *operatorOf(password);
    out.mode = mode();
    out.advancedMode = advancedMode();
    out.registrationNumber = registrationNumber();
    out.freeRegistration = RegistrationCapacity - registrationNumber();
    out.serialNumber = serialNumber();
    out.inn = registration ? registration->inn : QString();
    out.sessionNumber = sessionNumber();
    out.freeRecordInFM = FiscalMemoryCapacity - shiftCount();
    out.dateTime = now();
    return code::Ok;
}

// The number can be entered once, with the shift closed. A paper break returned from here comes
// after the register has taken the number, so it stays set.
int FrModel::setSerialNumber(qint32 password, const QString &serialNumber)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        if (const int result = checkWorkingMode())
            return result;
        if (mode() != 4)
            return code::WrongMode;
        // The qualifier is needed because the parameter hides the method.
        if (!this->serialNumber().isEmpty())
            return code::SerialNumberAlreadySet;
        if (!platform::isDigits(serialNumber, 1, 8))
            return code::BadParameter;
        if (const int result = enterMode(device::Mode::Inspector, password))
            return result;
        if (const int result = registerResult(m_register->setSerialNumber(serialNumber)))
            return result;
        return print(documentHeader(QStringLiteral("ВВОД ЗАВОДСКОГО НОМЕРА"))
                     << QStringLiteral("ЗАВ. НОМЕР %1").arg(serialNumber));
    });
}

int FrModel::fiscalize(qint32 password, qint32 newPassword, const QString &rnm, const QString &inn)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        if (const int result = checkWorkingMode())
            return result;
        if (mode() != 4)
            return code::WrongMode;
        if (serialNumber().isEmpty())
            return code::SerialNumberMissing;
        // The capacity counts the first fiscalization too.
        if (registrationNumber() >= RegistrationCapacity)
            return code::RegistrationLimit;
        if (!platform::isDigits(rnm, 1, 10) || !platform::isDigits(inn, 1, 12) || newPassword < 0
            || newPassword > 99999999)
            return code::BadParameter;
        // Read before the register is changed, for the document printed afterwards.
        const int sessionBefore = sessionNumber();
        if (const int result = enterMode(device::Mode::Inspector, password))
            return result;
        if (const int result = registerResult(m_register->fiscalize(rnm, inn, QString::number(newPassword))))
            return result;
        // Counts the new registration: 1 prints as the fiscalization, 3 as re-registration 2.
        const int number = registrationNumber();
        const QString title
            = number == 1 ? QStringLiteral("ФИСКАЛИЗАЦИЯ") : QStringLiteral("ПЕРЕРЕГИСТРАЦИЯ %1").arg(number - 1);
        return print(documentHeader(title)
                     << QStringLiteral("РНМ %1").arg(rnm) << QStringLiteral("ИНН %1").arg(inn)
                     << QStringLiteral("ПОСЛЕДНЯЯ СМЕНА %1").arg(padded(sessionBefore, 4))
                     << QStringLiteral("ОСТАЛОСЬ ПЕРЕРЕГИСТРАЦИЙ %1").arg(RegistrationCapacity - number));
    });
}

// The list must not be empty; the commands answer NoShifts or NoDataInRange first. Its first and
// last elements are taken as the ends, without a search for the smallest and largest.
FmRange FrModel::rangeOf(const QList<Shift> &shifts)
{
    FmRange range;
    range.firstSession = shifts.constFirst().number;
    range.lastSession = shifts.constLast().number;
    range.firstDate = shifts.constFirst().date;
    range.lastDate = shifts.constLast().date;
    return range;
}

// Only reads the shifts, yet runs in transact() because checkInspector() may change the block
// flag. It works with an open shift, as no mode is tested.
int FrModel::rangeOfShifts(qint32 password, FmRange &out)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        if (serialNumber().isEmpty())
            return code::SerialNumberMissing;
        // A setting makes the query fail on demand, after the password has been judged.
        if (m_own.settings.rangeQueryAnswersSerialNumberSet)
            return code::SerialNumberAlreadySet;
        const QList<Shift> all = shifts();
        if (all.isEmpty())
            return code::NoShifts;
        out = rangeOf(all);
        return code::Ok;
    });
}

QList<FrModel::Shift> FrModel::shiftsBetween(int first, int last) const
{
    QList<Shift> list;
    for (const Shift &shift : shifts()) {
        if (shift.number >= first && shift.number <= last)
            list.append(shift);
    }
    return list;
}

// Both forms add up each shift, but only the full one lists them. An empty list is not allowed,
// because of rangeOf().
QStringList FrModel::fiscalReport(bool full, const QString &title, const QList<Shift> &shifts) const
{
    QStringList lines = documentHeader(title);
    lines << (full ? QStringLiteral("ПОЛНЫЙ") : QStringLiteral("СОКРАЩЕННЫЙ"));
    lines << QStringLiteral("ЗАВ. НОМЕР %1").arg(serialNumber());
    if (const std::optional<Registration> registration = lastRegistration())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn);
    const FmRange range = rangeOf(shifts);
    lines << QStringLiteral("СМЕНЫ С %1 ПО %2").arg(padded(range.firstSession, 4), padded(range.lastSession, 4));
    lines << QStringLiteral("ДАТЫ С %1 ПО %2").arg(tapeDate(range.firstDate), tapeDate(range.lastDate));
    // Summed in whole kopecks, so no rounding error builds up.
    qint64 total = 0;
    for (const Shift &shift : shifts) {
        if (full)
            lines << QStringLiteral("СМЕНА %1  %2  %3")
                         .arg(padded(shift.number, 4), tapeDate(shift.date), money(shift.total));
        total += shift.total;
    }
    lines << QStringLiteral("ИТОГ ПРОДАЖ %1").arg(money(total));
    return lines;
}

int FrModel::reportByDates(qint32 password, bool full, const QDate &first, const QDate &last, FmRange &out)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        if (const int result = checkPrinting())
            return result;
        // Refuses a waiting date too, since mode() is 6 then; that is why checkPrinting() is
        // enough above.
        if (mode() != 4)
            return code::WrongMode;
        // Equal dates are allowed and ask for one day.
        if (!first.isValid() || !last.isValid() || first > last)
            return code::BadParameter;
        QList<Shift> inside;
        for (const Shift &shift : shifts()) {
            if (shift.date >= first && shift.date <= last)
                inside.append(shift);
        }
        if (inside.isEmpty())
            return code::NoDataInRange;
        // Filled before printing, so the caller has the range when print() answers PaperBreak.
        out = rangeOf(inside);
        return print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ"), inside),
                     full ? Document::FullReport : Document::Other);
    });
}

int FrModel::reportBySessions(qint32 password, bool full, int first, int last, FmRange &out)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        if (const int result = checkPrinting())
            return result;
        if (mode() != 4)
            return code::WrongMode;
        // The end may lie beyond the recorded shifts: 1 to 9999 with five shifts numbered from 1
        // reports 1 to 5.
        if (first < 1 || first > last)
            return code::BadParameter;
        const QList<Shift> inside = shiftsBetween(first, last);
        if (inside.isEmpty())
            return code::NoDataInRange;
        out = rangeOf(inside);
        return print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ"), inside),
                     full ? Document::FullReport : Document::Other);
    });
}

int FrModel::interruptFullReport(qint32 password)
{
    return transact([&] {
        if (const int result = checkInspector(password))
            return result;
        // Nothing to interrupt counts as success. Another kind of document keeps waiting for the
        // continue command.
        if (m_own.pendingPrint.isEmpty() || !m_own.pendingIsFullReport)
            return code::Ok;
        m_own.pendingPrint.clear();
        m_own.pendingIsFullReport = false;
        // Goes past print(), so a requested paper break is kept for the next document.
        appendToTape({QStringLiteral("ПЕЧАТЬ ОТЧЕТА ПРЕРВАНА")});
        return code::Ok;
    });
}

int FrModel::continuePrint(qint32 password)
{
    return transact([&] {
        if (const int result = checkOperator(password, false))
            return result;
        return printRest();
    });
}

// Does what continuePrint() does, without asking for a connection or a password.
int FrModel::panelContinuePrint()
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        return printRest();
    });
}

bool FrModel::printWaiting() const
{
    return !m_own.pendingPrint.isEmpty();
}

int FrModel::panelConfirmDate()
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        if (!m_own.pendingDate)
            return code::WrongMode;
        return applyPendingDate(systemAdministratorPassword());
    });
}

int FrModel::panelCancelDate()
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        if (!m_own.pendingDate)
            return code::WrongMode;
        // Only the own state changes here; transact() notices it by the bytes.
        m_own.pendingDate.reset();
        return code::Ok;
    });
}

// A date must be waiting. It is dropped only once the register has accepted it, so after a refusal
// it can be confirmed again or cancelled.
int FrModel::applyPendingDate(qint32 password)
{
    const QDate date = *m_own.pendingDate;
    if (const int result = enterMode(device::Mode::Programming, password))
        return result;
    if (const int result = registerResult(m_register->setDate(date.day(), date.month(), date.year())))
        return result;
    m_own.pendingDate.reset();
    return code::Ok;
}

int FrModel::printRest()
{
    if (m_own.pendingPrint.isEmpty())
        return code::Ok;
    // Taken out and cleared in one step. The lines then go straight to the tape, so the
    // continuation cannot break again.
    const QStringList rest = std::exchange(m_own.pendingPrint, {});
    m_own.pendingIsFullReport = false;
    appendToTape(QStringList{QStringLiteral("ПРОДОЛЖЕНИЕ ПЕЧАТИ")} + rest);
    return code::Ok;
}

// Looks for the latest date instead of relying on the last record. With an empty memory the result
// is invalid, and requestDate() then sets no lower limit.
QDate FrModel::lastRecordDate() const
{
    const std::vector<device::FiscalRecord> &memory = m_register->fiscalMemory();
    QDate last;
    for (const device::FiscalRecord &record : memory) {
        if (!last.isValid() || record.date > last)
            last = record.date;
    }
    return last;
}

int FrModel::setDate(qint32 password, const QDate &date)
{
    return transact([&] {
        if (const int result = checkOperator(password, true))
            return result;
        return requestDate(date);
    });
}

int FrModel::panelEnterDate(const QDate &date)
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        return requestDate(date);
    });
}

// Only notes the date; the register's clock is changed by applyPendingDate() after confirmation.
int FrModel::requestDate(const QDate &date)
{
    // Tested apart from the mode, because mode() answers 6 and not 5 when a date waits as well.
    if (m_own.blocked)
        return code::BlockedByInspectorPassword;
    // Mode 6 is allowed, so a second request replaces the waiting date.
    if (mode() != 4 && mode() != 6)
        return code::WrongMode;
    if (!date.isValid())
        return code::BadParameter;
    const QDate last = lastRecordDate();
    // The day of the last record itself is allowed.
    if (last.isValid() && date < last)
        return code::DateBeforeLastRecord;
    m_own.pendingDate = date;
    return code::Ok;
}

int FrModel::confirmDate(qint32 password, const QDate &date)
{
    return transact([&] {
        if (const int result = checkOperator(password, true))
            return result;
        if (!m_own.pendingDate)
            return code::WrongMode;
        // The confirmation must name the requested day; a mismatch leaves the request waiting.
        if (date != *m_own.pendingDate)
            return code::BadParameter;
        return applyPendingDate(password);
    });
}

int FrModel::setTime(qint32 password, const QTime &time)
{
    return transact([&] {
        if (const int result = checkOperator(password, true))
            return result;
        if (const int result = checkWorkingMode())
            return result;
        if (mode() != 4)
            return code::WrongMode;
        if (!time.isValid())
            return code::BadParameter;
        if (const int result = enterMode(device::Mode::Programming, password))
            return result;
        // Takes effect at once, without the confirmation a date needs.
        return registerResult(m_register->setTime(time.hour(), time.minute(), time.second()));
    });
}

int FrModel::sale(qint32 password, const SaleItem &item)
{
    return transact([&] {
        if (const int result = checkOperator(password, false))
            return result;
        if (const int result = checkWorkingMode())
            return result;
        // An open check gives 8 even after 24 hours, so this test refuses only the opening of a
        // new one.
        if (mode() == 3)
            return code::ShiftOver24Hours;
        const std::optional<qint64> quantity = toThousandths(item.quantity, 99999.999);
        const std::optional<qint64> price = toKopecks(item.price, kMaxSum);
        bool taxesValid = true;
        for (int tax : item.taxes)
            taxesValid = taxesValid && tax >= 0 && tax <= 4;
        // A quantity that rounds to zero is refused here, while a price of 0 passes.
        if (!quantity || *quantity <= 0 || !price || item.department < 1 || item.department > 16 || !taxesValid)
            return code::BadParameter;
        const double usedQuantity = registered(item.quantity);
        const double usedPrice = registered(item.price);
        // Both the limit below and the printed amount start from the check as it was.
        const qint64 checkBefore = std::llround(m_register->checkTotal() * 100);
        // The check's total must still fit ten digits with this line included.
        if (checkBefore + std::llround(usedQuantity * usedPrice * 100) > kMaxSumKopecks)
            return code::BadParameter;

        // Read before the register opens the check; afterwards the state could no longer tell that
        // this is its first line.
        const bool opening = m_register->checkState() == device::CheckKind::None;
        if (const int result = enterMode(device::Mode::Registration, password))
            return result;
        device::CashRegister::Sale sale;
        sale.price = usedPrice;
        sale.quantity = usedQuantity;
        sale.department = item.department;
        sale.name = item.text;
        if (const int result = registerResult(m_register->registration(sale)))
            return result;

        QStringList lines;
        if (opening)
            lines << documentHeader(QStringLiteral("КАССОВЫЙ ЧЕК"));
        if (!item.text.isEmpty())
            lines << item.text;
        const QLocale c = QLocale::c();
        // The line's figures are those the register added up.
        const qint64 amount = std::llround(m_register->checkTotal() * 100) - checkBefore;
        // The C locale gives a decimal point whatever the system's language: 1.5 prints as 1.500.
        lines << QStringLiteral("%1 X %2").arg(c.toString(usedQuantity, 'f', 3),
                                               priceText(std::llround(usedPrice * 1000)));
        // A check total going from 1000 to 1250 kopecks prints 2.50 here.
        lines << QStringLiteral("ОТДЕЛ %1  =%2").arg(padded(item.department, 2), money(amount));
        // PaperBreak from here means that the sale is registered.
        return print(lines);
    });
}

int FrModel::closeCheck(qint32 password, const Payment &payment)
{
    return transact([&] {
        if (const int result = checkOperator(password, false))
            return result;
        if (const int result = checkWorkingMode())
            return result;
        if (m_register->checkState() == device::CheckKind::None)
            return code::WrongMode;
        qint64 paid = 0;
        for (double sum : payment.sums) {
            const std::optional<qint64> kopecks = toKopecks(sum, kMaxSum);
            if (!kopecks)
                return code::BadParameter;
            // Each sum is at most ten digits of kopecks, so four of them fit with ease.
            paid += *kopecks;
        }
        if (payment.discountPercent < 0 || payment.discountPercent > 99)
            return code::BadParameter;
        const qint64 checkTotal = std::llround(m_register->checkTotal() * 100);
        // Integer division rounds down: 10 percent of 999 is 99, leaving 900 to pay.
        const qint64 discount = checkTotal * payment.discountPercent / 100;
        const qint64 total = checkTotal - discount;
        if (paid < total)
            return code::PaymentTooSmall;

        if (const int result = enterMode(device::Mode::Registration, password))
            return result;
        // The registrar rounds a discount in percent down to the kopeck.
        if (discount > 0) {
            // A discount that comes to nothing, such as 1 percent of 99 kopecks, never gets here.
            if (const int result = registerResult(m_register->adjust(device::CashRegister::Adjustment::Discount, false,
                                                                     double(discount) / 100, true)))
                return result;
        }
        // The register gets the payments as one sum; their split by type is only printed.
        if (const int result = registerResult(m_register->delivery(double(paid) / 100)))
            return result;

        QStringList lines;
        if (discount > 0)
            lines << QStringLiteral("СКИДКА %1%  =%2").arg(payment.discountPercent).arg(money(discount));
        lines << QStringLiteral("ИТОГ =%1").arg(money(total));
        static const QString names[4] = {QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("ТИП ОПЛАТЫ 2"),
                                         QStringLiteral("ТИП ОПЛАТЫ 3"), QStringLiteral("ТИП ОПЛАТЫ 4")};
        for (int i = 0; i < 4; ++i) {
            const qint64 kopecks = std::llround(payment.sums[i] * 100);
            if (kopecks > 0)
                lines << QStringLiteral("%1 =%2").arg(names[i], money(kopecks));
        }
        // With 1000 kopecks paid for 900 the change is 1.00.
        lines << QStringLiteral("СДАЧА =%1").arg(money(paid - total));
        if (!payment.text.isEmpty())
            lines << payment.text;
        // Before the first fiscalization these lines are left out.
        if (const std::optional<Registration> registration = lastRegistration()) {
            lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn);
            lines << QStringLiteral("ФП  ЗАВ. НОМЕР %1").arg(serialNumber());
        }
        return print(lines);
    });
}

int FrModel::dailyReportWithCleaning(qint32 password)
{
    return transact([&] {
        if (const int result = checkOperator(password, true))
            return result;
        return closeShift(password);
    });
}

int FrModel::panelCloseShift()
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        return closeShift(systemAdministratorPassword());
    });
}

// Shared by the command and the panel; the caller has checked the access and supplies the
// register's password. Refused while a check is open or when the memory has no room for one more
// shift.
int FrModel::closeShift(qint32 password)
{
    if (const int result = checkWorkingMode())
        return result;
    if (m_register->checkState() != device::CheckKind::None)
        return code::WrongMode;
    if (shiftCount() >= FiscalMemoryCapacity)
        return code::FiscalMemoryFull;
    // The report that broke off has closed the shift: repeating it would
    // put an empty shift into the fiscal memory.
    if (m_own.shiftClosedByBrokenReport && !m_register->sessionOpen())
        return code::WrongMode;
    // A closed shift gets a report of an empty shift, as the register does.
    if (const int result = enterMode(device::Mode::ZReports, password))
        return result;
    if (const int result = registerResult(m_register->report(1, {})))
        return result;
    // The report just closed the shift: its record is the last one.
    const device::FiscalRecord &closed = m_register->fiscalMemory().back();
    const Shift shift{closed.session, closed.date, std::llround(closed.total * 100)};
    QStringList lines = documentHeader(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ"));
    lines << QStringLiteral("СМЕНА %1").arg(padded(shift.number, 4));
    lines << QStringLiteral("ПРОДАЖИ =%1").arg(money(shift.total));
    if (const std::optional<Registration> registration = lastRegistration())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn)
              << QStringLiteral("ФП");
    const int printed = print(lines, Document::DailyReport);
    // Reached only after the register has closed the shift. The flag stays up when the rest is
    // printed later and ceases to matter once a new shift opens; the next report printed whole
    // lowers it.
    m_own.shiftClosedByBrokenReport = printed == code::PaperBreak;
    return printed;
}

int FrModel::panelCancelCheck()
{
    return transact([&] {
        if (const int result = checkSwitchedOn())
            return result;
        if (const int result = checkWorkingMode())
            return result;
        if (m_register->checkState() == device::CheckKind::None)
            return code::WrongMode;
        if (const int result = registerResult(m_register->cancelCheck()))
            return result;
        return print(documentHeader(QStringLiteral("ЧЕК АННУЛИРОВАН")));
    });
}

// Starts an empty database while keeping the settings and the tape, with the former state copied
// to a folder whose path goes to keptIn on success only. It does without transact(), since the
// register itself is replaced. A failure from the moving of the files onwards goes through
// putBack().
int FrModel::panelFactoryReset(QString *keptIn)
{
    m_failure.clear();
    // Held while the state is taken in and copied, so the database copy and the settings beside it
    // belong together; both ways out below release it.
    m_register->hold();
    takeInOwnState();
    if (const int result = checkSwitchedOn()) {
        m_register->release();
        return result;
    }
    const QString stamp = m_folder + QStringLiteral("/reset-") + device::fileTimeStamp();
    QString kept = stamp;
    // Resets with the same stamp get -2, -3 and so on. A fresh folder is also what the database
    // copy needs, since it cannot write over an existing one.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stamp + QStringLiteral("-%1").arg(n);
    // The tape stays: it goes on in the new database.
    const QStringList tape = m_tape.lines(0, m_tape.lineCount());
    const bool copied = keepStateAside(kept, &m_failure);
    m_register->release();
    if (!copied) {
        QDir(kept).removeRecursively();
        return code::StateNotSaved;
    }

    // Every connection to the database closes before its files move, so that
    // none goes on in a file that is no longer the registrar's.
    const OwnState before = m_own;
    const QString old = registerStatePath() + QStringLiteral(".resetting");
    m_register.reset();
    m_tape.closeFile();
    // Back as it was: the old files in their place, the copy gone.
    const auto putBack = [&](const QString &reason) {
        device::moveDatabaseFiles(old, registerStatePath());
        m_register = makeRegister();
        m_register->load();
        m_own = before;
        // Matches the reloaded register, so the next takeInOwnState() does not take it for a
        // change.
        m_ownStateBytes = m_register->driverData();
        QDir(kept).removeRecursively();
        m_failure = reason;
        return code::StateNotSaved;
    };
    // Files left under this name by an interrupted reset would be in the way of the move.
    device::removeDatabaseFiles(old);
    if (!device::moveDatabaseFiles(registerStatePath(), old))
        return putBack(
            QStringLiteral("не удалось переместить файл %1").arg(QDir::toNativeSeparators(registerStatePath())));
    m_register = makeRegister();
    m_register->load();
    m_own = OwnState();
    m_own.settings = before.settings;
    // The old tape, the reset notice and the own state go into one commit, so the new database has
    // all of them or none.
    m_register->beginGroup();
    if (!tape.isEmpty())
        m_register->printOnDriverRoll(tape);
    m_register->printOnDriverRoll(documentHeader(QStringLiteral("ВОЗВРАТ К ЗАВОДСКОМУ СОСТОЯНИЮ")));
    m_register->setDriverData(ownStateBytes());
    const device::Outcome saved = m_register->commitGroup();
    if (!saved.ok()) {
        // Closed before its files are removed, and the name must be free before putBack() moves
        // the old database there.
        m_register.reset();
        m_tape.closeFile();
        device::removeDatabaseFiles(registerStatePath());
        return putBack(saved.description);
    }
    m_ownStateBytes = m_register->driverData();
    // Only now, with the new state committed, are the old files given up.
    device::removeDatabaseFiles(old);
    *keptIn = kept;
    return code::Ok;
}

QStringList FrModel::documentHeader(const QString &title) const
{
    const QDateTime at = now();
    return {QStringLiteral("--------------------------------"),
            QStringLiteral("%1  %2").arg(tapeDate(at.date()), at.time().toString(QStringLiteral("HH:mm:ss"))), title};
}

// Must not be called while lines are waiting, since a break overwrites them; the commands that
// print go through checkPrinting() first, directly or by checkWorkingMode().
int FrModel::print(const QStringList &lines, Document document)
{
    const bool breaks = m_own.settings.paperBreakOnNextDocument
        || (document == Document::DailyReport && m_own.settings.paperBreakOnDailyReport);
    if (!breaks) {
        appendToTape(lines);
        return code::Ok;
    }
    // The tape breaks half way; the rest waits for the continue command.
    m_own.settings.paperBreakOnNextDocument = false;
    // One break of a daily report uses up both settings.
    if (document == Document::DailyReport)
        m_own.settings.paperBreakOnDailyReport = false;
    const qsizetype printed = lines.size() / 2;
    appendToTape(lines.mid(0, printed));
    m_own.pendingPrint = lines.mid(printed);
    m_own.pendingIsFullReport = document == Document::FullReport;
    return code::PaperBreak;
}

void FrModel::appendToTape(const QStringList &lines)
{
    // Stored in the call's transaction, so that it is on the tape if and
    // only if what it prints is done.
    m_register->printOnDriverRoll(lines);
    // The tape is no part of the own state, so transact() would not see this change otherwise.
    m_changed = true;
}

// Runs one command as a unit. A refusal by the call is no reason to undo: its changes, such as a
// block after a wrong password, are committed like those of a success. If the commit fails, the
// own state goes back and StateNotSaved replaces the call's result.
int FrModel::transact(const std::function<int()> &call)
{
    m_failure.clear();
    m_changed = false;
    m_register->beginGroup();
    // Comes after beginGroup(), so that the state the call starts from is the one its commit
    // replaces.
    takeInOwnState();
    const OwnState before = m_own;
    // Serialised from m_own in the same way as after the call, so the two differ only if the call
    // changed something.
    const QByteArray found = ownStateBytes();
    const int result = call();
    const QByteArray own = ownStateBytes();
    // A call that changed nothing writes nothing: it answers on a folder
    // that cannot be written.
    if (!m_changed && own == found) {
        m_register->rollbackGroup();
        return result;
    }
    m_register->setDriverData(own);
    const device::Outcome saved = m_register->commitGroup();
    if (!saved.ok()) {
        m_own = before;
        m_failure = saved.description;
        return code::StateNotSaved;
    }
    m_ownStateBytes = own;
    return result;
}

// For calls that run without transact(): syncs the register first, then takes the own state from
// it.
void FrModel::takeInOthersWork()
{
    m_register->sync();
    takeInOwnState();
}

// A damaged register is reported but does not stop the start; the own state is judged separately.
void FrModel::load()
{
    const device::Outcome registerLoaded = m_register->load();
    if (!registerLoaded.ok())
        m_loadWarning = QStringLiteral("Файл состояния ФР поврежден. %1").arg(registerLoaded.description);
    m_ownStateBytes = m_register->driverData();
    // Nothing is stored yet, so the defaults of OwnState stay.
    if (m_ownStateBytes.isEmpty())
        return;
    if (const std::optional<QJsonObject> root = stateIn(m_ownStateBytes)) {
        m_own = ownStateOf(*root);
        return;
    }
    // Set aside before startBlocked() stores a fresh state in its place.
    const QString aside = m_folder + QStringLiteral("/driver-state.damaged-") + device::fileTimeStamp();
    QString error;
    const QString damage = device::saveWholeFile(aside, m_ownStateBytes, &error)
        ? QStringLiteral("Режимы и настройки ФР в файле его состояния повреждены; их копия сохранена как \"%1\".")
              .arg(QDir::toNativeSeparators(aside))
        : QStringLiteral("Режимы и настройки ФР в файле его состояния повреждены; сохранить их копию не удалось: %1.")
              .arg(error);
    startBlocked(damage, registerLoaded.ok());
}

void FrModel::startBlocked(const QString &damage, bool registerKept)
{
    // What was kept cannot be trusted, so the registrar stays blocked until
    // the inspector's password is entered.
    m_own = OwnState();
    m_own.blocked = true;
    // Stored at once, so that the next start finds a valid blocked state instead of the damaged
    // one.
    storeOwnState();
    // The register's own file tells what it kept.
    const QString kept = registerKept ? QStringLiteral(" Заводской номер, фискализации, ИНН, смены и "
                                                       "часы ФР сохранены.")
                                      : QString();
    const QString warning = damage + kept
        + QStringLiteral(" Настройки связи сброшены, ожидавшие подтверждения дата и продолжение печати "
                         "отменены. ФР заблокирован до ввода пароля налогового инспектора.");
    // Keeps an earlier warning about the register in front.
    m_loadWarning = m_loadWarning.isEmpty() ? warning : m_loadWarning + QLatin1Char('\n') + warning;
}

// Expects an object stateIn() has accepted. Absent settings become switched on, port 1, logical
// number 1 and false for the remaining flags.
FrModel::OwnState FrModel::ownStateOf(const QJsonObject &root)
{
    OwnState own;
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    own.settings.enabled = settings.value(QStringLiteral("enabled")).toBool(true);
    own.settings.portNumber = settings.value(QStringLiteral("portNumber")).toInt(1);
    own.settings.logicalNumber = settings.value(QStringLiteral("logicalNumber")).toInt(1);
    own.settings.paperBreakOnNextDocument = settings.value(QStringLiteral("paperBreakOnNextDocument")).toBool();
    own.settings.paperBreakOnDailyReport = settings.value(QStringLiteral("paperBreakOnDailyReport")).toBool();
    own.settings.rangeQueryAnswersSerialNumberSet
        = settings.value(QStringLiteral("rangeQueryAnswersSerialNumberSet")).toBool();
    // A block flag that is not plainly false keeps the registrar blocked.
    const QJsonValue blocked = root.value(QStringLiteral("blocked"));
    // A missing flag or one stored as text also blocks.
    own.blocked = !blocked.isBool() || blocked.toBool();
    // The empty string is no valid date and so gives no waiting date.
    const QDate pending = QDate::fromString(root.value(QStringLiteral("pendingDate")).toString(), Qt::ISODate);
    own.pendingDate = pending.isValid() ? std::optional<QDate>(pending) : std::nullopt;
    for (const QJsonValue &value : root.value(QStringLiteral("pendingPrint")).toArray())
        own.pendingPrint.append(value.toString());
    own.pendingIsFullReport = root.value(QStringLiteral("pendingIsFullReport")).toBool();
    own.shiftClosedByBrokenReport = root.value(QStringLiteral("shiftClosedByBrokenReport")).toBool();
    return own;
}

// The registrar's own modes and settings, as the register keeps them.
QByteArray FrModel::ownStateBytes() const
{
    // The same state gives the same bytes, on which transact() and takeInOwnState() rely to detect
    // changes. A member added to OwnState has to be written here, read in ownStateOf() and checked
    // in isAcceptableState(), or its changes go unnoticed and are not kept.
    const DeviceSettings &s = m_own.settings;
    QJsonObject settings{{QStringLiteral("enabled"), s.enabled},
                         {QStringLiteral("portNumber"), s.portNumber},
                         {QStringLiteral("logicalNumber"), s.logicalNumber},
                         {QStringLiteral("paperBreakOnNextDocument"), s.paperBreakOnNextDocument},
                         {QStringLiteral("paperBreakOnDailyReport"), s.paperBreakOnDailyReport},
                         {QStringLiteral("rangeQueryAnswersSerialNumberSet"), s.rangeQueryAnswersSerialNumberSet}};
    QJsonObject root{
        {QStringLiteral("version"), StateVersion},
        {QStringLiteral("settings"), settings},
        {QStringLiteral("blocked"), m_own.blocked},
        {QStringLiteral("pendingDate"), m_own.pendingDate ? m_own.pendingDate->toString(Qt::ISODate) : QString()},
        {QStringLiteral("pendingPrint"), QJsonArray::fromStringList(m_own.pendingPrint)},
        {QStringLiteral("pendingIsFullReport"), m_own.pendingIsFullReport},
        {QStringLiteral("shiftClosedByBrokenReport"), m_own.shiftClosedByBrokenReport}};
    return QJsonDocument(root).toJson();
}

void FrModel::takeInOwnState()
{
    const QByteArray &stored = m_register->driverData();
    // Unchanged since last seen, so parsing is spared.
    if (stored == m_ownStateBytes)
        return;
    // What cannot be used stays stored for the next start to set aside.
    if (const std::optional<QJsonObject> root = stateIn(stored)) {
        m_own = ownStateOf(*root);
        m_ownStateBytes = stored;
    }
}

// Saves outside a command's transaction, for the start after damage. The remembered bytes change
// only if the save worked.
bool FrModel::storeOwnState()
{
    const QByteArray own = ownStateBytes();
    m_register->setDriverData(own);
    if (!m_register->saveDriverData().ok())
        return false;
    m_ownStateBytes = own;
    return true;
}

// The one place that knows which files make up the registrar's state.
bool FrModel::keepStateAside(const QString &kept, QString *error) const
{
    if (!QDir().mkpath(kept)) {
        *error = QStringLiteral("не удалось создать папку %1").arg(QDir::toNativeSeparators(kept));
        return false;
    }
    // With no database yet, only the settings file is written.
    if (QFile::exists(registerStatePath())) {
        // A copy of the database as it is, with what its log holds and
        // whoever else has it open.
        device::SqliteDatabase db;
        QString reason;
        bool copied = db.open(registerStatePath(), &reason);
        if (copied) {
            // SQLite refuses a target that already has content, hence the new folder for each
            // reset.
            device::SqliteStatement copy(db, "VACUUM INTO ?1");
            copy.bind(1, kept + QStringLiteral("/register.state"));
            copied = copy.run();
            if (!copied)
                reason = db.lastError();
        }
        if (!copied) {
            *error = QStringLiteral("не удалось скопировать %1 в папку %2: %3")
                         .arg(QDir::toNativeSeparators(registerStatePath()), QDir::toNativeSeparators(kept), reason);
            return false;
        }
    }
    // The registrar's own modes and settings beside the register's copy.
    return device::saveWholeFile(kept + QStringLiteral("/state.json"), ownStateBytes(), error);
}

} // namespace frdriver
