/*
 * Runs the emulated register on a device::CashRegister whose state file other programs may use as
 * well. Readers of totals take m_lock, sync with the stored state and answer from it or from shift
 * counters that follow the control tape. Single operations run through held(), which takes the
 * device for their duration. A check is booked as one group by bookAll, on the caller's thread or
 * on a worker, and its result is shown afterwards through signals. Private steps such as
 * prepareShift and bookCheck count on their callers for the lock and the group.
 */
#include "EmulatedRegister.h"

#include "Barcode.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <utility>

namespace vermo100 {

namespace {

// The register as it leaves the factory.
const QString factorySerialNumber = QStringLiteral("100123");
const QString factoryRomVersion = QStringLiteral("2.1");
// The register's factory passwords: cashier 1, administrator, tax inspector.
const QString cashierPassword = QStringLiteral("1");
const QString administratorPassword = QStringLiteral("29");
const QString inspectorPassword = QStringLiteral("30");

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zelta/vermo100/");
}

const QString portKey = QStringLiteral("Register/Port");
const QString codeKey = QStringLiteral("Register/SupplierCode");
const QString discountModeKey = QStringLiteral("Register/DiscountMode");

QString amount(double value)
{
    return QLocale::c().toString(value, 'f', 2);
}

} // namespace

EmulatedRegister::EmulatedRegister(QObject *parent, device::CashRegister::Clock clock)
    : QObject(parent)
    , m_register(dataFolder() + QStringLiteral("register.state"), std::move(clock))
{
    loadSettings();
    // A failed load does not stop the construction; its description is kept until takeStartProblem
    // hands it to the first successful connection.
    const device::Outcome loaded = m_register.load();
    if (!loaded.ok())
        m_startProblem = loaded.description;
    leaveFactory();
}

EmulatedRegister::~EmulatedRegister()
{
    // The worker uses this object's members, so it has to end before they are destroyed. Its
    // queued result is then dropped by Qt along with the object.
    waitForPrinting();
}

QString EmulatedRegister::stateFilePath() const
{
    return m_register.stateFilePath();
}

// Takes no lock itself: callers hold m_lock, and must go on holding it while they read, because
// the returned reference is to the shared member that the next call updates.
const ShiftCounters &EmulatedRegister::counters()
{
    m_register.sync();
    m_counters.follow(m_register.controlTape(), m_register.session());
    return m_counters;
}

double EmulatedRegister::cashSum()
{
    // The worker keeps this lock for a whole booking, so a reader called meanwhile waits for its
    // end and does not see a half-booked check.
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    return m_register.cash();
}

double EmulatedRegister::grandTotal()
{
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    return m_register.grandTotal();
}

int EmulatedRegister::controlTapeNumber()
{
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    return m_register.session() + 1;
}

std::optional<device::Purchase> EmulatedRegister::purchase(int number)
{
    const QMutexLocker locker(&m_lock);
    return counters().purchase(number);
}

int EmulatedRegister::nextPurchaseNumber()
{
    const QMutexLocker locker(&m_lock);
    // Gives 1 while the shift has no purchases. It is only a forecast, as another program may sell
    // once the lock is gone.
    return counters().purchaseCount() + 1;
}

QString EmulatedRegister::paperTape() const
{
    return m_register.paperTape();
}

bool EmulatedRegister::isLocked()
{
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    return m_register.keyboardLocked();
}

void EmulatedRegister::loadSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zelta"), QStringLiteral("vermo100"));
    // Port and code are written when absent, so the ini file holds both keys after the first
    // start. The discount mode is only read here, on by default, and is stored when
    // setDiscountMode changes it.
    if (!settings.contains(portKey))
        settings.setValue(portKey, 1);
    if (!settings.contains(codeKey))
        settings.setValue(codeKey, QStringLiteral("12345"));
    // Text that is not a number gives 0, which matches none of the ports 1 to 4 that connectPort
    // accepts, so the register then does not answer.
    m_port = settings.value(portKey).toInt();
    m_supplierCode = settings.value(codeKey).toString();
    m_discountMode = settings.value(discountModeKey, true).toBool();
}

