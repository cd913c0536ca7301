#include "DocumentLayout.h"

#include "Barcode.h"

namespace device {

namespace {

QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Three decimals even for whole quantities: 2 prints as 2.000.
QString quantityText(double quantity)
{
    return QString::number(quantity, 'f', 3);
}

} // namespace

DocumentLayout::DocumentLayout(const RegisterState &state, const QString &registerName)
    : m_state(state)
    , m_registerName(registerName)
{
}

QString DocumentLayout::testModeMark()
{
    return QStringLiteral("*** ТЕСТОВЫЙ РЕЖИМ ***");
}

// The number of decimals follows the register's point position: 12.34 prints as 12.34 at position
// 2 and as 12 at position 0.
QString DocumentLayout::money(double amount) const
{
    // The register prints with a point, whatever the computer's locale.
    return QString::number(amount, 'f', m_state.pointPosition);
}

// Departments count from 1, so section 1 reads the caption at FirstSectionName itself. The default
// section, given as 0 in a sale, must be resolved to a real one before it gets here.
QString DocumentLayout::sectionName(int department) const
{
    return m_state.captions[size_t(caption::FirstSectionName + department - 1)];
}

// The state holds the number of the last closed shift, so the one being opened is one higher: with
// session 41 this prints shift 42.
QStringList DocumentLayout::shiftOpened(const QDateTime &now) const
{
    return {QStringLiteral("СМЕНА %1 ОТКРЫТА  %2").arg(m_state.session + 1).arg(stamp(now))};
}

// Checks ---------------------------------------------------------------------

QStringList DocumentLayout::checkHeader(const QDateTime &now) const
{
    // Indexed by the numeric value of the check's kind, so the order here must match CheckKind,
    // and a new kind needs a title too.
    static const char *const titles[] = {"", "ПРОДАЖА", "ВОЗВРАТ", "АННУЛИРОВАНИЕ"};
    QStringList head;
    // Empty captions are skipped rather than printed as blank lines.
    for (int i = 0; i < 6; ++i)
        if (!m_state.captions[size_t(i)].isEmpty())
            head << m_state.captions[size_t(i)];
    // Both texts go into one arg() call, which fills the places in a single pass. In chained calls
    // a %2 inside the register name would be taken for a place to fill.
    head << (m_state.serialNumber.isEmpty() ? QStringLiteral("ККМ %1").arg(m_registerName)
                                            : QStringLiteral("ККМ %1  ЗН %2").arg(m_registerName, m_state.serialNumber))
         << QStringLiteral("ЧЕК %1  %2")
                .arg(m_state.documentNumber)
                .arg(QString::fromUtf8(titles[int(m_state.check.kind)]))
         << QStringLiteral("%1  КАССИР %2").arg(stamp(now)).arg(m_state.operatorNumber);
    if (m_state.check.routeCode)
        head << QStringLiteral("МАРШРУТ %1").arg(m_state.check.routeCode);
    return head;
}

QStringList DocumentLayout::saleLine(const CheckLine &line, const QString &name) const
{
    QStringList printed;
    // A goods number takes precedence over the name passed in. If the goods are no longer in the
    // table, the number is printed without a name.
    if (line.pluNumber) {
        const auto found = m_state.plu.find(line.pluNumber);
        printed << QStringLiteral("%1 %2")
                       .arg(line.pluNumber)
                       .arg(found == m_state.plu.end() ? QString() : found->second.name);
    } else if (!name.isEmpty()) {
        printed << name;
    }
    // The amount is the line's stored base, not a product worked out here, so the paper shows the
    // sum the check was given.
    printed << QStringLiteral("%1  %2 x %3 = %4")
                   .arg(sectionName(line.department), money(line.price), quantityText(line.quantity), money(line.base));
    return printed;
}

QStringList DocumentLayout::stornoLine(int department, double price, double quantity, double amount) const
{
    return {QStringLiteral("СТОРНО %1  %2 x %3 = %4")
                .arg(sectionName(department), money(price), quantityText(quantity), money(amount))};
}

// A 10 percent discount of 5.00 on the whole check gives "СКИДКА 10% НА ЧЕК  -5.00"; one given as
// a sum leaves out the percentage. The amount is passed without a sign, because the sign is chosen
// here from discount.
QStringList DocumentLayout::adjustmentLine(bool discount, bool percent, double value, bool wholeCheck,
                                           double amount) const
{
    QString line = discount ? QStringLiteral("СКИДКА") : QStringLiteral("НАДБАВКА");
    // The value is printed only for percentages; an adjustment by sum shows just its amount.
    // Format g drops trailing zeros, so 2.5 stays 2.5 and 10 stays 10.
    if (percent)
        line += QStringLiteral(" %1%").arg(QString::number(value, 'g', 6));
    line += wholeCheck ? QStringLiteral(" НА ЧЕК") : QString();
    return {QStringLiteral("%1  %2%3").arg(line, discount ? QStringLiteral("-") : QStringLiteral("+"), money(amount))};
}

QStringList DocumentLayout::adjustmentsReset(bool wholeCheck)
{
    return {wholeCheck ? QStringLiteral("ОТМЕНА СКИДОК И НАДБАВОК НА ЧЕК")
                       : QStringLiteral("ОТМЕНА СКИДОК И НАДБАВОК НА ПОЗИЦИЮ")};
}

QStringList DocumentLayout::routeLine(int routeCode)
{
    return {QStringLiteral("МАРШРУТ %1").arg(routeCode)};
}

// Carries the same mark as a new line on the customer display, since a subtotal is shown there and
// is not a line of the check.
QStringList DocumentLayout::subtotal(double total) const
{
    return {QStringLiteral("[ДИСПЛЕЙ] ПОДИТОГ %1").arg(money(total))};
}

QStringList DocumentLayout::checkClosed(int paymentType, double total) const
{
    // Type 0 is cash and has a fixed name. The other types use programmable captions, with type 1
    // at FirstPaymentName.
    const QString payment = paymentType == 0 ? QStringLiteral("НАЛИЧНЫМИ")
                                             : m_state.captions[size_t(caption::FirstPaymentName + paymentType - 1)];
    return {QStringLiteral("ИТОГ  =%1").arg(money(total)), QStringLiteral("%1  =%2").arg(payment, money(total)),
            QString()};
}

// Prints the three amounts as given; the caller works out the change.
QStringList DocumentLayout::checkClosedWithChange(double total, double tendered, double change) const
{
    return {QStringLiteral("ИТОГ  =%1").arg(money(total)), QStringLiteral("НАЛИЧНЫМИ  =%1").arg(money(tendered)),
            QStringLiteral("СДАЧА  =%1").arg(money(change)), QString()};
}

// Reads the document number from the state, so it has to be called while that is still the number
// of the cancelled check.
QStringList DocumentLayout::checkCancelled() const
{
    return {QStringLiteral("ЧЕК %1 ОТМЕНЁН").arg(m_state.documentNumber), QString()};
}

QStringList DocumentLayout::cashIncome(double amount) const
{
    return {QStringLiteral("ДОКУМЕНТ %1  ВНЕСЕНИЕ").arg(m_state.documentNumber),
            QStringLiteral("СУММА  =%1").arg(money(amount)), QString()};
}

QStringList DocumentLayout::cashOutcome(double amount) const
{
    return {QStringLiteral("ДОКУМЕНТ %1  ВЫПЛАТА").arg(m_state.documentNumber),
            QStringLiteral("СУММА  =%1").arg(money(amount)), QString()};
}

// Printing and peripherals ---------------------------------------------------

QStringList DocumentLayout::slipLine(const QString &text)
{
    return {QStringLiteral("[ПД] ") + text};
}

QStringList DocumentLayout::displayLine(const QString &text, bool append)
{
    // A new line replaces what the customer display showed; symbols add to it.
    return {(append ? QStringLiteral("[ДИСПЛЕЙ+] ") : QStringLiteral("[ДИСПЛЕЙ] ")) + text};
}

QStringList DocumentLayout::header() const
{
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        if (!m_state.captions[size_t(caption::FirstHeaderLine + i)].isEmpty())
            lines << m_state.captions[size_t(caption::FirstHeaderLine + i)];
    return lines;
}

QStringList DocumentLayout::footer() const
{
    QStringList lines;
    // The setting switches off only the advert lines; the closing blank line is printed either
    // way.
    if (m_state.values[value::PrintAdvert])
        for (int i = 0; i < 4; ++i)
            if (!m_state.captions[size_t(caption::FirstAdvertLine + i)].isEmpty())
                lines << m_state.captions[size_t(caption::FirstAdvertLine + i)];
    lines << QString();
    return lines;
}

QStringList DocumentLayout::cut(bool full)
{
    return {full ? QStringLiteral("-------- полная отрезка --------")
                 : QStringLiteral("- - - - неполная отрезка - - - -")};
}

QStringList DocumentLayout::testRun() const
{
    QStringList lines{QStringLiteral("ТЕСТОВЫЙ ПРОГОН"),
                      QStringLiteral("ККМ %1  ПЗУ %2").arg(m_registerName, m_state.romVersion)};
    QString pattern;
    // The printable ASCII characters without the space, 94 in all, which makes rows of 32, 32 and
    // 30. mid() stops at the end of the pattern, so the short last row needs no special case.
    for (int c = 0x21; c < 0x7F; ++c)
        pattern += QChar(c);
    for (int i = 0; i < pattern.size(); i += 32)
        lines << pattern.mid(i, 32);
    lines << QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ") << QString();
    return lines;
}

QStringList DocumentLayout::feed(int lines)
{
    return QStringList(lines, QString());
}

// The digits are printed just as passed, so a check digit appears under the bars only if the
// caller has already added it.
QStringList DocumentLayout::barcode(const QString &digits, bool withDigits)
{
    QStringList lines{barcodeLine(digits)};
    if (withDigits)
        lines << QStringLiteral("   ") + digits;
    return lines;
}

// Reports --------------------------------------------------------------------

QStringList DocumentLayout::shiftReport(const QString &title, const QDateTime &now) const
{
    // The totals are those of the running shift, so the report must be composed before they are
    // cleared and before the session number moves on; that is why the number printed is session +
    // 1. Cash and the grand total come from the register itself, not from the shift.
    const ShiftTotals &t = m_state.shift;
    return {title,
            QStringLiteral("СМЕНА %1  %2").arg(m_state.session + 1).arg(stamp(now)),
            QStringLiteral("ЧЕКОВ  %1").arg(t.checks),
            QStringLiteral("ПРОДАЖИ  =%1").arg(money(t.sales)),
            QStringLiteral("ВОЗВРАТЫ  =%1").arg(money(t.returns)),
            QStringLiteral("АННУЛИРОВАНИЯ  =%1").arg(money(t.annulments)),
            QStringLiteral("СКИДКИ  =%1").arg(money(t.discounts)),
            QStringLiteral("НАДБАВКИ  =%1").arg(money(t.charges)),
            QStringLiteral("ВНЕСЕНИЯ  =%1").arg(money(t.cashIncome)),
            QStringLiteral("ВЫПЛАТЫ  =%1").arg(money(t.cashOutcome)),
            QStringLiteral("НАЛИЧНЫХ В КАССЕ  =%1").arg(money(m_state.cash)),
            QStringLiteral("НЕОБНУЛЯЕМАЯ СУММА  =%1").arg(money(m_state.grandTotal))};
}

QStringList DocumentLayout::xReport(const QDateTime &now) const
{
    return shiftReport(QStringLiteral("X-ОТЧЁТ"), now) << QString();
}

// Unlike the X report it ends without a blank line, which shiftClosed() supplies when its text
// follows.
QStringList DocumentLayout::zReport(const QDateTime &now) const
{
    return shiftReport(QStringLiteral("Z-ОТЧЁТ"), now);
}

// Prints session without adding 1, so it belongs after the closed shift has been counted. A shift
// reported as 42 while session was 41 is then closed as 42 as well.
QStringList DocumentLayout::shiftClosed() const
{
    return {QStringLiteral("СМЕНА %1 ЗАКРЫТА").arg(m_state.session), QString()};
}

QStringList DocumentLayout::fiscalReport(bool full, const std::vector<FiscalRecord> &shifts) const
{
    QStringList lines{
        full ? QStringLiteral("ПОЛНЫЙ ФИСКАЛЬНЫЙ ОТЧЁТ") : QStringLiteral("КРАТКИЙ ФИСКАЛЬНЫЙ ОТЧЁТ"),
        QStringLiteral("ЗН %1  РН %2  ИНН %3").arg(m_state.serialNumber, m_state.machineNumber, m_state.inn)};
    // Every shift passed in counts towards the total, but only the full report lists them. Shifts
    // of 100 and 250 give a count of 2 and a total of 350 in both forms; an empty range gives
    // zeros.
    double sum = 0;
    for (const FiscalRecord &r : shifts) {
        sum += r.total;
        if (full)
            lines << QStringLiteral("СМЕНА %1  %2  =%3")
                         .arg(r.session)
                         .arg(r.date.toString(QStringLiteral("dd.MM.yyyy")), money(r.total));
    }
    lines << QStringLiteral("СМЕН  %1").arg(shifts.size()) << QStringLiteral("ИТОГ  =%1").arg(money(sum)) << QString();
    return lines;
}

QStringList DocumentLayout::sectionReport() const
{
    QStringList lines{QStringLiteral("ОТЧЁТ ПО СЕКЦИЯМ")};
    for (int i = 0; i < kDepartmentCount; ++i)
        lines << QStringLiteral("%1  =%2").arg(sectionName(i + 1), money(m_state.shift.sections[size_t(i)]));
    lines << QString();
    return lines;
}

QStringList DocumentLayout::cashierReport() const
{
    QStringList lines{QStringLiteral("ОТЧЁТ ПО КАССИРАМ")};
    const auto &cashiers = m_state.shift.cashiers;
    // The system administrator's number is included, so the array needs one element more than that
    // number. Cashiers with a zero total are left out, but a negative one is printed.
    for (int i = 0; i <= kSystemAdministrator; ++i)
        if (cashiers[size_t(i)] != 0)
            lines << QStringLiteral("КАССИР %1  =%2").arg(i).arg(money(cashiers[size_t(i)]));
    lines << QString();
    return lines;
}

// Quantities come from the shift, while name and price come from the goods table as it is now, so
// a price changed during the shift shows its new value. Goods removed from the table keep their
// line, with an empty name and a price of 0.
QStringList DocumentLayout::goodsReport() const
{
    QStringList lines{QStringLiteral("ОТЧЁТ ПО ТОВАРАМ")};
    for (const auto &[number, quantity] : m_state.shift.pluQuantities) {
        const auto found = m_state.plu.find(number);
        const QString name = found == m_state.plu.end() ? QString() : found->second.name;
        lines << QStringLiteral("%1 %2  %3 x %4")
                     .arg(number)
                     .arg(name, QString::number(quantity, 'g', 8),
                          money(found == m_state.plu.end() ? 0 : found->second.price));
    }
    lines << QString();
    return lines;
}

// Uses the same shift quantities as goodsReport(), without prices. Up to 8 significant digits are
// kept, so 1.5 prints as 1.5 and 123456.789 as 123456.79.
QStringList DocumentLayout::quantityReport() const
{
    QStringList lines{QStringLiteral("ОТЧЁТ КОЛИЧЕСТВ")};
    for (const auto &[number, quantity] : m_state.shift.pluQuantities) {
        const auto found = m_state.plu.find(number);
        const QString name = found == m_state.plu.end() ? QString() : found->second.name;
        lines << QStringLiteral("%1 %2  %3").arg(number).arg(name, QString::number(quantity, 'g', 8));
    }
    lines << QString();
    return lines;
}

QStringList DocumentLayout::hourlyReport() const
{
    QStringList lines{QStringLiteral("ПОЧАСОВОЙ ОТЧЁТ")};
    const auto &hours = m_state.shift.hours;
    // Hours without turnover are skipped. One argument fills both places marked %1, so hour 9
    // prints as 09:00-09:59.
    for (int h = 0; h < 24; ++h)
        if (hours[size_t(h)] != 0)
            lines << QStringLiteral("%1:00-%1:59  =%2").arg(h, 2, 10, QLatin1Char('0')).arg(money(hours[size_t(h)]));
    lines << QString();
    return lines;
}

QStringList DocumentLayout::tapeCleared(const QDateTime &now)
{
    return {QStringLiteral("ГАШЕНИЕ КОНТРОЛЬНОЙ ЛЕНТЫ"), stamp(now), QString()};
}

// Fiscal memory, factory and settings ------------------------------------------

QStringList DocumentLayout::fiscalization(const FiscalRecord &record, const QDateTime &now) const
{
    // The registration number and INN come from the record, not from the state, so the text is
    // right whether or not the state has taken them over yet. Any kind other than Fiscalization is
    // titled as a re-registration.
    return {record.kind == FiscalRecord::Fiscalization ? QStringLiteral("ФИСКАЛИЗАЦИЯ")
                                                       : QStringLiteral("ПЕРЕРЕГИСТРАЦИЯ"),
            QStringLiteral("ЗН %1  РН %2").arg(m_state.serialNumber, record.machineNumber),
            QStringLiteral("ИНН %1").arg(record.inn), stamp(now), QString()};
}

// Takes the number as an argument, so it doesn't depend on the state already holding it.
QStringList DocumentLayout::serialNumberEntered(const QString &serialNumber)
{
    return {QStringLiteral("ЗАВОДСКОЙ НОМЕР %1").arg(serialNumber), QString()};
}

QStringList DocumentLayout::summaryReset(const QDateTime &now)
{
    return {QStringLiteral("ОБЩЕЕ ГАШЕНИЕ"), stamp(now), QString()};
}

QStringList DocumentLayout::tablesInitialised()
{
    return {QStringLiteral("ИНИЦИАЛИЗАЦИЯ ТАБЛИЦ"), QString()};
}

QStringList DocumentLayout::technologicalReset()
{
    return {QStringLiteral("ТЕХНОЛОГИЧЕСКОЕ ОБНУЛЕНИЕ"), QString()};
}

} // namespace device
