#include "FrModel.h"

#include "StateFile.h"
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

constexpr int StateVersion = 2;
constexpr qint64 ShiftLimitSeconds = 24 * 60 * 60;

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
    if (!std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    return std::llround(value * 100);
}

// A quantity as the registrar counts it, in thousandths.
std::optional<qint64> toThousandths(double value, double max)
{
    if (!std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    return std::llround(value * 1000);
}

// The registrar's own state file holds a few settings and one pending document.
constexpr qint64 MaxStateBytes = 4 * 1024 * 1024;
constexpr int MaxPendingLines = 10000;

bool isFlag(const QJsonValue &value)
{
    return value.isUndefined() || value.isBool();
}

bool isNumber(const QJsonValue &value, int lowest, int highest)
{
    if (value.isUndefined())
        return true;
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
    const QJsonObject settings = settingsValue.toObject();
    if (!isFlag(settings.value(QStringLiteral("enabled")))
        || !isNumber(settings.value(QStringLiteral("portNumber")), 1, 256)
        || !isNumber(settings.value(QStringLiteral("logicalNumber")), 1, 99)
        || !isFlag(settings.value(QStringLiteral("paperBreakOnNextDocument")))
        || !isFlag(settings.value(QStringLiteral("paperBreakOnDailyReport")))
        || !isFlag(settings.value(QStringLiteral("rangeQueryAnswersSerialNumberSet")))
        || !isFlag(root.value(QStringLiteral("pendingIsFullReport"))))
        return false;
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
    for (const QJsonValue &line : pendingPrint.toArray())
        if (!line.isString())
            return false;
    return true;
}

// A price in thousandths of a unit: two decimals, a third one when it has one.
QString priceText(qint64 thousandths)
{
    if (thousandths % 10 == 0)
        return money(thousandths / 10);
    return QStringLiteral("%1.%2").arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
}

QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// The registrar's own state in the file's bytes, if it is one this code
// could have written.
std::optional<QJsonObject> stateIn(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("version")).toInt() != StateVersion
        || !isAcceptableState(root))
        return std::nullopt;
    return root;
}

} // namespace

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

double FrModel::registered(double value)
{
    return double(std::llround(value * 1000)) / 1000;
}

QString FrModel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mirel");
}

FrModel::FrModel(const QString &folder)
    : m_folder(folder)
    , m_systemClock([] { return QDateTime::currentDateTime(); })
    , m_register(makeRegister())
    , m_tape(registerStatePath(), device::PaperTape::Roll::Driver)
{
    load();
}

std::unique_ptr<device::CashRegister> FrModel::makeRegister()
{
    auto made = std::make_unique<device::CashRegister>(registerStatePath(), m_folder + QStringLiteral("/journal.txt"),
                                                       [this] {
                                                           // The registrar's clock counts whole seconds.
                                                           const QDateTime system = m_systemClock();
                                                           return system.addMSecs(-system.time().msec());
                                                       });
    device::CashRegister::Rules rules;
    rules.factoryInspectorPassword = QStringLiteral("0");
    rules.reRegistrationLimit = RegistrationCapacity - 1;
    rules.shiftsBeforeFiscalization = true;
    rules.zeroPriceSales = true;
    made->setRules(rules);
    return made;
}

