#include "ControlTape.h"

namespace device {

namespace {

bool closesCheck(int type)
{
    return type == tx::SaleClosed || type == tx::ReturnClosed;
}

// Index of the first record of the check that the record at end closes.
size_t checkStart(const TapeLog &tape, size_t end)
{
    // Stops behind the previous closed or cancelled check, or where the check number changes. With
    // nothing of this check before its closing record, the result is end itself.
    size_t start = end;
    while (start > 0) {
        const TapeRecord &r = tape[start - 1];
        if (closesCheck(r.type) || r.type == tx::CheckCancelled || r.checkNumber != tape[end].checkNumber)
            break;
        --start;
    }
    return start;
}

} // namespace

std::vector<Purchase> purchases(const TapeLog &tape)
{
    std::vector<Purchase> result;
    // Lines of the check being read. They reach the result only when it closes, so a cancelled or
    // unfinished check adds nothing.
    std::vector<Purchase> open;
    int paymentType = 0;
    double percents = 0;
    for (const TapeRecord &r : tape) {
        switch (r.type) {
        case tx::Sale:
        case tx::Return: open.push_back({r.department, 0, 0, r.summ, r.type == tx::Return}); break;
        case tx::Storno:
            // The newest line of the same department that is large enough takes the storno. After
            // sales of 100 and 50 in section 1, a storno of 30 leaves 100 and 20, while one of 60
            // passes over the 50 and leaves 40 and 50.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                if (it->department == r.department && it->summ >= r.summ) {
                    it->summ -= r.summ;
                    // std::next(it).base() is the forward iterator to the same element. The erase
                    // invalidates it, so the loop has to end here.
                    if (it->summ <= 0)
                        open.erase(std::next(it).base());
                    break;
                }
            }
            break;
        case tx::CheckPercentDiscount: percents = r.percents; break;
        case tx::CheckPercentCharge: percents = -r.percents; break;
        case tx::Payment:
            // The payment record keeps its payment type where a line keeps its department.
            paymentType = r.department;
            break;
        case tx::SaleClosed:
        case tx::ReturnClosed:
            for (Purchase &purchase : open) {
                purchase.paymentType = paymentType;
                purchase.percents = percents;
                result.push_back(purchase);
            }
            // Closing also resets, so that payment and percentage don't leak into the next check.
            [[fallthrough]];
        case tx::CheckCancelled:
            open.clear();
            paymentType = 0;
            percents = 0;
            break;
        default: break;
        }
    }
    return result;
}

// For Payment records the department filter compares payment types, and 0 still takes them all.
double tapeSum(const TapeLog &tape, int type, int department)
{
    double sum = 0;
    for (const TapeRecord &r : tape)
        if (r.type == type && (department == 0 || r.department == department))
            sum += r.summ;
    return sum;
}

int tapeCount(const TapeLog &tape, int type, int department)
{
    int count = 0;
    for (const TapeRecord &r : tape)
        if (r.type == type && (department == 0 || r.department == department))
            ++count;
    return count;
}

QStringList lastCheckCopy(const TapeLog &tape, int pointPosition)
{
    size_t end = tape.size();
    while (end > 0 && !closesCheck(tape[end - 1].type))
        --end;
    if (end == 0)
        return {};
    const size_t last = end - 1;
    const auto money = [pointPosition](double amount) { return QString::number(amount, 'f', pointPosition); };
    const TapeRecord &close = tape[last];
    QStringList lines{QStringLiteral("*** КОПИЯ ЧЕКА ***"),
                      QStringLiteral("ЧЕК %1  %2")
                          .arg(close.checkNumber)
                          .arg(close.type == tx::SaleClosed ? QStringLiteral("ПРОДАЖА") : QStringLiteral("ВОЗВРАТ")),
                      QStringLiteral("%1.%2.%3 %4:%5")
                          .arg(close.day, 2, 10, QLatin1Char('0'))
                          .arg(close.month, 2, 10, QLatin1Char('0'))
                          .arg(close.year)
                          .arg(close.hour, 2, 10, QLatin1Char('0'))
                          .arg(close.minute, 2, 10, QLatin1Char('0'))};
    // The closing record stays out of the lines; its sum becomes the total below.
    for (size_t i = checkStart(tape, last); i < last; ++i) {
        const TapeRecord &r = tape[i];
        switch (r.type) {
        case tx::Sale:
        case tx::Return:
        case tx::Annulment: lines << QStringLiteral("СЕКЦИЯ %1  =%2").arg(r.department).arg(money(r.summ)); break;
        case tx::Storno: lines << QStringLiteral("СТОРНО СЕКЦИЯ %1  -%2").arg(r.department).arg(money(r.summ)); break;
        case tx::CheckPercentDiscount:
        case tx::LinePercentDiscount:
            lines << QStringLiteral("СКИДКА %1%").arg(QString::number(r.percents, 'g', 6));
            break;
        case tx::CheckPercentCharge:
        case tx::LinePercentCharge:
            lines << QStringLiteral("НАДБАВКА %1%").arg(QString::number(r.percents, 'g', 6));
            break;
        case tx::CheckSumDiscount:
        case tx::LineSumDiscount: lines << QStringLiteral("СКИДКА  -%1").arg(money(r.summ)); break;
        case tx::CheckSumCharge:
        case tx::LineSumCharge: lines << QStringLiteral("НАДБАВКА  +%1").arg(money(r.summ)); break;
        case tx::Payment: lines << QStringLiteral("ОПЛАТА  =%1").arg(money(r.summ)); break;
        case tx::Change: lines << QStringLiteral("СДАЧА  =%1").arg(money(r.summ)); break;
        default: break;
        }
    }
    lines << QStringLiteral("ИТОГ  =%1").arg(money(close.summ)) << QString();
    return lines;
}

QString tapeRecordDigits(const TapeRecord &r)
{
    // Layout: type, check number (2 bytes), department, operator, amount in
    // hundredths (5 bytes), quantity in thousandths (4 bytes), percents in
    // hundredths (2 bytes), goods code (2 bytes), day, month, year - 2000,
    // hour, minute; multi-byte numbers least significant byte first.
    QByteArray bytes;
    auto put = [&bytes](qint64 v, int count) {
        for (int i = 0; i < count; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    put(r.type, 1);
    put(r.checkNumber, 2);
    put(r.department, 1);
    put(r.operatorNumber, 1);
    put(qint64(std::llround(r.summ * 100)), 5);
    put(qint64(std::llround(r.quantity * 1000)), 4);
    put(qint64(std::llround(r.percents * 100)), 2);
    put(r.pluNumber, 2);
    put(r.day, 1);
    put(r.month, 1);
    put(r.year >= 2000 ? r.year - 2000 : 0, 1);
    put(r.hour, 1);
    put(r.minute, 1);
    QString text;
    text.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        const int value = uchar(b);
        text += QLatin1Char(char('0' + value / 100));
        text += QLatin1Char(char('0' + value / 10 % 10));
        text += QLatin1Char(char('0' + value % 10));
    }
    return text;
}

} // namespace device
