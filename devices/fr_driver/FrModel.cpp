#include "FrModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

namespace frdriver {

namespace {

constexpr int StateVersion = 1;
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

bool isDigits(const QString &text, int maxLength)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return !text.isEmpty() && text.size() <= maxLength && digits.match(text).hasMatch();
}

std::optional<qint64> toKopecks(double value, double max)
{
    if (!std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    return std::llround(value * 100);
}

QString padded(int number, int width)
{
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

} // namespace

QString resultCodeDescription(int resultCode)
{
    switch (resultCode) {
    case code::NoConnection:
        return QStringLiteral("Нет связи");
    case code::Ok:
        return QStringLiteral("Ошибок нет");
    case code::NoShifts:
        return QStringLiteral("В фискальной памяти нет записей о сменах");
    case code::NoDataInRange:
        return QStringLiteral("В фискальной памяти нет данных за указанный период");
    case code::SerialNumberMissing:
        return QStringLiteral("Не введен заводской номер");
    case code::SerialNumberAlreadySet:
        return QStringLiteral("Заводской номер уже введен");
    case code::FiscalMemoryFull:
        return QStringLiteral("Фискальная память переполнена");
    case code::RegistrationLimit:
        return QStringLiteral("Исчерпан лимит перерегистраций");
    case code::DateBeforeLastRecord:
        return QStringLiteral("Дата меньше даты последней записи в фискальной памяти");
    case code::BadParameter:
        return QStringLiteral("Некорректный параметр в команде");
    case code::PaymentTooSmall:
        return QStringLiteral("Сумма оплаты меньше суммы чека");
    case code::ShiftOver24Hours:
        return QStringLiteral("Смена превысила 24 часа");
    case code::WrongInspectorPassword:
        return QStringLiteral("Неверный пароль налогового инспектора");
    case code::WrongPassword:
        return QStringLiteral("Неверный пароль оператора");
    case code::AdministratorOnly:
        return QStringLiteral("Команда доступна только администратору");
    case code::WaitingContinuePrint:
        return QStringLiteral("Ожидание команды продолжения печати");
    case code::PaperBreak:
        return QStringLiteral("Обрыв чековой ленты");
    case code::WrongMode:
        return QStringLiteral("Команда не поддерживается в данном режиме");
    case code::BlockedByInspectorPassword:
        return QStringLiteral("ФР заблокирован до ввода пароля налогового инспектора");
    case code::StateNotSaved:
        return QStringLiteral("Не удалось сохранить состояние ФР");
    default:
        break;
    }
    return QStringLiteral("Неизвестная ошибка");
}

QString modeDescription(int mode)
{
    switch (mode) {
    case 2:
        return QStringLiteral("Открытая смена, 24 часа не кончились");
    case 3:
        return QStringLiteral("Открытая смена, 24 часа кончились");
    case 4:
        return QStringLiteral("Закрытая смена");
    case 5:
        return QStringLiteral("Блокировка по неправильному паролю налогового инспектора");
    case 6:
        return QStringLiteral("Ожидание подтверждения ввода даты");
    case 8:
        return QStringLiteral("Открытый документ");
    default:
        break;
    }
    return QStringLiteral("Неизвестный режим");
}

QString advancedModeDescription(int advancedMode)
{
    switch (advancedMode) {
    case 0:
        return QStringLiteral("Бумага есть");
    case 3:
        return QStringLiteral("После активного отсутствия бумаги");
    default:
        break;
    }
    return QStringLiteral("Неизвестный подрежим");
}

QString FrModel::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mirel");
}

FrModel::FrModel(const QString &folder)
    : m_folder(folder)
    , m_systemClock([] { return QDateTime::currentDateTime(); })
{
    load();
}

QString FrModel::statePath() const
{
    return m_folder + QStringLiteral("/state.json");
}

QString FrModel::tapePath() const
{
    return m_folder + QStringLiteral("/tape.txt");
}

void FrModel::setSystemClock(std::function<QDateTime()> clock)
{
    m_systemClock = std::move(clock);
}

QDateTime FrModel::now() const
{
    return m_systemClock().addMSecs(m_clockOffset);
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
    QFile file(tapePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

void FrModel::clearTape()
{
    QFile::remove(tapePath());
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

int FrModel::beep()
{
    return checkDevice();
}

int FrModel::deviceMetrics()
{
    return checkDevice();
}

std::optional<int> FrModel::operatorOf(qint32 password) const
{
    // Factory passwords: operator n has password n.
    if (password >= 1 && password <= SystemAdministratorNumber)
        return int(password);
    return std::nullopt;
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
    if (password != m_inspectorPassword) {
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
    if (m_checkOpen)
        return 8;
    if (m_shiftOpen)
        return m_shiftOpenedAt.secsTo(now()) > ShiftLimitSeconds ? 3 : 2;
    return 4;
}

int FrModel::advancedMode() const
{
    return m_pendingPrint.isEmpty() ? 0 : 3;
}

int FrModel::status(qint32 password, EcrStatus &out)
{
    if (const int result = checkOperator(password, false))
        return result;
    out.operatorNumber = *operatorOf(password);
    out.mode = mode();
    out.advancedMode = advancedMode();
    out.registrationNumber = registrationNumber();
    out.freeRegistration = RegistrationCapacity - registrationNumber();
    out.serialNumber = m_serialNumber;
    out.inn = m_inn;
    out.sessionNumber = sessionNumber();
    out.freeRecordInFM = FiscalMemoryCapacity - int(m_shifts.size());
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
    if (!m_serialNumber.isEmpty())
        return code::SerialNumberAlreadySet;
    if (!isDigits(serialNumber, 8))
        return code::BadParameter;
    m_serialNumber = serialNumber;
    return finish(print(documentHeader(QStringLiteral("ВВОД ЗАВОДСКОГО НОМЕРА"))
                            << QStringLiteral("ЗАВ. НОМЕР %1").arg(m_serialNumber),
                        false));
}

int FrModel::fiscalize(qint32 password, qint32 newPassword, const QString &rnm, const QString &inn)
{
    if (const int result = checkInspector(password))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() != 4)
        return code::WrongMode;
    if (m_serialNumber.isEmpty())
        return code::SerialNumberMissing;
    if (registrationNumber() >= RegistrationCapacity)
        return code::RegistrationLimit;
    if (!isDigits(rnm, 10) || !isDigits(inn, 12) || newPassword < 0 || newPassword > 99999999)
        return code::BadParameter;
    Registration registration;
    registration.number = registrationNumber() + 1;
    registration.date = now().date();
    registration.rnm = rnm;
    registration.inn = inn;
    registration.sessionBefore = sessionNumber();
    m_registrations.append(registration);
    m_rnm = rnm;
    m_inn = inn;
    m_inspectorPassword = newPassword;
    const QString title = registration.number == 1 ? QStringLiteral("ФИСКАЛИЗАЦИЯ")
                                                   : QStringLiteral("ПЕРЕРЕГИСТРАЦИЯ %1").arg(registration.number - 1);
    return finish(print(documentHeader(title)
                            << QStringLiteral("РНМ %1").arg(rnm) << QStringLiteral("ИНН %1").arg(inn)
                            << QStringLiteral("ПОСЛЕДНЯЯ СМЕНА %1").arg(padded(registration.sessionBefore, 4))
                            << QStringLiteral("ОСТАЛОСЬ ПЕРЕРЕГИСТРАЦИЙ %1")
                                   .arg(RegistrationCapacity - registrationNumber()),
                        false));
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
    if (m_serialNumber.isEmpty())
        return code::SerialNumberMissing;
    if (m_shifts.isEmpty())
        return code::NoShifts;
    out = rangeOf(m_shifts);
    return code::Ok;
}

QList<FrModel::Shift> FrModel::shiftsBetween(int first, int last) const
{
    QList<Shift> shifts;
    for (const Shift &shift : m_shifts) {
        if (shift.number >= first && shift.number <= last)
            shifts.append(shift);
    }
    return shifts;
}

QStringList FrModel::fiscalReport(bool full, const QString &title, const QList<Shift> &shifts) const
{
    QStringList lines = documentHeader(title);
    lines << (full ? QStringLiteral("ПОЛНЫЙ") : QStringLiteral("СОКРАЩЕННЫЙ"));
    lines << QStringLiteral("ЗАВ. НОМЕР %1").arg(m_serialNumber);
    if (!m_registrations.isEmpty())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(m_rnm, m_inn);
    const FmRange range = rangeOf(shifts);
    lines << QStringLiteral("СМЕНЫ С %1 ПО %2").arg(padded(range.firstSession, 4), padded(range.lastSession, 4));
    lines << QStringLiteral("ДАТЫ С %1 ПО %2").arg(tapeDate(range.firstDate), tapeDate(range.lastDate));
    qint64 total = 0;
    for (const Shift &shift : shifts) {
        if (full)
            lines << QStringLiteral("СМЕНА %1  %2  %3").arg(padded(shift.number, 4), tapeDate(shift.date),
                                                             money(shift.total));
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
    QList<Shift> shifts;
    for (const Shift &shift : m_shifts) {
        if (shift.date >= first && shift.date <= last)
            shifts.append(shift);
    }
    if (shifts.isEmpty())
        return code::NoDataInRange;
    out = rangeOf(shifts);
    return finish(print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО ДАТАМ"), shifts), full));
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
    const QList<Shift> shifts = shiftsBetween(first, last);
    if (shifts.isEmpty())
        return code::NoDataInRange;
    out = rangeOf(shifts);
    return finish(print(fiscalReport(full, QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЕТ ПО СМЕНАМ"), shifts), full));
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
    QDate last;
    if (!m_shifts.isEmpty())
        last = m_shifts.constLast().date;
    if (!m_registrations.isEmpty() && (!last.isValid() || m_registrations.constLast().date > last))
        last = m_registrations.constLast().date;
    return last;
}

int FrModel::setDate(qint32 password, const QDate &date)
{
    if (const int result = checkOperator(password, true))
        return result;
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
    m_clockOffset += now().date().daysTo(date) * 24 * 60 * 60 * 1000;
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
    const QDateTime system = m_systemClock();
    m_clockOffset = system.msecsTo(QDateTime(now().date(), time));
    return finish(code::Ok);
}

int FrModel::sale(qint32 password, const SaleItem &item)
{
    if (const int result = checkOperator(password, false))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (mode() == 3)
        return code::ShiftOver24Hours;
    const std::optional<qint64> quantity = toKopecks(item.quantity, 99999.999);
    const std::optional<qint64> price = toKopecks(item.price, 99999999.99);
    bool taxesValid = true;
    for (int tax : item.taxes)
        taxesValid = taxesValid && tax >= 0 && tax <= 4;
    if (!quantity || *quantity <= 0 || !price || item.department < 1 || item.department > 16 || !taxesValid)
        return code::BadParameter;
    const qint64 amount = std::llround(item.quantity * item.price * 100);
    if (m_checkTotal + amount > 9999999999LL)
        return code::BadParameter;

    QStringList lines;
    if (!m_checkOpen) {
        if (!m_shiftOpen) {
            m_shiftOpen = true;
            m_shiftOpenedAt = now();
            m_shiftTotal = 0;
        }
        m_checkOpen = true;
        m_checkTotal = 0;
        ++m_documentNumber;
        lines << documentHeader(QStringLiteral("КАССОВЫЙ ЧЕК"));
    }
    if (!item.text.isEmpty())
        lines << item.text;
    const QLocale c = QLocale::c();
    lines << QStringLiteral("%1 X %2").arg(c.toString(item.quantity, 'f', 3), money(*price));
    lines << QStringLiteral("ОТДЕЛ %1  =%2").arg(padded(item.department, 2), money(amount));
    m_checkTotal += amount;
    return finish(print(lines, false));
}

int FrModel::closeCheck(qint32 password, const Payment &payment)
{
    if (const int result = checkOperator(password, false))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (!m_checkOpen)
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
    const qint64 discount = m_checkTotal * payment.discountPercent / 100;
    const qint64 total = m_checkTotal - discount;
    if (paid < total)
        return code::PaymentTooSmall;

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
    if (!m_registrations.isEmpty()) {
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(m_rnm, m_inn);
        lines << QStringLiteral("ФП  ЗАВ. НОМЕР %1").arg(m_serialNumber);
    }
    m_checkOpen = false;
    m_shiftTotal += total;
    m_checkTotal = 0;
    return finish(print(lines, false));
}

int FrModel::dailyReportWithCleaning(qint32 password)
{
    if (const int result = checkOperator(password, true))
        return result;
    if (const int result = checkWorkingMode())
        return result;
    if (m_checkOpen)
        return code::WrongMode;
    if (m_shifts.size() >= FiscalMemoryCapacity)
        return code::FiscalMemoryFull;
    // A closed shift gets a report of an empty shift, as the register does.
    Shift shift;
    shift.number = sessionNumber() + 1;
    shift.date = now().date();
    shift.total = m_shiftOpen ? m_shiftTotal : 0;
    m_shifts.append(shift);
    m_shiftOpen = false;
    m_shiftTotal = 0;
    ++m_documentNumber;
    QStringList lines = documentHeader(QStringLiteral("СУТОЧНЫЙ ОТЧЕТ С ГАШЕНИЕМ"));
    lines << QStringLiteral("СМЕНА %1").arg(padded(shift.number, 4));
    lines << QStringLiteral("ПРОДАЖИ =%1").arg(money(shift.total));
    if (!m_registrations.isEmpty())
        lines << QStringLiteral("РНМ %1  ИНН %2").arg(m_rnm, m_inn) << QStringLiteral("ФП");
    return finish(print(lines, false));
}

QStringList FrModel::documentHeader(const QString &title) const
{
    const QDateTime at = now();
    return {QStringLiteral("--------------------------------"),
            QStringLiteral("%1  %2").arg(tapeDate(at.date()), at.time().toString(QStringLiteral("HH:mm:ss"))),
            title};
}

int FrModel::print(const QStringList &lines, bool fullReport)
{
    if (!m_settings.paperBreakOnNextDocument) {
        appendToTape(lines);
        return code::Ok;
    }
    // The tape breaks half way; the rest waits for the continue command.
    m_settings.paperBreakOnNextDocument = false;
    const qsizetype printed = lines.size() / 2;
    appendToTape(lines.mid(0, printed));
    m_pendingPrint = lines.mid(printed);
    m_pendingIsFullReport = fullReport;
    return code::PaperBreak;
}

void FrModel::appendToTape(const QStringList &lines)
{
    QDir().mkpath(m_folder);
    QFile file(tapePath());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
}

int FrModel::finish(int resultCode)
{
    if (!save())
        return code::StateNotSaved;
    return resultCode;
}

void FrModel::load()
{
    QFile file(statePath());
    if (!file.exists())
        return;
    QJsonParseError error;
    QJsonDocument document;
    if (file.open(QIODevice::ReadOnly))
        document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("version")).toInt() != StateVersion) {
        const QString aside = statePath() + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::rename(statePath(), aside);
        m_loadWarning = QStringLiteral("Файл состояния ФР поврежден и отложен как \"%1\". "
                                       "ФР начинает работу с заводскими установками.")
                            .arg(QDir::toNativeSeparators(aside));
        return;
    }
    const QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    m_settings.enabled = settings.value(QStringLiteral("enabled")).toBool(true);
    m_settings.portNumber = settings.value(QStringLiteral("portNumber")).toInt(1);
    m_settings.logicalNumber = settings.value(QStringLiteral("logicalNumber")).toInt(1);
    m_settings.paperBreakOnNextDocument = settings.value(QStringLiteral("paperBreakOnNextDocument")).toBool();
    m_inspectorPassword = root.value(QStringLiteral("inspectorPassword")).toInt();
    m_serialNumber = root.value(QStringLiteral("serialNumber")).toString();
    m_rnm = root.value(QStringLiteral("rnm")).toString();
    m_inn = root.value(QStringLiteral("inn")).toString();
    for (const QJsonValue &value : root.value(QStringLiteral("registrations")).toArray()) {
        const QJsonObject object = value.toObject();
        m_registrations.append({object.value(QStringLiteral("number")).toInt(),
                                QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate),
                                object.value(QStringLiteral("rnm")).toString(),
                                object.value(QStringLiteral("inn")).toString(),
                                object.value(QStringLiteral("sessionBefore")).toInt()});
    }
    for (const QJsonValue &value : root.value(QStringLiteral("shifts")).toArray()) {
        const QJsonObject object = value.toObject();
        m_shifts.append({object.value(QStringLiteral("number")).toInt(),
                         QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate),
                         qint64(object.value(QStringLiteral("total")).toDouble())});
    }
    m_blocked = root.value(QStringLiteral("blocked")).toBool();
    const QDate pending = QDate::fromString(root.value(QStringLiteral("pendingDate")).toString(), Qt::ISODate);
    if (pending.isValid())
        m_pendingDate = pending;
    m_clockOffset = qint64(root.value(QStringLiteral("clockOffsetMs")).toDouble());
    m_shiftOpen = root.value(QStringLiteral("shiftOpen")).toBool();
    m_shiftOpenedAt = QDateTime::fromString(root.value(QStringLiteral("shiftOpenedAt")).toString(), Qt::ISODate);
    m_shiftTotal = qint64(root.value(QStringLiteral("shiftTotal")).toDouble());
    m_documentNumber = root.value(QStringLiteral("documentNumber")).toInt();
    m_checkOpen = root.value(QStringLiteral("checkOpen")).toBool();
    m_checkTotal = qint64(root.value(QStringLiteral("checkTotal")).toDouble());
    for (const QJsonValue &value : root.value(QStringLiteral("pendingPrint")).toArray())
        m_pendingPrint.append(value.toString());
    m_pendingIsFullReport = root.value(QStringLiteral("pendingIsFullReport")).toBool();
}

bool FrModel::save()
{
    QJsonObject settings{{QStringLiteral("enabled"), m_settings.enabled},
                         {QStringLiteral("portNumber"), m_settings.portNumber},
                         {QStringLiteral("logicalNumber"), m_settings.logicalNumber},
                         {QStringLiteral("paperBreakOnNextDocument"), m_settings.paperBreakOnNextDocument}};
    QJsonArray registrations;
    for (const Registration &r : std::as_const(m_registrations))
        registrations.append(QJsonObject{{QStringLiteral("number"), r.number},
                                         {QStringLiteral("date"), r.date.toString(Qt::ISODate)},
                                         {QStringLiteral("rnm"), r.rnm},
                                         {QStringLiteral("inn"), r.inn},
                                         {QStringLiteral("sessionBefore"), r.sessionBefore}});
    QJsonArray shifts;
    for (const Shift &s : std::as_const(m_shifts))
        shifts.append(QJsonObject{{QStringLiteral("number"), s.number},
                                  {QStringLiteral("date"), s.date.toString(Qt::ISODate)},
                                  {QStringLiteral("total"), double(s.total)}});
    QJsonObject root{{QStringLiteral("version"), StateVersion},
                     {QStringLiteral("settings"), settings},
                     {QStringLiteral("inspectorPassword"), m_inspectorPassword},
                     {QStringLiteral("serialNumber"), m_serialNumber},
                     {QStringLiteral("rnm"), m_rnm},
                     {QStringLiteral("inn"), m_inn},
                     {QStringLiteral("registrations"), registrations},
                     {QStringLiteral("shifts"), shifts},
                     {QStringLiteral("blocked"), m_blocked},
                     {QStringLiteral("pendingDate"), m_pendingDate ? m_pendingDate->toString(Qt::ISODate) : QString()},
                     {QStringLiteral("clockOffsetMs"), double(m_clockOffset)},
                     {QStringLiteral("shiftOpen"), m_shiftOpen},
                     {QStringLiteral("shiftOpenedAt"), m_shiftOpenedAt.toString(Qt::ISODate)},
                     {QStringLiteral("shiftTotal"), double(m_shiftTotal)},
                     {QStringLiteral("documentNumber"), m_documentNumber},
                     {QStringLiteral("checkOpen"), m_checkOpen},
                     {QStringLiteral("checkTotal"), double(m_checkTotal)},
                     {QStringLiteral("pendingPrint"), QJsonArray::fromStringList(m_pendingPrint)},
                     {QStringLiteral("pendingIsFullReport"), m_pendingIsFullReport}};
    if (!QDir().mkpath(m_folder))
        return false;
    QSaveFile file(statePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson());
    return file.commit();
}

} // namespace frdriver