QString FrModel::statePath() const
{
    return m_folder + QStringLiteral("/state.json");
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

int FrModel::applySettings(const DeviceSettings &settings)
{
    m_settings = settings;
    // The port is reopened with the new settings.
    m_connected = m_settings.enabled;
    return save() ? code::Ok : code::StateNotSaved;
}

QString FrModel::tapeText() const
{
    return m_tape.contents();
}

void FrModel::clearTape()
{
    m_tape.clear();
}

int FrModel::connect()
{
    m_connected = m_settings.enabled;
    return m_connected ? code::Ok : code::NoConnection;
}

void FrModel::disconnect()
{
    m_connected = false;
}

int FrModel::checkDevice() const
{
    return m_connected && m_settings.enabled ? code::Ok : code::NoConnection;
}

int FrModel::checkSwitchedOn() const
{
    return m_settings.enabled ? code::Ok : code::NoConnection;
}

int FrModel::beep()
{
    if (const int result = checkDevice())
        return result;
    return registerResult(m_register->beep());
}

int FrModel::deviceMetrics()
{
    return checkDevice();
}

// The registrar's answer to what the register refused.
int FrModel::registerResult(const device::Outcome &outcome) const
{
    switch (outcome.code) {
    case device::code::Ok: return code::Ok;
    case device::code::WrongPassword: return code::WrongPassword;
    case device::code::ShiftTooLong: return code::ShiftOver24Hours;
    case device::code::NotEnoughPayment: return code::PaymentTooSmall;
    case device::code::SerialNumberMissing: return code::SerialNumberMissing;
    case device::code::SerialNumberSet: return code::SerialNumberAlreadySet;
    case device::code::DateBeforeLastRecord: return code::DateBeforeLastRecord;
    case device::code::FiscalMemoryFull: return code::RegistrationLimit;
    case device::code::StateNotSaved:
    case device::code::StateFileDamaged: return code::StateNotSaved;
    case device::code::WrongMode:
    case device::code::CheckOpen:
    case device::code::CheckNotOpen:
    case device::code::ShiftOpen:
    case device::code::WrongCheckKind: return code::WrongMode;
    default: return code::BadParameter;
    }
}

std::optional<int> FrModel::operatorOf(qint32 password) const
{
    // The register keeps a password per operator: cashiers, the administrator
    // and the system administrator.
    const QString typed = QString::number(password);
    for (int number = 1; number <= SystemAdministratorNumber; ++number) {
        const int purpose = number <= device::kCashierCount ? device::caption::FirstCashierPassword + number - 1
            : number == AdministratorNumber                 ? device::caption::AdministratorPassword
                                                            : device::caption::SystemAdministratorPassword;
        QString text;
        if (m_register->caption(purpose, text).ok() && text == typed)
            return number;
    }
    return std::nullopt;
}

qint32 FrModel::systemAdministratorPassword() const
{
    QString text;
    m_register->caption(device::caption::SystemAdministratorPassword, text);
    return text.toInt();
}

// Puts the register into the mode a command needs, with the password the
// command came with. The password has been checked already; a register in
// that mode (as with a check open) stays in it.
int FrModel::enterMode(int registerMode, qint32 password)
{
    if (m_register->mode() == registerMode)
        return code::Ok;
    return registerResult(m_register->setMode(registerMode, QString::number(password)));
}

int FrModel::checkOperator(qint32 password, bool administratorOnly) const
{
    if (const int result = checkDevice())
        return result;
    const std::optional<int> number = operatorOf(password);
    if (!number)
        return code::WrongPassword;
    if (administratorOnly && *number != AdministratorNumber && *number != SystemAdministratorNumber)
        return code::AdministratorOnly;
    return code::Ok;
}

int FrModel::checkInspector(qint32 password)
{
    if (const int result = checkDevice())
        return result;
    if (QString::number(password) != m_register->inspectorPassword()) {
        if (!m_blocked) {
            m_blocked = true;
            save();
        }
        return code::WrongInspectorPassword;
    }
    if (m_blocked) {
        m_blocked = false;
        if (!save())
            return code::StateNotSaved;
    }
    return code::Ok;
}

int FrModel::checkPrinting() const
{
    return m_pendingPrint.isEmpty() ? code::Ok : code::WaitingContinuePrint;
}

// Commands of the cashier and the administrator: refused while blocked by a
// wrong inspector password and while a new date waits for confirmation.
int FrModel::checkWorkingMode() const
{
    if (m_blocked)
        return code::BlockedByInspectorPassword;
    if (m_pendingDate)
        return code::WrongMode;
    return checkPrinting();
}

int FrModel::mode() const
{
    if (m_pendingDate)
        return 6;
    if (m_blocked)
        return 5;
    if (m_register->checkState() != device::CheckKind::None)
        return 8;
    if (m_register->sessionOpen())
        return m_register->sessionOpenedAt().secsTo(now()) > ShiftLimitSeconds ? 3 : 2;
    return 4;
}

int FrModel::advancedMode() const
{
    return m_pendingPrint.isEmpty() ? 0 : 3;
}

int FrModel::registrationNumber() const
{
    int count = 0;
    for (const device::FiscalRecord &record : m_register->fiscalMemory())
        count += record.kind != device::FiscalRecord::Shift ? 1 : 0;
    return count;
}

const device::FiscalRecord *FrModel::lastRegistration() const
{
    const std::vector<device::FiscalRecord> &memory = m_register->fiscalMemory();
    for (auto it = memory.rbegin(); it != memory.rend(); ++it) {
        if (it->kind != device::FiscalRecord::Shift)
            return &*it;
    }
    return nullptr;
}

QList<FrModel::Shift> FrModel::shifts() const
{
    QList<Shift> list;
    for (const device::FiscalRecord &record : m_register->fiscalMemory()) {
        if (record.kind == device::FiscalRecord::Shift)
            list.append({record.session, record.date, std::llround(record.total * 100)});
    }
    return list;
}

int FrModel::status(qint32 password, EcrStatus &out)
{
    if (const int result = checkOperator(password, false))
        return result;
    const device::FiscalRecord *registration = lastRegistration();
    out.operatorNumber = *operatorOf(password);
    out.mode = mode();
    out.advancedMode = advancedMode();
    out.registrationNumber = registrationNumber();
    out.freeRegistration = RegistrationCapacity - registrationNumber();
    out.serialNumber = serialNumber();
    out.inn = registration ? registration->inn : QString();
    out.sessionNumber = sessionNumber();
    out.freeRecordInFM = FiscalMemoryCapacity - int(shifts().size());
    out.dateTime = now();
    return code::Ok;
}

int FrModel::setSerialNumber(qint32 password, const QString &serialNumber)
{
    if (const int result = checkInspector(password))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (!this->serialNumber().isEmpty())
        return code::SerialNumberAlreadySet;
    if (!platform::isDigits(serialNumber, 1, 8))
        return code::BadParameter;
    if (const int result = enterMode(5, password))
        return result;
    if (const int result = registerResult(m_register->setSerialNumber(serialNumber)))
        return result;
    return finish(print(documentHeader(QStringLiteral("ВВОД ЗАВОДСКОГО НОМЕРА"))
                            << QStringLiteral("ЗАВ. НОМЕР %1").arg(serialNumber),
                        Document::Other));
}

int FrModel::fiscalize(qint32 password, qint32 newPassword, const QString &rnm, const QString &inn)
{
    if (const int result = checkInspector(password))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (serialNumber().isEmpty())
        return code::SerialNumberMissing;
    if (registrationNumber() >= RegistrationCapacity)
        return code::RegistrationLimit;
    if (!platform::isDigits(rnm, 1, 10) || !platform::isDigits(inn, 1, 12) || newPassword < 0 || newPassword > 99999999)
        return code::BadParameter;
    const int sessionBefore = sessionNumber();
    if (const int result = enterMode(5, password))
        return result;
    if (const int result = registerResult(m_register->fiscalize(rnm, inn, QString::number(newPassword))))
        return result;
    const int number = registrationNumber();
    const QString title
        = number == 1 ? QStringLiteral("ФИСКАЛИЗАЦИЯ") : QStringLiteral("ПЕРЕРЕГИСТРАЦИЯ %1").arg(number - 1);
    return finish(print(documentHeader(title)
                            << QStringLiteral("РНМ %1").arg(rnm) << QStringLiteral("ИНН %1").arg(inn)
                            << QStringLiteral("ПОСЛЕДНЯЯ СМЕНА %1").arg(padded(sessionBefore, 4))
                            << QStringLiteral("ОСТАЛОСЬ ПЕРЕРЕГИСТРАЦИЙ %1").arg(RegistrationCapacity - number),
                        Document::Other));
}

FmRange FrModel::rangeOf(const QList<Shift> &shifts)
{
    FmRange range;
    range.firstSession = shifts.constFirst().number;
    range.lastSession = shifts.constLast().number;
    range.firstDate = shifts.constFirst().date;
    range.lastDate = shifts.constLast().date;
    return range;
}

int FrModel::rangeOfShifts(qint32 password, FmRange &out)
{
    if (const int result = checkInspector(password))
        return result;
    if (serialNumber().isEmpty())
        return code::SerialNumberMissing;
    if (m_settings.rangeQueryAnswersSerialNumberSet)
        return code::SerialNumberAlreadySet;
    const QList<Shift> all = shifts();
    if (all.isEmpty())
        return code::NoShifts;
    out = rangeOf(all);
    return code::Ok;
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

QStringList FrModel::fiscalReport(bool full, const QString &title, const QList<Shift> &shifts) const
{
    QStringList lines = documentHeader(title);
    lines << (full ? QStringLiteral("ПОЛНЫЙ") : QStringLiteral("СОКРАЩЕННЫЙ"));
    lines << QStringLiteral("ЗАВ. НОМЕР %1").arg(serialNumber());
    if (const device::FiscalRecord *registration = lastRegistration())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn);
    const FmRange range = rangeOf(shifts);
    lines << QStringLiteral("СМЕНЫ С %1 ПО %2").arg(padded(range.firstSession, 4), padded(range.lastSession, 4));
    lines << QStringLiteral("ДАТЫ С %1 ПО %2").arg(tapeDate(range.firstDate), tapeDate(range.lastDate));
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
    if (const int result = checkInspector(password))
        return result;
    if (const int result = checkPrinting())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (!first.isValid() || !last.isValid() || first > last)
        return code::BadParameter;
    QList<Shift> inside;
    for (const Shift &shift : shifts()) {
        if (shift.date >= first && shift.date <= last)
            inside.append(shift);
    }
    if (inside.isEmpty())
        return code::NoDataInRange;
    out = rangeOf(inside);
    return finish(print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ"), inside),
                        full ? Document::FullReport : Document::Other));
}