void EmulatedRegister::leaveFactory()
{
    // Another program starting on a new register at the same time may have
    // set it up already.
    m_register.hold();
    const auto released = qScopeGuard([this] { m_register.release(); });
    // A serial number is the sign that the setup has been done, which lets this method be called
    // at each start; the guard above releases the device on this path too.
    if (!m_register.serialNumber().isEmpty())
        return;
    m_register.setIdentity(m_register.model(), factoryRomVersion);
    // The serial number, captions and mode are saved in one go. If the program ends before the
    // commit, the serial number is still empty at the next start and the setup is done again.
    m_register.beginGroup();
    if (enterMode(device::Mode::Inspector, inspectorPassword).ok())
        m_register.setSerialNumber(factorySerialNumber);
    // This register's sections are departments, and the program's title
    // lines head its checks in place of a greeting of its own.
    if (enterMode(device::Mode::Programming, administratorPassword).ok()) {
        for (int section = 1; section <= Sections; ++section)
            m_register.setCaption(device::caption::FirstSectionName + section - 1,
                                  QStringLiteral("ОТД%1").arg(section));
        m_register.setCaption(device::caption::FirstHeaderLine, QString());
    }
    enterMode(device::Mode::Selection, QString());
    m_register.commitGroup();
}

QString EmulatedRegister::takeStartProblem()
{
    // The text is emptied as it is handed out, so a start problem is told once and not at each new
    // connection.
    return std::exchange(m_startProblem, QString());
}

Outcome EmulatedRegister::enterMode(device::Mode mode, const QString &password)
{
    // Being in the mode already counts as success, without the password being looked at.
    if (m_register.mode() == mode)
        return Outcome::success();
    return Outcome::fromRegister(m_register.setMode(mode, password));
}

int EmulatedRegister::factoryNumber()
{
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    return m_register.serialNumber().toInt();
}

int EmulatedRegister::firmwareVersion()
{
    const QMutexLocker locker(&m_lock);
    m_register.sync();
    const QStringList parts = m_register.romVersion().split(QLatin1Char('.'));
    // Version 2.1 gives 2 * 10 + 1 = 21. A missing part counts as 0, so a plain 3 would give 30.
    return parts.value(0).toInt() * 10 + parts.value(1).toInt();
}

double EmulatedRegister::broughtSum()
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().brought());
}

int EmulatedRegister::removedCount()
{
    const QMutexLocker locker(&m_lock);
    return counters().removedCount();
}

double EmulatedRegister::removedSum()
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().removed());
}

double EmulatedRegister::returnedSum()
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().returned());
}

double EmulatedRegister::salesWithDiscounts()
{
    const QMutexLocker locker(&m_lock);
    // One reference serves both figures, so they come from the same reading of the tape; calling
    // counters() twice could let another program's sale in between.
    const ShiftCounters &shift = counters();
    return roundMoney(shift.sold() - shift.returned());
}

double EmulatedRegister::salesWithoutDiscounts()
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().soldBeforeDiscounts());
}

double EmulatedRegister::sectionSales(int section)
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().sectionSales(section));
}

int EmulatedRegister::sectionSaleCount(int section)
{
    const QMutexLocker locker(&m_lock);
    return counters().sectionSaleCount(section);
}

double EmulatedRegister::sectionReturns(int section)
{
    const QMutexLocker locker(&m_lock);
    return roundMoney(counters().sectionReturns(section));
}

// Two guards work together: m_lock keeps out this program's printing thread, and the register's
// hold keeps out other programs. Operations go in as functions so that none runs without both.
device::Outcome EmulatedRegister::held(const std::function<device::Outcome()> &operation)
{
    const QMutexLocker locker(&m_lock);
    // The operation starts from what other programs stored, and saves over
    // none of it.
    device::Outcome outcome;
    {
        m_register.hold();
        const auto released = qScopeGuard([this] { m_register.release(); });
        outcome = operation();
    }
    // Comes after the inner block because leaveFactory takes and releases a hold of its own. The
    // operation's outcome is already kept and is not changed by the setup.
    leaveFactoryAfterFreshStart();
    return outcome;
}

void EmulatedRegister::leaveFactoryAfterFreshStart()
{
    // Compares the register's count of fresh starts with the count last dealt with. When it has
    // moved, the state may lack the serial number and section names, so the setup runs again;
    // noting the count first keeps it to one run for each change.
    const int told = m_register.freshStartsTold();
    if (told == m_freshStartsSetUp)
        return;
    m_freshStartsSetUp = told;
    leaveFactory();
}

Outcome EmulatedRegister::setLocked(bool locked)
{
    return Outcome::fromRegister(held([&] { return m_register.lockKeyboard(locked); }));
}

void EmulatedRegister::setDiscountMode(bool on)
{
    // Setting the same mode again neither writes the settings nor sends the signal, so listeners
    // hear only of changes.
    if (m_discountMode == on)
        return;
    m_discountMode = on;
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zelta"), QStringLiteral("vermo100"))
        .setValue(discountModeKey, on);
    emit discountModeChanged(on);
}

