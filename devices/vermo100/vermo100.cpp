// The C boundary of the library: texts in Windows-1251, out parameters, the
// status convention, and the register window opened while connected.

#include "vermo100.h"

#include "CheckLibrary.h"
#include "RegisterWindow.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <cstring>

using vermo100::CheckLibrary;
using vermo100::Error;
using vermo100::Outcome;

namespace {

// Turns plain C calls into calls on one CheckLibrary that is created on first use and shared by
// the whole process. An exported function checks its pointers, lengths or indexes, decodes text
// from Windows-1251, and then works on the check base or on the connected register. The resulting
// Outcome goes through report, which yields the 1 or 0 status and leaves the text that GetErrorMsg
// later returns. Functions that return a value instead of a status record their outcome
// separately. The register window is not opened by the connect function itself but follows the
// library's connectionChanged signal.
QString fromText(const char *text)
{
    if (!text)
        return {};
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArrayView(text));
}

// Returns an owning array; a pointer taken from it is valid only as long as the array lives.
QByteArray toText(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

// Copies text into the caller's buffer of size bytes, cut to fit, always
// terminated.
void copyOut(char **buffer, std::size_t size, const QString &text)
{
    const QByteArray bytes = toText(text);
    // One byte is kept back for the terminator, so a 19-byte buffer takes at most 18 bytes of
    // text. The size must be at least 1, since 0 - 1 would wrap to a huge unsigned value.
    // Windows-1251 uses one byte per character, so the cut cannot split one.
    const std::size_t length = qMin(std::size_t(bytes.size()), size - 1);
    std::memcpy(*buffer, bytes.constData(), length);
    (*buffer)[length] = '\0';
}

// What has to outlive a single call: the library, its window, and the bytes behind the pointer
// that GetErrorMsg hands out.
struct State
{
    CheckLibrary library;
    // Becomes null by itself when the window is destroyed, so no dangling pointer is left for
    // closeWindow.
    QPointer<vermo100::RegisterWindow> window;
    QByteArray message;
};

void endAtExit();

State &state()
{
    static State *instance = [] {
        auto *created = new State;
        // The window follows the connection, when there is a screen to show
        // it on. It is made once: a new connection shows it again, with the
        // tape as far as it was read and only the lines printed since added.
        QObject::connect(&created->library, &CheckLibrary::connectionChanged, [created](bool connected) {
            if (!connected) {
                if (created->window)
                    created->window->hide();
                return;
            }
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
            if (created->window) {
                created->window->show();
                return;
            }
            created->window = new vermo100::RegisterWindow(created->library, *created->library.device());
            // Shown first: its frame is known only then. Beside the program
            // that connects, never over its buttons.
            QWidget *program = QApplication::activeWindow();
            created->window->show();
            ui::placeBeside(created->window, program);
        });
        if (QCoreApplication::instance())
            qAddPostRoutine(endAtExit);
        return created;
    }();
    return *instance;
}

CheckLibrary &library()
{
    return state().library;
}

// A check being saved is saved to the end, and the window goes before the
// application object: a program that exits without disconnecting still ends
// cleanly.
void endAtExit()
{
    state().library.finishPrinting();
    delete state().window.data();
}

// Single exit for outcomes: the library notes the text for GetErrorMsg and returns the status for
// the C caller.
int report(const Outcome &outcome)
{
    return library().report(outcome);
}

int succeed()
{
    return report(Outcome::success());
}

// The arguments fill in the message; a bad index, for example, passes the index asked for and the
// number of entries.
int fail(Error error, const QString &arg1 = {}, const QString &arg2 = {})
{
    return report(Outcome::failure(error, arg1, arg2));
}

// A counter of the connected register into the caller's variable.
template <typename T, typename Read>
int counter(T *out, Read read)
{
    // The pointer is checked before the connection, so a null pointer is reported as such even
    // when disconnected. The caller's variable is written only after both checks, and keeps its
    // value on failure.
    if (!out)
        return fail(Error::NullPointer);
    vermo100::EmulatedRegister *device = library().device();
    if (!device)
        return fail(Error::NotConnected);
    *out = read(*device);
    return succeed();
}

template <typename T, typename Read>
int sectionCounter(int section, T *out, Read read)
{
    if (section < 1 || section > vermo100::EmulatedRegister::Sections)
        return fail(Error::BadSection, QString::number(section));
    return counter(out, [&](vermo100::EmulatedRegister &device) { return read(device, section); });
}

// Runs a service function on the connected register. The action must return an Outcome, which
// becomes the status and message of the call; without a connection it is not run.
template <typename Action>
int withDevice(Action action)
{
    vermo100::EmulatedRegister *device = library().device();
    if (!device)
        return fail(Error::NotConnected);
    return report(action(*device));
}

int getLine(const QStringList &lines, int index, char **line)
{
    // Both levels matter: line is the address of the caller's pointer, and that pointer must
    // already designate a buffer, as nothing is allocated here.
    if (!line || !*line)
        return fail(Error::NullPointer);
    // Callers count from 1, so index 1 reads element 0. With an empty list every index fails.
    if (index < 1 || index > lines.size())
        return fail(Error::BadIndex, QString::number(index), QString::number(lines.size()));
    copyOut(line, VERMO100_LINE_BUFFER, lines.at(index - 1));
    return succeed();
}

int addLine(const char *line, bool title)
{
    // The length is measured in the caller's bytes before decoding, which equals the character
    // count in this code page. A null line counts as empty and is added as a blank line.
    const QByteArray bytes(line ? line : "");
    if (bytes.size() > vermo100::CheckBase::LineLength)
        return fail(Error::LineTooLong);
    vermo100::CheckBase &base = library().base();
    return report(title ? base.addTitleLine(fromText(line)) : base.addBottomLine(fromText(line)));
}

} // namespace