int FrModel::reportBySessions(qint32 password, bool full, int first, int last, FmRange &out)
{
    if (const int result = checkInspector(password))
        return result;
    if (const int result = checkPrinting())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (first < 1 || first > last)
        return code::BadParameter;
    const QList<Shift> inside = shiftsBetween(first, last);
    if (inside.isEmpty())
        return code::NoDataInRange;
    out = rangeOf(inside);
    return finish(print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ"), inside),
                        full ? Document::FullReport : Document::Other));
}

int FrModel::interruptFullReport(qint32 password)
{
    if (const int result = checkInspector(password))
        return result;
    if (m_pendingPrint.isEmpty() || !m_pendingIsFullReport)
        return code::Ok;
    m_pendingPrint.clear();
    m_pendingIsFullReport = false;
    appendToTape({QStringLiteral("ПЕЧАТЬ ОТЧЕТА ПРЕРВАНА")});
    return finish(code::Ok);
}

int FrModel::continuePrint(qint32 password)
{
    if (const int result = checkOperator(password, false))
        return result;
    return printRest();
}

int FrModel::panelContinuePrint()
{
    // The keys act on what other programs stored, and they wait meanwhile.
    const auto released = held();
    if (const int result = checkSwitchedOn())
        return result;
    return printRest();
}

