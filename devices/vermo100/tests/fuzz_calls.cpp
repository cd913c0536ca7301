// The check-base library connected to its register and driven as a program
// and the register's operator would, with state: the input is a run of
// steps, each an operation byte followed by its arguments (a byte each, a
// text a length byte and that many bytes). Every input starts from the same
// fresh register. After each step: no crash; a status of 0 or 1, a failure
// described by one of the library's own texts, an error event with one of
// the library's codes and its text; totals finite and not negative; a
// refused call changes nothing the library reads back; a printed check moves
// the drawer and the control memory by the check; and a register started
// again over the same home (another program, or this one restarted) reads
// back what the library reads.

#include "vermo100.h"

#include "CheckBase.h"
#include "EmptyCheckBase.h"
#include "EmulatedRegister.h"
#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "Outcome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QWidget>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vermo100::EmulatedRegister;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

QString decoded(const char *text)
{
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArrayView(text));
}

// The library's failures, each as a pattern of its text with its arguments
// left open.
struct FailureText
{
    int code;
    QRegularExpression pattern;
};

std::vector<FailureText> failureTexts()
{
    using vermo100::Error;
    const Error errors[]
        = {Error::NotConnected,    Error::BadPort,        Error::NoAnswer,        Error::WrongSupplierCode,
           Error::NullPointer,     Error::LineTooLong,    Error::NameTooLong,     Error::BadSection,
           Error::BadPrice,        Error::BadQuantity,    Error::BaseFull,        Error::BadIndex,
           Error::BadMode,         Error::BadCash,        Error::DiscountModeOff, Error::BadDiscount,
           Error::SalesPresent,    Error::BadLinesInSale, Error::CheckTooLarge,   Error::ControlCharacter,
           Error::EmptyBase,       Error::CreditReturn,   Error::CashTooSmall,    Error::NotEnoughCash,
           Error::NoCheckToRepeat, Error::BadFeed,        Error::BadBarcode,      Error::NoSuchPurchase,
           Error::RegisterFailure};
    const QString first(QChar(1));
    const QString second(QChar(2));
    std::vector<FailureText> texts;
    for (Error error : errors) {
        QString pattern;
        for (const QString &piece : vermo100::Outcome::failure(error, first, second).text().split(first)) {
            QStringList parts;
            for (const QString &part : piece.split(second))
                parts << QRegularExpression::escape(part);
            pattern += (pattern.isEmpty() ? QString() : QStringLiteral(".*")) + parts.join(QStringLiteral(".*"));
        }
        texts.push_back({int(error),
                         QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                            QRegularExpression::DotMatchesEverythingOption)});
    }
    return texts;
}

// The code whose text this is, or 0 for none of the failures. The same
// few texts come again and again: each is matched once.
int failureCode(const QString &text)
{
    static const std::vector<FailureText> texts = failureTexts();
    static QHash<QString, int> known;
    if (const auto found = known.constFind(text); found != known.constEnd())
        return *found;
    int code = 0;
    for (const FailureText &failure : texts)
        if (failure.pattern.match(text).hasMatch()) {
            code = failure.code;
            break;
        }
    // Texts with the register's reasons or numbers in them are many: the
    // memory stays bounded.
    if (known.size() > 10000)
        known.clear();
    known.insert(text, code);
    return code;
}

QString message()
{
    const char *text = GetErrorMsg();
    check(text != nullptr);
    return decoded(text);
}

// A call's status: 1 with a text that is no failure's, or 0 with a failure's.
void checkStatus(int status)
{
    check(status == 0 || status == 1);
    const QString text = message();
    check(!text.isEmpty());
    check((failureCode(text) != 0) == (status == 0));
}

// What the events brought since the last look.
struct Events
{
    int queries = 0;
    int closes = 0;
    std::vector<int> progress;
    std::vector<int> errors;
    enum class InQuery { Nothing, StopWaiting, ClearSales, Disconnect } inQuery = InQuery::Nothing;
};
Events events;