extern "C" {

void VERMO100_STDCALL SetChPrepareEvent(TChPrepareEvent handler)
{
    library().events().prepare = handler ? std::function<void(int)>(handler) : nullptr;
}

void VERMO100_STDCALL SetErrorEvent(TErrorEvent handler)
{
    if (!handler) {
        library().events().error = nullptr;
        return;
    }
    library().events().error = [handler](int code, const QString &message) {
        // This array owns the text only until the handler returns; a handler that needs the
        // message later must copy it.
        const QByteArray text = toText(message);
        handler(code, text.constData());
    };
}

void VERMO100_STDCALL SetQueryEvent(TQueryEvent handler)
{
    library().events().query = handler ? std::function<void()>(handler) : nullptr;
}

void VERMO100_STDCALL SetCloseCheckEvent(TCloseCheckEvent handler)
{
    library().events().closeCheck = handler ? std::function<void()>(handler) : nullptr;
}

int VERMO100_STDCALL SetSupplierCode(const char *code)
{
    library().setSupplierCode(fromText(code));
    return succeed();
}

int VERMO100_STDCALL ConnectKKM(int port)
{
    return report(library().connectPort(port));
}

int VERMO100_STDCALL DisconnectKKM(void)
{
    return report(library().disconnect());
}

const char *VERMO100_STDCALL GetErrorMsg(void)
{
    State &current = state();
    // The bytes are kept in the shared state so that the returned pointer outlives this function.
    // The next GetErrorMsg replaces them. No outcome is reported here, so reading the message does
    // not change it.
    current.message = toText(current.library.message());
    return current.message.constData();
}

int VERMO100_STDCALL StartWaiting(int mode)
{
    return report(library().startWaiting(mode));
}

int VERMO100_STDCALL StopWaiting(void)
{
    return report(library().stopWaiting());
}

int VERMO100_STDCALL WaitingStatus(void)
{
    return library().isWaiting() ? 1 : 0;
}

int VERMO100_STDCALL cbClearTitle(void)
{
    library().base().clearTitle();
    return succeed();
}

int VERMO100_STDCALL cbClearBottom(void)
{
    library().base().clearBottom();
    return succeed();
}

int VERMO100_STDCALL cbClearSales(void)
{
    library().base().clearSales();
    return succeed();
}

int VERMO100_STDCALL cbAddTitleLine(const char *line)
{
    return addLine(line, true);
}

int VERMO100_STDCALL cbAddBottomLine(const char *line)
{
    return addLine(line, false);
}

int VERMO100_STDCALL cbGetTitleLinesCount(void)
{
    // The return value is the count, so success has to be recorded separately; otherwise
    // GetErrorMsg would still describe an earlier call. The other getters that return a value do
    // the same.
    succeed();
    return int(library().base().titleLines().size());
}

int VERMO100_STDCALL cbGetBottomLinesCount(void)
{
    succeed();
    return int(library().base().bottomLines().size());
}

int VERMO100_STDCALL cbGetTitleLine(int index, char **line)
{
    return getLine(library().base().titleLines(), index, line);
}

int VERMO100_STDCALL cbGetBottomLine(int index, char **line)
{
    return getLine(library().base().bottomLines(), index, line);
}

int VERMO100_STDCALL cbAddSale(const char *name, double price, double quantity, int section)
{
    // Checked in bytes like the lines. The limit of 51 matches the 52-byte buffer of cbGetSale, so
    // a stored name comes back uncut. Price, quantity and section are left to addSale.
    const QByteArray bytes(name ? name : "");
    if (bytes.size() > vermo100::CheckBase::NameLength)
        return fail(Error::NameTooLong);
    return report(library().base().addSale({fromText(name), price, quantity, section}));
}

int VERMO100_STDCALL cbGetSalesCount(void)
{
    succeed();
    return int(library().base().sales().size());
}

int VERMO100_STDCALL cbGetSale(int index, char **name, double *price, double *quantity, int *section)
{
    // Everything is checked before the first write, so a failed call leaves the caller's variables
    // and buffer untouched.
    if (!name || !*name || !price || !quantity || !section)
        return fail(Error::NullPointer);
    const QList<vermo100::Sale> &sales = library().base().sales();
    if (index < 1 || index > sales.size())
        return fail(Error::BadIndex, QString::number(index), QString::number(sales.size()));
    const vermo100::Sale &sale = sales.at(index - 1);
    copyOut(name, VERMO100_NAME_BUFFER, sale.name);
    *price = sale.price;
    *quantity = sale.quantity;
    *section = sale.section;
    return succeed();
}

int VERMO100_STDCALL cbSetReturnMode(int mode)
{
    return report(library().base().setReturnMode(mode));
}

int VERMO100_STDCALL cbGetReturnMode(void)
{
    succeed();
    return library().base().isReturn() ? 1 : 0;
}

int VERMO100_STDCALL cbSetCreditMode(int mode)
{
    return report(library().base().setCreditMode(mode));
}

int VERMO100_STDCALL cbGetCreditMode(void)
{
    succeed();
    return library().base().isCredit() ? 1 : 0;
}

int VERMO100_STDCALL cbSetCash(double amount)
{
    return report(library().base().setCash(amount));
}

double VERMO100_STDCALL cbGetCash(void)
{
    succeed();
    return library().base().cash();
}

int VERMO100_STDCALL cbSetDiscountValue(int percent)
{
    // The mode is read from the library at the moment of the call; it decides whether a percent
    // other than 0 is accepted.
    return report(library().base().setDiscount(percent, library().discountMode()));
}

int VERMO100_STDCALL cbGetDiscountValue(void)
{
    succeed();
    return library().base().discount();
}

int VERMO100_STDCALL GetDiscountMode(void)
{
    succeed();
    return library().discountMode() ? 1 : 0;
}

int VERMO100_STDCALL cbSetLinesInSale(int lines)
{
    return report(library().base().setLinesInSale(lines));
}

int VERMO100_STDCALL cbGetLinesInSale(void)
{
    succeed();
    return library().base().linesInSale();
}

double VERMO100_STDCALL cbGetSum(void)
{
    succeed();
    // The mode is asked again here, so a stored percent counts only while discounts are allowed:
    // 25.50 with 10 percent gives 22.95, or 25.50 when they are not.
    return library().base().total(library().discountMode());
}

int VERMO100_STDCALL GetBroughtSum(double *sum)
{
    return counter(sum, [](auto &device) { return device.broughtSum(); });
}

int VERMO100_STDCALL GetCashSum(double *sum)
{
    return counter(sum, [](auto &device) { return device.cashSum(); });
}

int VERMO100_STDCALL GetKKMNum(int *number)
{
    return counter(number, [](auto &device) { return device.factoryNumber(); });
}

int VERMO100_STDCALL GetKLNum(int *number)
{
    return counter(number, [](auto &device) { return device.controlTapeNumber(); });
}

int VERMO100_STDCALL GetNI(double *sum)
{
    return counter(sum, [](auto &device) { return device.grandTotal(); });
}

int VERMO100_STDCALL GetRemovedQty(int *count)
{
    return counter(count, [](auto &device) { return device.removedCount(); });
}

int VERMO100_STDCALL GetRemovedSum(double *sum)
{
    return counter(sum, [](auto &device) { return device.removedSum(); });
}

int VERMO100_STDCALL GetReturnedSum(double *sum)
{
    return counter(sum, [](auto &device) { return device.returnedSum(); });
}

int VERMO100_STDCALL GetSaleNum(int *number)
{
    return counter(number, [](auto &device) { return device.nextPurchaseNumber(); });
}

int VERMO100_STDCALL GetSalesSumWithNDEC(double *sum)
{
    return counter(sum, [](auto &device) { return device.salesWithDiscounts(); });
}

int VERMO100_STDCALL GetSalesSumWithoutNDEC(double *sum)
{
    return counter(sum, [](auto &device) { return device.salesWithoutDiscounts(); });
}

int VERMO100_STDCALL GetKKMVers(void)
{
    vermo100::EmulatedRegister *device = library().device();
    if (!device) {
        fail(Error::NotConnected);
        return 0;
    }
    succeed();
    return device->firmwareVersion();
}

int VERMO100_STDCALL GetReturnedSumOnSection(int section, double *sum)
{
    return sectionCounter(section, sum, [](auto &device, int s) { return device.sectionReturns(s); });
}

int VERMO100_STDCALL GetSaleCountOnSection(int section, int *count)
{
    return sectionCounter(section, count, [](auto &device, int s) { return device.sectionSaleCount(s); });
}

int VERMO100_STDCALL GetSalesSumOnSection(int section, double *sum)
{
    return sectionCounter(section, sum, [](auto &device, int s) { return device.sectionSales(s); });
}

int VERMO100_STDCALL ReadSaleFromKL(int number, int *section, int *paymentType, int *discount, double *sum)
{
    if (!section || !paymentType || !discount || !sum)
        return fail(Error::NullPointer);
    vermo100::EmulatedRegister *device = library().device();
    if (!device)
        return fail(Error::NotConnected);
    const std::optional<device::Purchase> purchase = device->purchase(number);
    if (!purchase)
        return fail(Error::NoSuchPurchase, QString::number(number));
    *section = purchase->department;
    *paymentType = purchase->paymentType;
    *discount = int(std::lround(purchase->percents));
    *sum = purchase->summ;
    return succeed();
}

int VERMO100_STDCALL RepeatCheck(void)
{
    return withDevice([](auto &device) { return device.repeatLastCheck(); });
}

int VERMO100_STDCALL ClearIndicator(void)
{
    // setDisplay gives no outcome to pass on, so success is returned explicitly.
    return withDevice([](auto &device) {
        device.setDisplay(QString());
        return Outcome::success();
    });
}

int VERMO100_STDCALL Feed(int lines)
{
    return withDevice([lines](auto &device) { return device.feed(lines); });
}

int VERMO100_STDCALL Lock(void)
{
    return withDevice([](auto &device) {
        const Outcome locked = device.setLocked(true);
        // Success is replaced by one with its own text, so GetErrorMsg says that the keyboard is
        // locked; a failure passes through with its original message.
        return locked.ok() ? Outcome::success(QStringLiteral("Клавиатура ККМ заблокирована.")) : locked;
    });
}

int VERMO100_STDCALL UnLock(void)
{
    return withDevice([](auto &device) {
        const Outcome unlocked = device.setLocked(false);
        return unlocked.ok() ? Outcome::success(QStringLiteral("Клавиатура ККМ разблокирована.")) : unlocked;
    });
}

int VERMO100_STDCALL PrintBarCode(const char *digits, int flag)
{
    const QString text = fromText(digits);
    // Any flag other than 0 prints the digits. Null digits arrive as an empty text, and judging
    // the digits is left to printBarcode, so a missing connection is reported before a bad code.
    return withDevice([&](auto &device) { return device.printBarcode(text, flag != 0); });
}

} // extern "C"