int FrModel::printRest()
{
    if (m_pendingPrint.isEmpty())
        return code::Ok;
    const QStringList rest = m_pendingPrint;
    m_pendingPrint.clear();
    m_pendingIsFullReport = false;
    appendToTape(QStringList{QStringLiteral("ПРОДОЛЖЕНИЕ ПЕЧАТИ")} + rest);
    return finish(code::Ok);
}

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
    if (const int result = checkOperator(password, true))
        return result;
    return requestDate(date);
}

int FrModel::panelEnterDate(const QDate &date)
{
    const auto released = held();
    if (const int result = checkSwitchedOn())
        return result;
    return requestDate(date);
}

int FrModel::requestDate(const QDate &date)
{
    if (m_blocked)
        return code::BlockedByInspectorPassword;
    if (mode() != 4 && mode() != 6)
        return code::WrongMode;
    if (!date.isValid())
        return code::BadParameter;
    const QDate last = lastRecordDate();
    if (last.isValid() && date < last)
        return code::DateBeforeLastRecord;
    m_pendingDate = date;
    return finish(code::Ok);
}

int FrModel::confirmDate(qint32 password, const QDate &date)
{
    if (const int result = checkOperator(password, true))
        return result;
    if (!m_pendingDate)
        return code::WrongMode;
    if (date != *m_pendingDate)
        return code::BadParameter;
    if (const int result = enterMode(4, password))
        return result;
    if (const int result = registerResult(m_register->setDate(date.day(), date.month(), date.year())))
        return result;
    m_pendingDate.reset();
    return finish(code::Ok);
}

int FrModel::setTime(qint32 password, const QTime &time)
{
    if (const int result = checkOperator(password, true))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (!time.isValid())
        return code::BadParameter;
    if (const int result = enterMode(4, password))
        return result;
    return finish(registerResult(m_register->setTime(time.hour(), time.minute(), time.second())));
}