void VERMO100_STDCALL onPrepare(int percent)
{
    check(percent >= 0 && percent <= 100);
    check(events.progress.empty() || percent > events.progress.back());
    events.progress.push_back(percent);
}

void VERMO100_STDCALL onError(int code, const char *text)
{
    check(text != nullptr);
    // The library's code with its text, and GetErrorMsg in the handler says the same.
    check(code != 0 && failureCode(decoded(text)) == code);
    check(message() == decoded(text));
    events.errors.push_back(code);
}

void VERMO100_STDCALL onQuery()
{
    ++events.queries;
    switch (events.inQuery) {
    case Events::InQuery::Nothing: break;
    case Events::InQuery::StopWaiting: checkStatus(StopWaiting()); break;
    case Events::InQuery::ClearSales: checkStatus(cbClearSales()); break;
    case Events::InQuery::Disconnect: checkStatus(DisconnectKKM()); break;
    }
}

void VERMO100_STDCALL onCloseCheck()
{
    ++events.closes;
}

struct SaleLine
{
    QByteArray name;
    double price;
    double quantity;
    int section;
    bool operator==(const SaleLine &other) const
    {
        return std::tie(name, price, quantity, section)
            == std::tie(other.name, other.price, other.quantity, other.section);
    }
};

// Everything a program can read back through the library.
struct Readback
{
    std::vector<QByteArray> title;
    std::vector<QByteArray> bottom;
    std::vector<SaleLine> sales;
    int returnMode = 0;
    int creditMode = 0;
    double cash = 0;
    int discount = 0;
    int discountMode = 0;
    int linesInSale = 0;
    double sum = 0;
    int waiting = 0;
    // Without a connection the register's part stays empty.
    bool connected = false;
    int version = 0;
    int factoryNumber = 0;
    int tapeNumber = 0;
    int nextPurchase = 0;
    int removedCount = 0;
    std::array<double, 7>
        totals{}; // brought, drawer, grand total, removed, returned, sales less returns, before discounts
    std::array<double, EmulatedRegister::Sections> sectionSales{};
    std::array<double, EmulatedRegister::Sections> sectionReturns{};
    std::array<int, EmulatedRegister::Sections> sectionCounts{};
    std::optional<std::tuple<int, int, int, double>> lastPurchase;

    double drawer() const { return totals[1]; }
    double grandTotal() const { return totals[2]; }

    bool sameRegister(const Readback &o) const
    {
        return std::tie(connected, version, factoryNumber, tapeNumber, nextPurchase, removedCount, totals, sectionSales,
                        sectionReturns, sectionCounts, lastPurchase)
            == std::tie(o.connected, o.version, o.factoryNumber, o.tapeNumber, o.nextPurchase, o.removedCount, o.totals,
                        o.sectionSales, o.sectionReturns, o.sectionCounts, o.lastPurchase);
    }
    bool sameBase(const Readback &o) const
    {
        return std::tie(title, bottom, sales, returnMode, creditMode, cash, discount, discountMode, linesInSale, sum,
                        waiting)
            == std::tie(o.title, o.bottom, o.sales, o.returnMode, o.creditMode, o.cash, o.discount, o.discountMode,
                        o.linesInSale, o.sum, o.waiting);
    }
};

std::vector<QByteArray> readLines(int count, int (*get)(int, char **))
{
    std::vector<QByteArray> lines;
    for (int index = 1; index <= count; ++index) {
        char buffer[VERMO100_LINE_BUFFER];
        char *line = buffer;
        const int status = get(index, &line);
        checkStatus(status);
        check(status == 1 && line == buffer && std::memchr(buffer, '\0', sizeof buffer));
        lines.emplace_back(buffer);
    }
    return lines;
}

template <typename T>
T counter(int (*get)(T *), bool connected)
{
    T value{};
    const int status = get(&value);
    checkStatus(status);
    check(status == (connected ? 1 : 0));
    return value;
}

template <typename T>
T sectionCounter(int (*get)(int, T *), int section, bool connected)
{
    T value{};
    const int status = get(section, &value);
    checkStatus(status);
    check(status == (connected ? 1 : 0));
    return value;
}

