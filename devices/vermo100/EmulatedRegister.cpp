#include "EmulatedRegister.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace vermo100 {

namespace {

const char *const leftCodes[10]
    = {"0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const evenCodes[10]
    = {"0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const rightCodes[10]
    = {"1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"};
// Parity of the left half, chosen by the first digit: L odd, G even.
const char *const parities[10]
    = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

int checkDigit(const QString &twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

QString amount(double value)
{
    return QLocale::c().toString(value, 'f', 2);
}

QString quantity(double value)
{
    return QLocale::c().toString(value, 'f', 3);
}

TapeEntry text(const QString &line)
{
    return {TapeEntry::Kind::Text, line, false};
}

// left and right on one line of the tape, the right part flush right.
TapeEntry columns(const QString &left, const QString &right)
{
    const int gap = qMax(1, EmulatedRegister::TapeWidth - int(left.size()) - int(right.size()));
    return text(left + QString(gap, QLatin1Char(' ')) + right);
}

TapeEntry centred(const QString &line)
{
    const int pad = qMax(0, (EmulatedRegister::TapeWidth - int(line.size())) / 2);
    return text(QString(pad, QLatin1Char(' ')) + line);
}

// The name of a sale in as many tape lines as the check allows.
QStringList nameLines(const QString &name, int lines)
{
    QStringList result;
    for (int i = 0; i < lines && i * CheckBase::LineLength < name.size(); ++i)
        result.append(name.mid(i * CheckBase::LineLength, CheckBase::LineLength));
    return result;
}

QJsonArray toJson(const std::array<double, EmulatedRegister::Sections> &values)
{
    QJsonArray array;
    for (double value : values)
        array.append(value);
    return array;
}

QJsonArray toJson(const std::array<int, EmulatedRegister::Sections> &values)
{
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

template <typename T>
void fromJson(const QJsonValue &value, std::array<T, EmulatedRegister::Sections> &values)
{
    const QJsonArray array = value.toArray();
    for (int i = 0; i < EmulatedRegister::Sections && i < array.size(); ++i)
        values[i] = T(array.at(i).toDouble());
}

QJsonArray toJson(const QList<TapeEntry> &entries)
{
    QJsonArray array;
    for (const TapeEntry &entry : entries) {
        if (entry.kind == TapeEntry::Kind::Text) {
            array.append(entry.text);
        } else {
            array.append(
                QJsonObject{{QStringLiteral("barcode"), entry.text}, {QStringLiteral("digits"), entry.withDigits}});
        }
    }
    return array;
}

QList<TapeEntry> tapeFromJson(const QJsonValue &value)
{
    QList<TapeEntry> entries;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject()) {
            const QJsonObject object = item.toObject();
            entries.append({TapeEntry::Kind::Barcode, object.value(QStringLiteral("barcode")).toString(),
                            object.value(QStringLiteral("digits")).toBool()});
        } else {
            entries.append(text(item.toString()));
        }
    }
    return entries;
}

} // namespace

QString ean13Digits(const QString &digits)
{
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    }
    if (digits.size() == 12)
        return digits + QString::number(checkDigit(digits));
    if (digits.size() == 13 && checkDigit(digits) == digits.at(12).digitValue())
        return digits;
    return {};
}

QString ean13Modules(const QString &digits)
{
    const char *parity = parities[digits.at(0).digitValue()];
    QString modules = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int digit = digits.at(i).digitValue();
        modules += QLatin1String(parity[i - 1] == 'L' ? leftCodes[digit] : evenCodes[digit]);
    }
    modules += QLatin1String("01010");
    for (int i = 7; i <= 12; ++i)
        modules += QLatin1String(rightCodes[digits.at(i).digitValue()]);
    modules += QLatin1String("101");
    return modules;
}

EmulatedRegister::EmulatedRegister(QObject *parent)
    : QObject(parent)
    , m_stateFile(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                  + QStringLiteral("/zelta/vermo100/register.json"))
{
    loadSettings();
    load();
}

void EmulatedRegister::loadSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zelta"), QStringLiteral("vermo100"));
    const QString portKey = QStringLiteral("Register/Port");
    const QString codeKey = QStringLiteral("Register/SupplierCode");
    if (!settings.contains(portKey))
        settings.setValue(portKey, 1);
    if (!settings.contains(codeKey))
        settings.setValue(codeKey, QStringLiteral("12345"));
    m_port = settings.value(portKey).toInt();
    m_supplierCode = settings.value(codeKey).toString();
}