int FrModel::sale(qint32 password, const SaleItem &item)
{
    if (const int result = checkOperator(password, false))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() == 3)
        return code::ShiftOver24Hours;
    const std::optional<qint64> quantity = toThousandths(item.quantity, 99999.999);
    const std::optional<qint64> price = toKopecks(item.price, 99999999.99);
    bool taxesValid = true;
    for (int tax : item.taxes)
        taxesValid = taxesValid && tax >= 0 && tax <= 4;
    if (!quantity || *quantity <= 0 || !price || item.department < 1 || item.department > 16 || !taxesValid)
        return code::BadParameter;
    const double usedQuantity = registered(item.quantity);
    const double usedPrice = registered(item.price);
    const qint64 checkBefore = std::llround(m_register->checkTotal() * 100);
    if (checkBefore + std::llround(usedQuantity * usedPrice * 100) > 9999999999LL)
        return code::BadParameter;

    const bool opening = m_register->checkState() == device::CheckKind::None;
    if (const int result = enterMode(1, password))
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
    lines << QStringLiteral("%1 X %2").arg(c.toString(usedQuantity, 'f', 3), priceText(std::llround(usedPrice * 1000)));
    lines << QStringLiteral("ОТДЕЛ %1  =%2").arg(padded(item.department, 2), money(amount));
    return finish(print(lines));
}

int FrModel::closeCheck(qint32 password, const Payment &payment)
{
    if (const int result = checkOperator(password, false))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (m_register->checkState() == device::CheckKind::None)
        return code::WrongMode;
    qint64 paid = 0;
    for (double sum : payment.sums) {
        const std::optional<qint64> kopecks = toKopecks(sum, 99999999.99);
        if (!kopecks)
            return code::BadParameter;
        paid += *kopecks;
    }
    if (payment.discountPercent < 0 || payment.discountPercent > 99)
        return code::BadParameter;
    const qint64 checkTotal = std::llround(m_register->checkTotal() * 100);
    const qint64 discount = checkTotal * payment.discountPercent / 100;
    const qint64 total = checkTotal - discount;
    if (paid < total)
        return code::PaymentTooSmall;

    if (const int result = enterMode(1, password))
        return result;
    // The registrar rounds a discount in percent down to the kopeck.
    if (discount > 0) {
        if (const int result = registerResult(
                m_register->adjust(device::CashRegister::Adjustment::Discount, false, double(discount) / 100, true)))
            return result;
    }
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
    lines << QStringLiteral("СДАЧА =%1").arg(money(paid - total));
    if (!payment.text.isEmpty())
        lines << payment.text;
    if (const device::FiscalRecord *registration = lastRegistration()) {
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn);
        lines << QStringLiteral("ФП  ЗАВ. НОМЕР %1").arg(serialNumber());
    }
    return finish(print(lines));
}

int FrModel::dailyReportWithCleaning(qint32 password)
{
    if (const int result = checkOperator(password, true))
        return result;
    return closeShift(password);
}

int FrModel::panelCloseShift()
{
    const auto released = held();
    if (const int result = checkSwitchedOn())
        return result;
    return closeShift(systemAdministratorPassword());
}