Readback readBack()
{
    Readback r;
    const int titleCount = cbGetTitleLinesCount();
    check(titleCount >= 0);
    r.title = readLines(titleCount, cbGetTitleLine);
    const int bottomCount = cbGetBottomLinesCount();
    check(bottomCount >= 0);
    r.bottom = readLines(bottomCount, cbGetBottomLine);
    const int salesCount = cbGetSalesCount();
    check(salesCount >= 0 && salesCount <= 40);
    for (int index = 1; index <= salesCount; ++index) {
        char buffer[VERMO100_NAME_BUFFER];
        char *name = buffer;
        SaleLine sale{};
        const int status = cbGetSale(index, &name, &sale.price, &sale.quantity, &sale.section);
        checkStatus(status);
        check(status == 1 && std::memchr(buffer, '\0', sizeof buffer));
        check(std::isfinite(sale.price) && sale.price >= 0);
        check(std::isfinite(sale.quantity) && sale.quantity > 0);
        check(sale.section >= 1 && sale.section <= EmulatedRegister::Sections);
        sale.name = buffer;
        r.sales.push_back(sale);
    }
    r.returnMode = cbGetReturnMode();
    r.creditMode = cbGetCreditMode();
    r.cash = cbGetCash();
    check(std::isfinite(r.cash) && r.cash >= 0);
    r.discount = cbGetDiscountValue();
    check(r.discount >= -99 && r.discount <= 99);
    r.discountMode = GetDiscountMode();
    r.linesInSale = cbGetLinesInSale();
    check(r.linesInSale >= 0 && r.linesInSale <= 3);
    r.sum = cbGetSum();
    check(std::isfinite(r.sum) && r.sum >= 0);
    r.waiting = WaitingStatus();
    check(r.waiting == 0 || r.waiting == 1);

    r.version = GetKKMVers();
    checkStatus(r.version != 0 ? 1 : 0);
    r.connected = r.version != 0;
    const bool on = r.connected;
    r.factoryNumber = counter(GetKKMNum, on);
    r.tapeNumber = counter(GetKLNum, on);
    r.nextPurchase = counter(GetSaleNum, on);
    r.removedCount = counter(GetRemovedQty, on);
    r.totals = {counter(GetBroughtSum, on),         counter(GetCashSum, on),     counter(GetNI, on),
                counter(GetRemovedSum, on),         counter(GetReturnedSum, on), counter(GetSalesSumWithNDEC, on),
                counter(GetSalesSumWithoutNDEC, on)};
    for (std::size_t i = 0; i < r.totals.size(); ++i) {
        check(std::isfinite(r.totals[i]));
        // Sales less returns may fall below zero in a shift of returns.
        check(i == 5 || r.totals[i] >= 0);
    }
    for (int section = 1; section <= EmulatedRegister::Sections; ++section) {
        const std::size_t at = std::size_t(section - 1);
        r.sectionSales[at] = sectionCounter(GetSalesSumOnSection, section, on);
        r.sectionReturns[at] = sectionCounter(GetReturnedSumOnSection, section, on);
        r.sectionCounts[at] = sectionCounter(GetSaleCountOnSection, section, on);
        check(std::isfinite(r.sectionSales[at]) && r.sectionSales[at] >= 0);
        check(std::isfinite(r.sectionReturns[at]) && r.sectionReturns[at] >= 0);
        check(r.sectionCounts[at] >= 0);
    }
    if (on) {
        check(r.tapeNumber >= 1 && r.nextPurchase >= 1 && r.removedCount >= 0);
        if (r.nextPurchase > 1) {
            int section = 0;
            int payment = 0;
            int discount = 0;
            double sum = 0;
            const int status = ReadSaleFromKL(r.nextPurchase - 1, &section, &payment, &discount, &sum);
            checkStatus(status);
            check(status == 1 && std::isfinite(sum) && sum >= 0);
            r.lastPurchase = std::make_tuple(section, payment, discount, sum);
        }
    }
    return r;
}