void EmulatedRegister::setDisplay(const QString &text)
{
    m_display = text;
    emit displayChanged(text);
}

// Finds the reasons to refuse a check before anything is printed. The answer holds only for the
// moment: no lock is kept until the booking, so bookCheck still has to pass on what the register
// itself refuses.
Outcome EmulatedRegister::checkPrintable(const CheckBase &check)
{
    if (check.sales().isEmpty())
        return Outcome::failure(Error::EmptyBase);
    if (check.isReturn() && check.isCredit())
        return Outcome::failure(Error::CreditReturn);
    const double total = check.total(m_discountMode);
    // Cash of 0 means that no sum was given and the check is paid exactly. With a total of 150,
    // cash of 100 is refused while 0 passes.
    if (!check.isReturn() && !check.isCredit() && check.cash() > 0 && check.cash() < total)
        return Outcome::failure(Error::CashTooSmall);
    if (check.isReturn() && total > cashSum())
        return Outcome::failure(Error::NotEnoughCash);
    return Outcome::success();
}

Outcome EmulatedRegister::closeShift()
{
    // Leaves the register in the Z report mode; prepareShift switches to registration afterwards.
    if (Outcome o = enterMode(device::Mode::ZReports, administratorPassword); !o.ok())
        return o;
    // The Z report with clearing, as this register's operator runs it: the
    // shift's counters and its control tape start again, the cash and the
    // non-resettable total stay. Both are saved with the caller's group, so
    // the shift is never closed with its old tape left.
    if (Outcome o = Outcome::fromRegister(m_register.report(1, {})); !o.ok())
        return o;
    return Outcome::fromRegister(m_register.report(0, {}));
}

Outcome EmulatedRegister::prepareShift()
{
    // A check left open when the program ended is not this one.
    if (m_register.checkState() != device::CheckKind::None && m_register.mode() == device::Mode::Registration)
        m_register.cancelCheck();
    // The register takes no check in a shift older than a day: its operator
    // closes the shift first.
    if (m_register.sessionOpen() && m_register.sessionOpenedAt().secsTo(m_register.now()) > 24 * 3600) {
        // Reached only past 86400 seconds, so a check at exactly 24 hours still goes into the old
        // shift. If the closing fails, the check is not booked.
        if (Outcome o = closeShift(); !o.ok())
            return o;
    }
    if (Outcome o = enterMode(device::Mode::Registration, cashierPassword); !o.ok())
        return o;
    // The first check of a shift: its title belongs after the shift's opening.
    return Outcome::fromRegister(m_register.openShift());
}

Outcome EmulatedRegister::bookCheck(const CheckBase &check)
{
    for (const QString &line : check.titleLines())
        m_register.printLine(line);
    for (const Sale &sale : check.sales()) {
        // The name is cut to the lines it may take: 2 lines of 18 leave 36 characters, 0 lines
        // leave no name, and 3 lines (54) hold the longest name of 51 whole.
        const device::CashRegister::Sale item{sale.price, sale.quantity, sale.section, 0,
                                              sale.name.left(check.linesInSale() * CheckBase::LineLength)};
        const device::Outcome booked = check.isReturn() ? m_register.returnSale(item) : m_register.registration(item);
        // Returns with the check still open; bookGroup cancels it and rolls the group back.
        if (!booked.ok())
            return Outcome::fromRegister(booked);
    }
    // The sign chooses the kind and only the size is passed on: -10 becomes a charge of 10
    // percent. With 0, or with the discount mode off, no adjustment is made.
    if (const int percent = check.effectiveDiscount(m_discountMode)) {
        const auto kind
            = percent > 0 ? device::CashRegister::Adjustment::Discount : device::CashRegister::Adjustment::Charge;
        if (Outcome o = Outcome::fromRegister(m_register.adjust(kind, true, std::abs(percent), true)); !o.ok())
            return o;
    }
    // The branches go from special to plain: a credit sale ignores any cash given, a return pays
    // out, a sale with cash is closed by the sum handed over, and one without is closed as paid
    // exactly.
    device::Outcome closed;
    if (check.isCredit())
        closed = m_register.closeCheck(1, false);
    else if (check.isReturn())
        closed = m_register.closeCheck(0, true);
    else if (check.cash() > 0)
        closed = m_register.delivery(check.cash());
    else
        closed = m_register.closeCheck(0, false);
    if (!closed.ok())
        return Outcome::fromRegister(closed);
    // Printed after the closing, so they stand below the total and a refused check gets none.
    for (const QString &line : check.bottomLines())
        m_register.printLine(line);
    return Outcome::success();
}