int FrModel::closeShift(qint32 password)
{
    if (const int result = checkWorkingMode())
        return result;
    if (m_register->checkState() != device::CheckKind::None)
        return code::WrongMode;
    if (shifts().size() >= FiscalMemoryCapacity)
        return code::FiscalMemoryFull;
    // A closed shift gets a report of an empty shift, as the register does.
    if (const int result = enterMode(3, password))
        return result;
    if (const int result = registerResult(m_register->report(1, {})))
        return result;
    const Shift shift = shifts().constLast();
    QStringList lines = documentHeader(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ"));
    lines << QStringLiteral("СМЕНА %1").arg(padded(shift.number, 4));
    lines << QStringLiteral("ПРОДАЖИ =%1").arg(money(shift.total));
    if (const device::FiscalRecord *registration = lastRegistration())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(registration->machineNumber, registration->inn)
              << QStringLiteral("ФП");
    return finish(print(lines, Document::DailyReport));
}

int FrModel::panelCancelCheck()
{
    const auto released = held();
    if (const int result = checkSwitchedOn())
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (m_register->checkState() == device::CheckKind::None)
        return code::WrongMode;
    if (const int result = registerResult(m_register->cancelCheck()))
        return result;
    return finish(print(documentHeader(QStringLiteral("ЧЕК АННУЛИРОВАН"))));
}

int FrModel::panelFactoryReset(QString *keptIn)
{
    if (const int result = checkSwitchedOn())
        return result;
    // Closing the register's database first puts everything it holds into
    // the one file that is kept aside.
    m_register.reset();
    m_tape.closeFile();
    const QString kept = keepStateAside();
    m_register = makeRegister();
    m_register->load();
    if (kept.isEmpty())
        return code::StateNotSaved;
    *keptIn = kept;
    m_blocked = false;
    m_pendingDate.reset();
    m_pendingPrint.clear();
    m_pendingIsFullReport = false;
    appendToTape(documentHeader(QStringLiteral("ВОЗВРАТ К ЗАВОДСКОМУ СОСТОЯНИЮ")));
    return finish(code::Ok);
}

QStringList FrModel::documentHeader(const QString &title) const
{
    const QDateTime at = now();
    return {QStringLiteral("--------------------------------"),
            QStringLiteral("%1  %2").arg(tapeDate(at.date()), at.time().toString(QStringLiteral("HH:mm:ss"))), title};
}

int FrModel::print(const QStringList &lines, Document document)
{
    const bool breaks = m_settings.paperBreakOnNextDocument
        || (document == Document::DailyReport && m_settings.paperBreakOnDailyReport);
    if (!breaks) {
        appendToTape(lines);
        return code::Ok;
    }
    // The tape breaks half way; the rest waits for the continue command.
    m_settings.paperBreakOnNextDocument = false;
    if (document == Document::DailyReport)
        m_settings.paperBreakOnDailyReport = false;
    const qsizetype printed = lines.size() / 2;
    appendToTape(lines.mid(0, printed));
    m_pendingPrint = lines.mid(printed);
    m_pendingIsFullReport = document == Document::FullReport;
    return code::PaperBreak;
}

void FrModel::appendToTape(const QStringList &lines)
{
    // The tape is written once the registrar is let go: until then the
    // register's transaction holds the database.
    if (m_holds > 0)
        m_heldTape.push_back(lines);
    else
        m_tape.print(lines);
}

int FrModel::finish(int resultCode)
{
    if (!save())
        return code::StateNotSaved;
    return resultCode;
}

void FrModel::load()
{
    const device::Outcome registerLoaded = m_register->load();
    if (!registerLoaded.ok())
        m_loadWarning = QStringLiteral("Файл состояния ФР поврежден. %1").arg(registerLoaded.text());
    importTapeFile();

    device::removeLeftoverSavingFiles(statePath());
    QFile file(statePath());
    if (!file.exists())
        return;
    QByteArray data;
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaxStateBytes)
        data = file.read(MaxStateBytes);
    file.close();
    const std::optional<QJsonObject> root = stateIn(data);
    if (!root) {
        const QString aside = device::setDamagedFileAside(statePath());
        // What the file held cannot be trusted, so the registrar stays blocked
        // until the inspector's password is entered. A file that could not be
        // moved stays as it is, and blocks again at the next start.
        m_blocked = true;
        if (!aside.isEmpty())
            save();
        // The register's own file tells what it kept.
        const QString kept = registerLoaded.ok() ? QStringLiteral("Заводской номер, фискализации, ИНН, смены и "
                                                                  "часы ФР сохранены. ")
                                                 : QString();
        const QString warning
            = QStringLiteral("Файл режимов и настроек ФР поврежден и отложен как \"%1\". %2Настройки связи "
                             "сброшены, ожидавшие подтверждения дата и продолжение печати "
                             "отменены. ФР заблокирован до ввода пароля налогового инспектора.")
                  .arg(QDir::toNativeSeparators(aside), kept);
        m_loadWarning = m_loadWarning.isEmpty() ? warning : m_loadWarning + QLatin1Char('\n') + warning;
        return;
    }
    applyOwnState(*root);
    m_ownStateBytes = data;
}