// What another register over the same home reads is what the library read.
void checkReadsAsLibrary(EmulatedRegister &other, const Readback &library)
{
    check(other.cashSum() == library.drawer());
    check(other.grandTotal() == library.grandTotal());
    check(other.factoryNumber() == library.factoryNumber);
    check(other.controlTapeNumber() == library.tapeNumber);
    check(other.nextPurchaseNumber() == library.nextPurchase);
    check(other.removedCount() == library.removedCount);
    check(other.broughtSum() == library.totals[0]);
    check(other.removedSum() == library.totals[3]);
    check(other.returnedSum() == library.totals[4]);
    check(other.salesWithDiscounts() == library.totals[5]);
    check(other.salesWithoutDiscounts() == library.totals[6]);
    for (int section = 1; section <= EmulatedRegister::Sections; ++section) {
        const std::size_t at = std::size_t(section - 1);
        check(other.sectionSales(section) == library.sectionSales[at]);
        check(other.sectionReturns(section) == library.sectionReturns[at]);
        check(other.sectionSaleCount(section) == library.sectionCounts[at]);
    }
}

// The check the library's base holds, as another program would fill it.
vermo100::CheckBase checkOf(const Readback &base)
{
    vermo100::CheckBase content;
    content.setLinesInSale(base.linesInSale);
    for (const QByteArray &line : base.title)
        content.addTitleLine(decoded(line.constData()));
    for (const QByteArray &line : base.bottom)
        content.addBottomLine(decoded(line.constData()));
    for (const SaleLine &sale : base.sales)
        content.addSale({decoded(sale.name.constData()), sale.price, sale.quantity, sale.section});
    content.setReturnMode(base.returnMode);
    content.setCreditMode(base.creditMode);
    content.setCash(base.cash);
    content.setDiscount(base.discount, true);
    return content;
}

// Another program on the same register, or this one started again, reads
// back what the library last read; now and then it prints the library's
// check itself, at once or a day later (closing the shift first), and the
// library then reads what it stored.
Readback startAnother(const Readback &stored, int mode)
{
    const qint64 later = mode == 2 ? 25 * 3600 : 0;
    EmulatedRegister other(nullptr, [later] { return QDateTime::currentDateTime().addSecs(later); });
    checkReadsAsLibrary(other, stored);
    if (mode == 0)
        return stored;
    const vermo100::CheckBase content = checkOf(stored);
    vermo100::Outcome printed = other.checkPrintable(content);
    if (printed.ok())
        printed = other.printCheck(content);
    check(printed.ok() == (failureCode(printed.text()) == 0));
    check(printed.ok() || failureCode(printed.text()) == int(printed.error()));
    const Readback after = readBack();
    check(after.connected);
    checkReadsAsLibrary(other, after);
    if (!printed.ok())
        check(after.sameRegister(stored));
    return after;
}

QWidget *registerWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("RegisterWindow") && widget->isVisible())
            return widget;
    return nullptr;
}

// A key or switch of the register's window, as its operator presses it.
bool press(const char *name)
{
    QWidget *window = registerWindow();
    if (!window)
        return false;
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    check(button != nullptr);
    button->click();
    return true;
}

// The operator presses ФЦ-ВВ; the request runs to its end: a check printed,
// an error told, or no request at all.
void pressRequestKey(const Readback &before, Events::InQuery inQuery)
{
    events = Events{};
    events.inQuery = inQuery;
    if (!press("RequestKeyButton"))
        return;
    QCoreApplication::processEvents();
    // A program that lets go in its handler hears no more of the check.
    const bool letGo = inQuery == Events::InQuery::Disconnect;
    const QDeadlineTimer deadline(10000);
    while (events.queries > 0 && !letGo && events.closes == 0 && events.errors.empty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    // A check that goes to the register ends with its end or its error.
    check(!deadline.hasExpired());
    check(events.closes <= 1 && events.errors.size() <= 1 && events.closes + int(events.errors.size()) <= 1);
    check(events.queries <= 1);
    if (events.queries == 0)
        check(events.closes == 0 && events.errors.empty());
    const Readback after = readBack();
    if (events.closes == 0) {
        // Refused, not heard, or the program let go in its handler.
        check(after.sameRegister(before) || !after.connected);
        return;
    }
    // The whole check was prepared, then printed.
    check((events.progress == std::vector<int>{0, 20, 40, 60, 80, 100}));
    check(after.nextPurchase == before.nextPurchase + int(before.sales.size()));
    const double moved = before.returnMode ? -before.sum : before.creditMode ? 0 : before.sum;
    check(std::fabs(after.drawer() - (before.drawer() + moved)) < 0.005);
    if (!before.returnMode)
        check(std::fabs(after.grandTotal() - (before.grandTotal() + before.sum)) < 0.005);
}

// Mostly plain amounts, now and then one at or past a limit.
double amount(FuzzInput &input, double unit)
{
    static const double edges[] = {0, -1, 0.004, 0.005, 99999.999, 100000, 99999999.99, 1e10, 1e300, -0.0};
    const int value = input.byte();
    if (value >= 246)
        return edges[value - 246];
    return value * unit;
}

QString databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/zelta/vermo100/register.state");
}