void EmulatedRegister::load()
{
    QFile file(m_stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    if (state.isEmpty())
        return;
    m_factoryNumber = state.value(QStringLiteral("factoryNumber")).toInt(m_factoryNumber);
    m_firmwareVersion = state.value(QStringLiteral("firmwareVersion")).toInt(m_firmwareVersion);
    m_controlTapeNumber = state.value(QStringLiteral("controlTapeNumber")).toInt(m_controlTapeNumber);
    m_checkNumber = state.value(QStringLiteral("checkNumber")).toInt(m_checkNumber);
    m_broughtSum = state.value(QStringLiteral("broughtSum")).toDouble();
    m_cashSum = state.value(QStringLiteral("cashSum")).toDouble();
    m_grandTotal = state.value(QStringLiteral("grandTotal")).toDouble();
    m_removedCount = state.value(QStringLiteral("removedCount")).toInt();
    m_removedSum = state.value(QStringLiteral("removedSum")).toDouble();
    m_returnedSum = state.value(QStringLiteral("returnedSum")).toDouble();
    m_salesWithDiscounts = state.value(QStringLiteral("salesWithDiscounts")).toDouble();
    m_salesWithoutDiscounts = state.value(QStringLiteral("salesWithoutDiscounts")).toDouble();
    fromJson(state.value(QStringLiteral("sectionSales")), m_sectionSales);
    fromJson(state.value(QStringLiteral("sectionSaleCount")), m_sectionSaleCount);
    fromJson(state.value(QStringLiteral("sectionReturns")), m_sectionReturns);
    for (const QJsonValue &item : state.value(QStringLiteral("controlMemory")).toArray()) {
        const QJsonObject purchase = item.toObject();
        m_controlMemory.append(
            {purchase.value(QStringLiteral("section")).toInt(), purchase.value(QStringLiteral("paymentType")).toInt(),
             purchase.value(QStringLiteral("discount")).toInt(), purchase.value(QStringLiteral("sum")).toDouble()});
    }
    m_tape = tapeFromJson(state.value(QStringLiteral("tape")));
    m_lastCheck = tapeFromJson(state.value(QStringLiteral("lastCheck")));
    m_display = state.value(QStringLiteral("display")).toString();
    m_locked = state.value(QStringLiteral("locked")).toBool();
    m_discountMode = state.value(QStringLiteral("discountMode")).toBool(true);
}

void EmulatedRegister::save() const
{
    QJsonArray memory;
    for (const Purchase &purchase : m_controlMemory) {
        memory.append(QJsonObject{{QStringLiteral("section"), purchase.section},
                                  {QStringLiteral("paymentType"), purchase.paymentType},
                                  {QStringLiteral("discount"), purchase.discount},
                                  {QStringLiteral("sum"), purchase.sum}});
    }
    const QJsonObject state{
        {QStringLiteral("factoryNumber"), m_factoryNumber},
        {QStringLiteral("firmwareVersion"), m_firmwareVersion},
        {QStringLiteral("controlTapeNumber"), m_controlTapeNumber},
        {QStringLiteral("checkNumber"), m_checkNumber},
        {QStringLiteral("broughtSum"), m_broughtSum},
        {QStringLiteral("cashSum"), m_cashSum},
        {QStringLiteral("grandTotal"), m_grandTotal},
        {QStringLiteral("removedCount"), m_removedCount},
        {QStringLiteral("removedSum"), m_removedSum},
        {QStringLiteral("returnedSum"), m_returnedSum},
        {QStringLiteral("salesWithDiscounts"), m_salesWithDiscounts},
        {QStringLiteral("salesWithoutDiscounts"), m_salesWithoutDiscounts},
        {QStringLiteral("sectionSales"), toJson(m_sectionSales)},
        {QStringLiteral("sectionSaleCount"), toJson(m_sectionSaleCount)},
        {QStringLiteral("sectionReturns"), toJson(m_sectionReturns)},
        {QStringLiteral("controlMemory"), memory},
        {QStringLiteral("tape"), toJson(m_tape)},
        {QStringLiteral("lastCheck"), toJson(m_lastCheck)},
        {QStringLiteral("display"), m_display},
        {QStringLiteral("locked"), m_locked},
        {QStringLiteral("discountMode"), m_discountMode},
    };
    QDir().mkpath(QFileInfo(m_stateFile).absolutePath());
    QSaveFile file(m_stateFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(state).toJson());
    file.commit();
}

void EmulatedRegister::setLocked(bool locked)
{
    m_locked = locked;
    save();
}

void EmulatedRegister::setDiscountMode(bool on)
{
    if (m_discountMode == on)
        return;
    m_discountMode = on;
    save();
    emit discountModeChanged(on);
}

void EmulatedRegister::setDisplay(const QString &text)
{
    m_display = text;
    save();
    emit displayChanged(text);
}

void EmulatedRegister::print(const QList<TapeEntry> &entries)
{
    m_tape.append(entries);
    save();
    emit printed();
}

Outcome EmulatedRegister::checkPrintable(const CheckBase &check) const
{
    if (check.sales().isEmpty())
        return Outcome::failure(Error::EmptyBase);
    if (check.isReturn() && check.isCredit())
        return Outcome::failure(Error::CreditReturn);
    const double total = check.total(m_discountMode);
    if (!check.isReturn() && !check.isCredit() && check.cash() > 0 && check.cash() < total)
        return Outcome::failure(Error::CashTooSmall);
    if (check.isReturn() && total > m_cashSum)
        return Outcome::failure(Error::NotEnoughCash);
    return Outcome::success();
}

void EmulatedRegister::printCheck(const CheckBase &check)
{
    const int discount = check.effectiveDiscount(m_discountMode);
    const double subtotal = check.subtotal();
    const double total = check.total(m_discountMode);

    QList<TapeEntry> lines;
    for (const QString &line : check.titleLines())
        lines.append(centred(line));
    lines.append(columns(QStringLiteral("ККМ %1").arg(m_factoryNumber, 8, 10, QLatin1Char('0')),
                         QStringLiteral("ЧЕК %1").arg(m_checkNumber, 4, 10, QLatin1Char('0'))));
    lines.append(text(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy HH:mm"))));
    if (check.isReturn())
        lines.append(centred(QStringLiteral("ВОЗВРАТ")));
    for (const Sale &sale : check.sales()) {
        const double sum = roundMoney(sale.price * sale.quantity);
        for (const QString &line : nameLines(sale.name, check.linesInSale()))
            lines.append(text(line));
        lines.append(text(QStringLiteral("  %1 x %2").arg(amount(sale.price), quantity(sale.quantity))));
        lines.append(columns(QStringLiteral("ОТД%1").arg(sale.section), QLatin1Char('=') + amount(sum)));
        m_controlMemory.append({sale.section, check.isCredit() ? 1 : 0, discount, sum});
        if (check.isReturn()) {
            m_sectionReturns[sale.section - 1] += sum;
        } else {
            m_sectionSales[sale.section - 1] += sum;
            m_sectionSaleCount[sale.section - 1] += 1;
        }
    }
    if (discount != 0) {
        lines.append(columns(QStringLiteral("ПОДИТОГ"), QLatin1Char('=') + amount(subtotal)));
        if (discount > 0)
            lines.append(
                columns(QStringLiteral("СКИДКА %1%").arg(discount), QLatin1Char('-') + amount(subtotal - total)));
        else
            lines.append(
                columns(QStringLiteral("НАДБАВКА %1%").arg(-discount), QLatin1Char('+') + amount(total - subtotal)));
    }
    lines.append(columns(QStringLiteral("ИТОГ"), QLatin1Char('=') + amount(total)));
    if (check.isCredit()) {
        lines.append(columns(QStringLiteral("БЕЗНАЛИЧНЫМИ"), QLatin1Char('=') + amount(total)));
    } else {
        const double cash = check.cash() > 0 && !check.isReturn() ? check.cash() : total;
        lines.append(columns(QStringLiteral("НАЛИЧНЫМИ"), QLatin1Char('=') + amount(cash)));
        if (cash > total)
            lines.append(columns(QStringLiteral("СДАЧА"), QLatin1Char('=') + amount(roundMoney(cash - total))));
    }
    for (const QString &line : check.bottomLines())
        lines.append(centred(line));
    lines.append(text(QString(TapeWidth, QLatin1Char('-'))));

    if (check.isReturn()) {
        m_returnedSum = roundMoney(m_returnedSum + total);
        m_salesWithDiscounts = roundMoney(m_salesWithDiscounts - total);
        m_cashSum = roundMoney(m_cashSum - total);
    } else {
        m_grandTotal = roundMoney(m_grandTotal + total);
        m_salesWithDiscounts = roundMoney(m_salesWithDiscounts + total);
        m_salesWithoutDiscounts = roundMoney(m_salesWithoutDiscounts + subtotal);
        if (!check.isCredit())
            m_cashSum = roundMoney(m_cashSum + total);
    }
    ++m_checkNumber;
    m_lastCheck = lines;
    m_display = QStringLiteral("ИТОГ ") + amount(total);
    print(lines);
    emit displayChanged(m_display);
}

Outcome EmulatedRegister::repeatLastCheck()
{
    if (m_lastCheck.isEmpty())
        return Outcome::failure(Error::NoCheckToRepeat);
    QList<TapeEntry> copy{centred(QStringLiteral("*** КОПИЯ ЧЕКА ***"))};
    copy.append(m_lastCheck);
    print(copy);
    return Outcome::success();
}

Outcome EmulatedRegister::feed(int lines)
{
    if (lines < 1 || lines > MaxFeed)
        return Outcome::failure(Error::BadFeed, QString::number(lines));
    print(QList<TapeEntry>(lines, text(QString())));
    return Outcome::success();
}

Outcome EmulatedRegister::printBarcode(const QString &digits, bool withDigits)
{
    const QString full = ean13Digits(digits);
    if (full.isEmpty())
        return Outcome::failure(Error::BadBarcode);
    print({{TapeEntry::Kind::Barcode, full, withDigits}});
    return Outcome::success();
}

} // namespace vermo100