void FrModel::applyOwnState(const QJsonObject &root)
{
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    m_settings.enabled = settings.value(QStringLiteral("enabled")).toBool(true);
    m_settings.portNumber = settings.value(QStringLiteral("portNumber")).toInt(1);
    m_settings.logicalNumber = settings.value(QStringLiteral("logicalNumber")).toInt(1);
    m_settings.paperBreakOnNextDocument = settings.value(QStringLiteral("paperBreakOnNextDocument")).toBool();
    m_settings.paperBreakOnDailyReport = settings.value(QStringLiteral("paperBreakOnDailyReport")).toBool();
    m_settings.rangeQueryAnswersSerialNumberSet
        = settings.value(QStringLiteral("rangeQueryAnswersSerialNumberSet")).toBool();
    // A block flag that is not plainly false keeps the registrar blocked.
    const QJsonValue blocked = root.value(QStringLiteral("blocked"));
    m_blocked = !blocked.isBool() || blocked.toBool();
    const QDate pending = QDate::fromString(root.value(QStringLiteral("pendingDate")).toString(), Qt::ISODate);
    m_pendingDate = pending.isValid() ? std::optional<QDate>(pending) : std::nullopt;
    m_pendingPrint.clear();
    for (const QJsonValue &value : root.value(QStringLiteral("pendingPrint")).toArray())
        m_pendingPrint.append(value.toString());
    m_pendingIsFullReport = root.value(QStringLiteral("pendingIsFullReport")).toBool();
}

void FrModel::takeInOwnState()
{
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStateBytes)
        return;
    const QByteArray data = file.read(MaxStateBytes);
    if (data == m_ownStateBytes)
        return;
    // What cannot be used stays on disk for the next start to set aside.
    if (const std::optional<QJsonObject> root = stateIn(data)) {
        applyOwnState(*root);
        m_ownStateBytes = data;
    }
}

void FrModel::hold()
{
    m_register->hold();
    if (m_holds++ == 0)
        takeInOwnState();
}

void FrModel::release()
{
    m_register->release();
    if (--m_holds > 0)
        return;
    for (const QStringList &document : std::exchange(m_heldTape, {}))
        m_tape.print(document);
}

void FrModel::importTapeFile()
{
    // Earlier builds printed into a text file; it moves into the database
    // once and is kept beside it.
    QString error;
    m_tape.importText(m_folder + QStringLiteral("/tape.txt"), &error);
}

bool FrModel::save()
{
    QJsonObject settings{
        {QStringLiteral("enabled"), m_settings.enabled},
        {QStringLiteral("portNumber"), m_settings.portNumber},
        {QStringLiteral("logicalNumber"), m_settings.logicalNumber},
        {QStringLiteral("paperBreakOnNextDocument"), m_settings.paperBreakOnNextDocument},
        {QStringLiteral("paperBreakOnDailyReport"), m_settings.paperBreakOnDailyReport},
        {QStringLiteral("rangeQueryAnswersSerialNumberSet"), m_settings.rangeQueryAnswersSerialNumberSet}};
    QJsonObject root{{QStringLiteral("version"), StateVersion},
                     {QStringLiteral("settings"), settings},
                     {QStringLiteral("blocked"), m_blocked},
                     {QStringLiteral("pendingDate"), m_pendingDate ? m_pendingDate->toString(Qt::ISODate) : QString()},
                     {QStringLiteral("pendingPrint"), QJsonArray::fromStringList(m_pendingPrint)},
                     {QStringLiteral("pendingIsFullReport"), m_pendingIsFullReport}};
    QString error;
    const QByteArray data = QJsonDocument(root).toJson();
    if (!device::writeStateFile(statePath(), data, &error))
        return false;
    m_ownStateBytes = data;
    return true;
}

// The one place that knows which files make up the registrar's state.
QString FrModel::keepStateAside() const
{
    const QString stamp = m_folder + QStringLiteral("/reset-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString kept = stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stamp + QStringLiteral("-%1").arg(n);
    const QStringList files{registerStatePath(), statePath()};
    for (const QString &path : files) {
        QFile file(path);
        if (!file.exists())
            continue;
        QString error;
        if (!file.open(QIODevice::ReadOnly)
            || !device::writeStateFile(kept + QLatin1Char('/') + QFileInfo(path).fileName(), file.readAll(), &error))
            return {};
    }
    for (const QString &path : files) {
        if (QFile::exists(path) && !QFile::remove(path))
            return {};
    }
    return kept;
}

} // namespace frdriver