// The register as it left the factory, copied into memory once; every
// input starts from it, written over the register's file as another
// program's change, which the library takes in.
class FreshRegister
{
public:
    FreshRegister()
    {
        sqlite3_open(":memory:", &m_copy);
        sqlite3 *live = open();
        copy(live, m_copy);
        sqlite3_close(live);
    }
    // Opened anew each time: another program may have removed the file.
    void restore() const
    {
        sqlite3 *live = open();
        copy(m_copy, live);
        sqlite3_close(live);
    }

private:
    static sqlite3 *open()
    {
        sqlite3 *opened = nullptr;
        check(sqlite3_open(databasePath().toUtf8().constData(), &opened) == SQLITE_OK);
        sqlite3_busy_timeout(opened, 5000);
        return opened;
    }
    static void copy(sqlite3 *from, sqlite3 *to)
    {
        sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
        check(backup != nullptr);
        check(sqlite3_backup_step(backup, -1) == SQLITE_DONE);
        check(sqlite3_backup_finish(backup) == SQLITE_OK);
    }
    sqlite3 *m_copy = nullptr;
};

// Another program takes the register's file away (sets it aside as
// damaged, or resets the register): the library's next operation that
// stores tells it, and the library goes on with a register as from the
// factory, as a program started now would find it.
Readback removeRegisterFile()
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(databasePath() + QLatin1String(suffix));
    const int status = Feed(1);
    checkStatus(status);
    check(status == 0 && failureCode(message()) == int(vermo100::Error::RegisterFailure));
    const Readback after = readBack();
    check(after.connected && after.drawer() == 0 && after.grandTotal() == 0 && after.nextPurchase == 1);
    return after;
}

const FuzzFolder &home()
{
    static const FuzzFolder made(QStringLiteral("vermo100-calls"));
    return made;
}

void startOnce()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", (home().path + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home().path + QStringLiteral("/config")).toUtf8());
    // Never destroyed: the process ends while the library's window and the
    // fuzzer's statics still use it.
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
    SetChPrepareEvent(onPrepare);
    SetErrorEvent(onError);
    SetQueryEvent(onQuery);
    SetCloseCheckEvent(onCloseCheck);
    SetSupplierCode("12345");
    check(ConnectKKM(1) == 1);
}