Outcome EmulatedRegister::printCheck(const CheckBase &check)
{
    const Outcome outcome = bookAll(check);
    showBooked(check, outcome);
    return outcome;
}

void EmulatedRegister::printCheckInBackground(const CheckBase &check)
{
    // An earlier worker has to finish first, because resetting the pointer would destroy a thread
    // that is still running.
    waitForPrinting();
    // The check is captured by value, as the caller's object may change or be gone before the
    // thread reads it.
    m_printing.reset(QThread::create([this, check] {
        const Outcome outcome = bookAll(check);
        // Queued to this object, so the display and the signals are handled on its thread and not
        // on the worker. This needs that thread to process events: until it does, checkPrinted
        // does not come and CheckLibrary goes on treating its request as being answered.
        QMetaObject::invokeMethod(
            this,
            [this, check, outcome] {
                // The worker has posted this call but may not have ended yet, so it is joined
                // before its object is deleted.
                waitForPrinting();
                showBooked(check, outcome);
                emit checkPrinted(outcome);
            },
            Qt::QueuedConnection);
    }));
    m_printing->start();
}

// Returns once the booking is over, but the display and checkPrinted may still be waiting in the
// event queue. It must not be called on the worker, which would wait for itself.
void EmulatedRegister::waitForPrinting()
{
    if (!m_printing)
        return;
    m_printing->wait();
    m_printing.reset();
}

Outcome EmulatedRegister::bookAll(const CheckBase &check)
{
    const QMutexLocker locker(&m_lock);
    const Outcome outcome = bookGroup(check);
    // Runs under the same lock but after the group has ended, since leaveFactory opens a group of
    // its own.
    leaveFactoryAfterFreshStart();
    return outcome;
}

Outcome EmulatedRegister::bookGroup(const CheckBase &check)
{
    // One transaction from the shift's state read to the check's close: no
    // other program's check comes between, and a refused check leaves the
    // shift as it was too.
    m_register.beginGroup();
    Outcome outcome = prepareShift();
    if (outcome.ok())
        outcome = bookCheck(check);
    // The commit's outcome becomes the result, so a check that was booked but could not be saved
    // is reported as failed.
    if (outcome.ok())
        return Outcome::fromRegister(m_register.commitGroup());
    // The paper shows the check cancelled; the register keeps nothing of it.
    if (m_register.checkState() != device::CheckKind::None)
        m_register.cancelCheck();
    // Follows the cancelling, which needs the open check that the rollback takes away. A shift
    // closing made by prepareShift for this check is undone as well.
    m_register.rollbackGroup();
    return outcome;
}

void EmulatedRegister::showBooked(const CheckBase &check, const Outcome &outcome)
{
    // Sent for a refused check too, because a cancelled one also leaves lines on the paper. The
    // display is set only on success; on failure CheckLibrary puts the error there.
    emit printed();
    if (outcome.ok())
        setDisplay(QStringLiteral("ИТОГ ") + amount(check.total(m_discountMode)));
}

Outcome EmulatedRegister::repeatLastCheck()
{
    const device::Outcome outcome = held([this] { return m_register.repeatLastCheck(); });
    // Nothing was printed in this case, so it returns before the signal.
    if (outcome.error == device::Error::RecordNotFound)
        return Outcome::failure(Error::NoCheckToRepeat);
    emit printed();
    return Outcome::fromRegister(outcome);
}

Outcome EmulatedRegister::feed(int lines)
{
    if (lines < 1 || lines > MaxFeed)
        return Outcome::failure(Error::BadFeed, QString::number(lines));
    // The paper signal follows whatever the register answers; only a bad line count returns
    // without it, before the device is taken.
    const Outcome outcome = Outcome::fromRegister(held([&] { return m_register.feed(lines); }));
    emit printed();
    return outcome;
}

Outcome EmulatedRegister::printBarcode(const QString &digits, bool withDigits)
{
    // An empty result means that the digits make no EAN-13 code, so they are refused before the
    // device is held.
    if (device::ean13Digits(digits).isEmpty())
        return Outcome::failure(Error::BadBarcode);
    const Outcome outcome = Outcome::fromRegister(held([&] { return m_register.printBarcode(digits, withDigits); }));
    emit printed();
    return outcome;
}

} // namespace vermo100