const char *const supplierCodes[] = {"12345", "", "54321", "1234"};
const char *const barcodes[] = {"460123456789", "4601234567893", "4601234567890", "46012345678", "46012345678x", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    startOnce();
    static const FreshRegister fresh;
    // The same start for every input: the register fresh and connected,
    // the base empty, the switch on. A connection left from the input
    // before stays, and its window with it, as showing one costs much.
    fresh.restore();
    StopWaiting();
    if (GetKKMVers() == 0) {
        SetSupplierCode("12345");
        check(ConnectKKM(1) == 1);
    }
    emptyCheckBase();
    if (GetDiscountMode() == 0)
        press("DiscountModeCheckBox");
    events = Events{};

    Readback last = readBack();
    check(last.connected && last.drawer() == 0 && last.nextPurchase == 1);
    // What the register held when the library last read it connected.
    Readback stored = last;
    FuzzInput input(data, size);
    for (int step = 0; step < 100 && !input.atEnd(); ++step) {
        const int operation = input.byte() % 29;
        if (operation == 25) {
            pressRequestKey(last, Events::InQuery(input.byte() % 4));
            last = readBack();
            if (last.connected)
                stored = last;
            continue;
        }
        if (operation == 26) {
            const int mode = input.byte() % 3;
            // Another program needs the register: this one is connected.
            if (last.connected) {
                stored = startAnother(last, mode);
                last = stored;
            } else {
                startAnother(stored, 0);
            }
            continue;
        }
        if (operation == 28) {
            // The library tells another program's change while connected.
            if (last.connected)
                stored = last = removeRegisterFile();
            continue;
        }
        if (operation == 27) {
            // The switch on the register: the discount on the check follows it.
            press("DiscountModeCheckBox");
            last = readBack();
            continue;
        }
        events = Events{};
        int status = 1;
        switch (operation) {
        case 0: status = ConnectKKM(input.byte() % 6); break;
        case 1: status = DisconnectKKM(); break;
        case 2: status = SetSupplierCode(supplierCodes[input.byte() % 4]); break;
        case 3: status = StartWaiting(input.byte() % 3); break;
        case 4: status = StopWaiting(); break;
        case 5: status = cbClearTitle(); break;
        case 6: status = cbClearBottom(); break;
        case 7: status = cbClearSales(); break;
        case 8: status = cbAddTitleLine(input.text(64).c_str()); break;
        case 9: status = cbAddBottomLine(input.text(64).c_str()); break;
        case 10: {
            const std::string name = input.text(64);
            const double price = amount(input, 1.37);
            const double quantity = amount(input, 0.25);
            status = cbAddSale(name.c_str(), price, quantity, input.byte() % 10);
            break;
        }
        case 11: status = cbSetReturnMode(input.byte() % 3); break;
        case 12: status = cbSetCreditMode(input.byte() % 3); break;
        case 13: status = cbSetCash(amount(input, 7.5)); break;
        case 14: status = cbSetDiscountValue(input.small()); break;
        case 15: status = cbSetLinesInSale(input.byte() % 5 - 1); break;
        case 16: status = RepeatCheck(); break;
        case 17: status = ClearIndicator(); break;
        case 18: status = Feed(input.byte() * 5 - 5); break;
        case 19: status = Lock(); break;
        case 20: status = UnLock(); break;
        case 21: {
            const int chosen = input.byte();
            status = PrintBarCode(barcodes[chosen % 6], chosen / 6 % 2);
            break;
        }
        case 22: {
            int section = 0;
            int payment = 0;
            int discount = 0;
            double sum = 0;
            status = ReadSaleFromKL(input.small(), &section, &payment, &discount, &sum);
            if (status == 1)
                check(section >= 1 && section <= EmulatedRegister::Sections && (payment == 0 || payment == 1)
                      && std::isfinite(sum) && sum >= 0);
            break;
        }
        case 23: {
            char buffer[VERMO100_LINE_BUFFER];
            char *line = buffer;
            status = cbGetTitleLine(input.small(), &line);
            break;
        }
        default: {
            char buffer[VERMO100_NAME_BUFFER];
            char *name = buffer;
            double price = 0;
            double quantity = 0;
            int section = 0;
            status = cbGetSale(input.small(), &name, &price, &quantity, &section);
            break;
        }
        }
        checkStatus(status);
        const Readback now = readBack();
        // Only a refused StartWaiting tells its error by the event too.
        check(events.errors.size() <= (operation == 3 && status == 0 ? 1u : 0u));
        if (status == 0) {
            // A refused call changes nothing; a failed reconnection leaves
            // the register let go, as the library says it does.
            check(now.sameBase(last) || (operation == 0 && !now.connected));
            check(now.sameRegister(last) || (operation == 0 && !now.connected));
        }
        last = now;
        if (last.connected)
            stored = last;
    }
    return 0;
}
