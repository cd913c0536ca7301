#include "CashRegister.h"

#include "Barcode.h"
#include "ControlTape.h"
#include "DocumentLayout.h"
#include "SettingsTables.h"
#include "StateLimits.h"

#include "text/Digits.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

#include <cmath>
#include <utility>

namespace device {

namespace {

using limit::kAmount;

QString limitText(double limit)
{
    return QLocale::c().toString(limit, 'f', 2);
}

// An operation that would leave the check's total below zero.
Outcome belowZero(Param blamed, double total)
{
    return {Error::BadParameter, blamed,
            QStringLiteral("Итог чека стал бы меньше нуля (%1): операция не выполнена").arg(limitText(total))};
}

// A value that would take a total past its limit.
Outcome overflow(Param blamed, const QString &total, double limit)
{
    return {Error::AmountOverflow, blamed,
            QStringLiteral("Переполнение: %1 превысил бы предел %2").arg(total, limitText(limit))};
}

} // namespace

CashRegister::CashRegister(const QString &stateFile, Clock clock)
    : m_storage(stateFile)
    , m_paper(stateFile)
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    settings::applyDefaults(m_state);
    m_storage.setBaseline(m_state);
}

void CashRegister::setRules(const Rules &rules)
{
    m_rules = rules;
    m_state.inspectorPassword = rules.factoryInspectorPassword;
    m_storage.setBaseline(m_state);
}

Outcome CashRegister::load()
{
    RegisterState loaded = factoryState();
    const RegisterStorage::LoadResult result = m_storage.load(loaded);
    switch (result.status) {
    case RegisterStorage::LoadStatus::Loaded: m_state = std::move(loaded); return Outcome::success();
    case RegisterStorage::LoadStatus::Missing: return Outcome::success();
    case RegisterStorage::LoadStatus::Unreadable:
        // Nothing is read and nothing saved over it: the next hold reads it.
        return {Error::StateNotSaved, Param::None,
                QStringLiteral("Не удалось прочитать состояние устройства: %1").arg(result.error)};
    case RegisterStorage::LoadStatus::SetAside: break;
    }
    return damaged(result);
}

RegisterState CashRegister::factoryState() const
{
    RegisterState state;
    settings::applyDefaults(state);
    state.inspectorPassword = m_rules.factoryInspectorPassword;
    return state;
}

Outcome CashRegister::damaged(const RegisterStorage::LoadResult &result)
{
    Outcome outcome = Outcome::fail(Error::StateDamaged);
    const QString file = QDir::toNativeSeparators(m_storage.filePath());
    if (!result.setAsidePath.isEmpty()) {
        outcome.description = QStringLiteral("Файл состояния устройства %1 повреждён; он сохранён как %2, "
                                             "устройство начинает работу с начальными значениями")
                                  .arg(file, QFileInfo(result.setAsidePath).fileName());
    } else if (!result.error.isEmpty()) {
        outcome.description
            = QStringLiteral("%1; устройство начинает работу с начальными значениями").arg(result.error);
    } else {
        // The damaged file could not be moved: keep it, and save nothing
        // over it until the user has dealt with it.
        m_saveBlocked = true;
        m_blockedReason = QStringLiteral("Файл состояния устройства %1 повреждён и не может быть отложен; "
                                         "устройство работает без сохранения")
                              .arg(file);
        outcome.description = m_blockedReason;
    }
    return outcome;
}

bool CashRegister::takeDamage()
{
    if (m_paper.damaged()) {
        m_paper.closeFile();
        m_storage.setAsideAsDamaged();
    }
    const std::optional<RegisterStorage::LoadResult> damage = m_storage.takeDamage();
    if (!damage)
        return false;
    // Nothing read from the damaged file is kept: the register starts
    // afresh, as at a start that found it damaged.
    m_paper.closeFile();
    m_state = factoryState();
    m_state.lastError = int(Error::StateDamaged);
    m_storage.setBaseline(m_state);
    m_storage.restore(m_state);
    if (m_test)
        m_test = m_testSaved = m_state;
    if (m_beforeGroup)
        m_beforeGroup = m_state;
    m_unsavedPaper = {};
    m_damageReport = damaged(*damage);
    m_lastErrorDescription = m_damageReport->description;
    ++m_freshStarts;
    return true;
}

QString CashRegister::stateFilePath() const
{
    return m_storage.filePath();
}

QString CashRegister::paperFilePath() const
{
    return m_paper.filePath();
}

QString CashRegister::paperTape() const
{
    return m_paper.contents();
}

const PaperTape &CashRegister::paper() const
{
    return m_paper;
}

RegisterState &CashRegister::st()
{
    return m_test ? *m_test : m_state;
}

const RegisterState &CashRegister::st() const
{
    return m_test ? *m_test : m_state;
}

Outcome CashRegister::commit()
{
    // A test run stores only what it prints: its state is a copy never saved.
    return m_beforeGroup ? Outcome::success() : saveState();
}

template <typename Body>
Outcome CashRegister::operate(Printer printer, std::initializer_list<Mode> modes, Body &&body)
{
    if (printer == Printer::Needed) {
        if (Outcome o = requirePrinter(); !o.ok())
            return o;
    }
    if (modes.size() > 0) {
        if (Outcome o = requireModes(modes); !o.ok())
            return o;
    }
    // One operation happens at one time, however often it reads the clock.
    const bool timed = !m_operationTime;
    if (timed)
        m_operationTime = now();
    const auto untimed = qScopeGuard([this, timed] {
        if (timed)
            m_operationTime.reset();
    });
    if (Outcome o = body(); !o.ok())
        return o;
    return commit();
}

void CashRegister::hold()
{
    // A hold refused leaves the storage refusing every save until the
    // release, with the reason.
    m_storage.hold(m_state);
    takeDamage();
}

void CashRegister::release()
{
    m_storage.release();
}

void CashRegister::setBusyTimeout(int milliseconds)
{
    m_storage.setBusyTimeout(milliseconds);
}

void CashRegister::sync()
{
    if (!m_beforeGroup)
        m_storage.sync(m_state);
    takeDamage();
}

void CashRegister::beginGroup()
{
    if (m_beforeGroup)
        return;
    hold();
    m_beforeGroup = st();
}

Outcome CashRegister::commitGroup()
{
    if (!m_beforeGroup)
        return Outcome::success();
    // The group's state goes back first when the save fails: the storage
    // restores only what it stored, which a test run's copy is not. After
    // damage, nothing from before it goes back.
    RegisterState before = std::move(*m_beforeGroup);
    m_beforeGroup.reset();
    const int freshStarts = m_freshStarts;
    const Outcome saved = saveState();
    if (!saved.ok() && freshStarts == m_freshStarts)
        st() = std::move(before);
    release();
    return saved;
}

void CashRegister::rollbackGroup()
{
    if (!m_beforeGroup)
        return;
    st() = std::move(*m_beforeGroup);
    m_beforeGroup.reset();
    m_unsavedPaper = {};
    release();
}

bool CashRegister::groupOpen() const
{
    return m_beforeGroup.has_value();
}

const QByteArray &CashRegister::driverData() const
{
    return m_state.driverData;
}

void CashRegister::setDriverData(const QByteArray &data)
{
    m_state.driverData = data;
    m_state.markChanged(RegisterState::DriverPart);
}

void CashRegister::printOnDriverRoll(const QStringList &lines)
{
    m_unsavedPaper.driverRoll.push_back(lines);
}

Outcome CashRegister::saveDriverData()
{
    return m_beforeGroup ? Outcome::success() : saveState();
}

Outcome CashRegister::saveState()
{
    const bool printed = !m_unsavedPaper.registerRoll.empty() || !m_unsavedPaper.driverRoll.empty();
    Outcome failed;
    if (takeDamage() || m_damageReport) {
        failed = *std::exchange(m_damageReport, std::nullopt);
    } else if (m_saveBlocked) {
        failed = {Error::StateNotSaved, Param::None, m_blockedReason};
    } else {
        QString error;
        if (m_storage.save(m_state, m_unsavedPaper, &error, !m_test)) {
            m_unsavedPaper = {};
            if (m_test)
                m_testSaved = *m_test;
            // Damage met on the way after the commit is told by the next operation.
            takeDamage();
            return Outcome::success();
        }
        if (takeDamage())
            failed = *std::exchange(m_damageReport, std::nullopt);
        else
            failed = {Error::StateNotSaved, Param::None,
                      (printed ? QStringLiteral("Не удалось сохранить состояние устройства и напечатанный документ, "
                                                "операция отменена: %1")
                               : QStringLiteral("Не удалось сохранить состояние устройства, операция отменена: %1"))
                          .arg(error)};
    }
    // Nothing of the operation stays: neither its changes nor its paper,
    // nor those of a test run's copy.
    m_unsavedPaper = {};
    m_storage.restore(m_state);
    if (m_test)
        *m_test = m_testSaved;
    return failed;
}

// Identity -----------------------------------------------------------------

int CashRegister::model() const
{
    return m_state.model;
}

QString CashRegister::romVersion() const
{
    return m_state.romVersion;
}

Outcome CashRegister::setIdentity(int model, const QString &romVersion)
{
    if (model < 0 || model > 99)
        return Outcome::badParam(Param::None);
    m_state.model = model;
    m_state.romVersion = romVersion;
    if (m_test) {
        m_test->model = model;
        m_test->romVersion = romVersion;
        m_testSaved.model = model;
        m_testSaved.romVersion = romVersion;
    }
    // The identity is the installation's, not a test's: it is saved in any mode.
    return saveState();
}

QString CashRegister::modelName(int model)
{
    static const char *const names[]
        = {"МЕРАН-МИКРО-Ф", "ОРДИС-МИКРО-Ф", "МЕРАН-МИНИ-ФР-Ф", "Ордис-POS-Ф",  "КОРСИ-МИНИ-Ф",
           "ОРДИС-АВТО-Ф",  "ОРДИС-2000Ф",   "МЕРАН-01-01Ф",    "МЕРАН-01-02Ф", "МЕРАН-01-03Ф",
           "ТАЛМА-100Ф",    "ТАЛМА-200Ф",    "ОРДИС-ФР-Ф",      "Лирон-Ф",      "ОРДИС-950-Ф"};
    if (model < 0 || model >= int(std::size(names)))
        return QStringLiteral("Модель %1").arg(model);
    return QString::fromUtf8(names[model]);
}

void CashRegister::setTestMode(bool on)
{
    if (on && !m_test) {
        m_test = m_state;
        m_testSaved = m_state;
    } else if (!on) {
        m_test.reset();
        m_testSaved = {};
    }
}

bool CashRegister::testMode() const
{
    return m_test.has_value();
}

// Modes ----------------------------------------------------------------------

Mode CashRegister::mode() const
{
    return st().mode;
}

int CashRegister::advancedMode() const
{
    // Every command completes at once, so the register is mostly waiting for
    // the next one (sub-mode 0); an open check waits for its next line (12);
    // the service mode runs tests once the register has its serial number
    // (74) and reports itself not initialised before (79).
    const RegisterState &s = st();
    if (s.mode == Mode::Registration && s.check.kind != CheckKind::None)
        return 2;
    if (s.mode == Mode::Service)
        return s.serialNumber.isEmpty() ? 9 : 4;
    return 0;
}

int CashRegister::operatorNumber() const
{
    return st().operatorNumber;
}

bool CashRegister::passwordEntered() const
{
    return st().mode != Mode::Selection;
}

QString CashRegister::passwordFor(int operatorNumber) const
{
    if (operatorNumber >= 1 && operatorNumber <= kCashierCount)
        return st().captions[size_t(caption::FirstCashierPassword + operatorNumber - 1)];
    if (operatorNumber == kAdministrator)
        return st().captions[caption::AdministratorPassword];
    return st().captions[caption::SystemAdministratorPassword];
}

Outcome CashRegister::setMode(Mode mode, const QString &password)
{
    RegisterState &s = st();
    if (s.check.kind != CheckKind::None)
        return Outcome::fail(Error::CheckOpen, Param::Mode);
    // Already in the mode: done, if the register could be held for it.
    if (s.mode == mode && mode != Mode::Selection)
        return storageReady();
    int who = -1;
    const QString typed = password.trimmed();
    if (mode == Mode::Selection) {
        who = 0;
    } else if (mode == Mode::Inspector) {
        if (!typed.isEmpty() && typed == s.inspectorPassword)
            who = 0;
    } else {
        // Cashiers may sell and read X reports; the administrator also takes
        // Z reports and programs; the system administrator may do anything.
        const int lowest = (mode == Mode::Registration || mode == Mode::XReports) ? 1
            : mode == Mode::Service                                               ? kSystemAdministrator
                                                                                  : kAdministrator;
        for (int op = lowest; op <= kSystemAdministrator && who < 0; ++op) {
            if (op > kCashierCount && op < kAdministrator)
                continue;
            if (!typed.isEmpty() && passwordFor(op) == typed)
                who = op;
        }
    }
    if (who < 0)
        return Outcome::fail(Error::WrongPassword, Param::Password);
    s.mode = mode;
    s.operatorNumber = who;
    return commit();
}

Outcome CashRegister::requireMode(Mode mode) const
{
    return requireModes({mode});
}

Outcome CashRegister::storageReady() const
{
    if (m_damageReport)
        return *std::exchange(m_damageReport, std::nullopt);
    const QString busy = m_storage.holdError();
    if (!busy.isEmpty())
        return {Error::StateNotSaved, Param::None, QStringLiteral("Операция не выполнена: %1").arg(busy)};
    return Outcome::success();
}

Outcome CashRegister::requireModes(std::initializer_list<Mode> modes) const
{
    if (Outcome o = storageReady(); !o.ok())
        return o;
    for (Mode m : modes)
        if (st().mode == m)
            return Outcome::success();
    return Outcome::fail(Error::WrongMode);
}

Outcome CashRegister::requirePrinter() const
{
    if (Outcome o = storageReady(); !o.ok())
        return o;
    if (m_hardware.printerLinkLost)
        return Outcome::fail(Error::PrinterLinkLost);
    if (m_hardware.coverOpen)
        return Outcome::fail(Error::CoverOpen);
    if (m_hardware.checkPaperOut)
        return Outcome::fail(Error::NoCheckPaper);
    if (m_hardware.controlPaperOut)
        return Outcome::fail(Error::NoControlPaper);
    return Outcome::success();
}

// Documents ------------------------------------------------------------------

double CashRegister::roundMoney(double amount) const
{
    const double scale = std::pow(10.0, st().pointPosition);
    return std::round(amount * scale) / scale;
}

void CashRegister::print(const QStringList &lines)
{
    QStringList document;
    if (m_test)
        document << DocumentLayout::testModeMark();
    document << lines;
    m_unsavedPaper.registerRoll.push_back(document);
}

DocumentLayout CashRegister::documents() const
{
    return DocumentLayout(st(), modelName(st().model));
}

void CashRegister::addTape(int type, double summ, int department, double quantity, double percents, int plu)
{
    RegisterState &s = st();
    const QDateTime t = now();
    TapeRecord r;
    r.type = quint8(type);
    r.checkNumber = s.documentNumber;
    r.summ = summ;
    r.department = quint8(department);
    r.quantity = quantity;
    r.percents = percents;
    r.pluNumber = plu;
    r.operatorNumber = quint8(s.operatorNumber);
    r.day = quint8(t.date().day());
    r.month = quint8(t.date().month());
    r.year = quint16(t.date().year());
    r.hour = quint8(t.time().hour());
    r.minute = quint8(t.time().minute());
    s.tape.push_back(r);
}

Outcome CashRegister::prepareDocument()
{
    RegisterState &s = st();
    s.drawerOpened = false;
    if (s.sessionOpen) {
        if (s.sessionOpenedAt.secsTo(now()) > 24 * 3600)
            return Outcome::fail(Error::ShiftTooLong);
        return Outcome::success();
    }
    s.sessionOpen = true;
    s.sessionOpenedAt = now();
    print(documents().shiftOpened(now()));
    return Outcome::success();
}

Outcome CashRegister::sell(CheckKind kind, const Sale &input)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        Sale sale = input;
        if (s.values[value::SaleByCode] == 1) {
            const auto found = s.plu.find(sale.pluNumber);
            if (found == s.plu.end() || sale.pluNumber > tableCapacity().goods)
                return Outcome::fail(Error::RecordNotFound, Param::GoodsNumber);
            sale.price = found->second.price;
            sale.department = found->second.department;
        } else {
            sale.pluNumber = 0;
        }
        if (!(sale.price > 0 || (m_rules.zeroPriceSales && sale.price == 0)) || sale.price > kAmount)
            return Outcome::badParam(Param::Price);
        if (!(sale.quantity > 0) || sale.quantity > limit::kQuantity)
            return Outcome::badParam(Param::Quantity);
        if (sale.department < 0 || sale.department > kDepartmentCount)
            return Outcome::badParam(Param::Department);
        if (s.check.kind != CheckKind::None && s.check.kind != kind)
            return Outcome::fail(Error::WrongCheckKind);
        CheckLine line;
        line.department = sale.department == 0 ? 1 : sale.department;
        line.pluNumber = sale.pluNumber;
        line.price = sale.price;
        line.quantity = sale.quantity;
        const double amount = roundMoney(line.price * line.quantity);
        if (s.check.total() + amount > kAmount)
            return Outcome::fail(Error::AmountOverflow, Param::Price);
        if (s.check.kind == CheckKind::None) {
            if (Outcome o = prepareDocument(); !o.ok())
                return o;
            s.check.kind = kind;
            s.documentNumber = s.documentNumber % 9999 + 1; // numbers run from 1 to 9999 and wrap
            print(documents().checkHeader(now()));
        }
        line.base = amount;
        s.check.lines.push_back(line);
        static const int pluTypes[] = {0, tx::PluSale, tx::PluReturn, tx::PluAnnulment};
        static const int types[] = {0, tx::Sale, tx::Return, tx::Annulment};
        if (line.pluNumber)
            addTape(pluTypes[int(kind)], 0, 0, line.quantity, 0, line.pluNumber);
        addTape(types[int(kind)], amount, line.department);
        print(documents().saleLine(line, sale.name));
        return Outcome::success();
    });
}

Outcome CashRegister::registration(const Sale &sale)
{
    return sell(CheckKind::Sale, sale);
}

Outcome CashRegister::returnSale(const Sale &sale)
{
    return sell(CheckKind::Return, sale);
}

Outcome CashRegister::annulate(const Sale &sale)
{
    return sell(CheckKind::Annulment, sale);
}

Outcome CashRegister::storno(const Sale &sale)
{
    if (Outcome o = requirePrinter(); !o.ok())
        return o;
    if (Outcome o = requireMode(Mode::Registration); !o.ok())
        return o;
    RegisterState &s = st();
    if (s.check.kind == CheckKind::None)
        return Outcome::fail(Error::CheckNotOpen);
    if (!(sale.quantity > 0))
        return Outcome::badParam(Param::Quantity);
    const int department = sale.department == 0 ? 1 : sale.department;
    for (auto it = s.check.lines.rbegin(); it != s.check.lines.rend(); ++it) {
        CheckLine &line = *it;
        if (line.department != department || line.price != sale.price || line.quantity < sale.quantity)
            continue;
        const double removed = roundMoney(line.price * sale.quantity);
        const bool whole = line.quantity == sale.quantity;
        if (!whole && line.amount() - removed < 0)
            return Outcome::fail(Error::NothingToCancel, Param::Quantity);
        // A whole line takes its own adjustment with it.
        const double left = roundMoney(s.check.total() - (whole ? line.amount() : removed));
        if (left < 0)
            return belowZero(Param::Quantity, left);
        if (line.pluNumber)
            addTape(tx::PluStorno, 0, 0, sale.quantity, 0, line.pluNumber);
        addTape(tx::Storno, removed, department);
        print(documents().stornoLine(department, line.price, sale.quantity, removed));
        if (whole) {
            s.check.lines.erase(std::next(it).base());
        } else {
            line.quantity -= sale.quantity;
            line.base = roundMoney(line.base - removed);
        }
        return commit();
    }
    return Outcome::fail(Error::NothingToCancel, Param::Price);
}

Outcome CashRegister::adjust(Adjustment kind, bool percent, double amount, bool wholeCheck)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.check.kind == CheckKind::None || s.check.lines.empty())
            return Outcome::fail(Error::CheckNotOpen);
        const Param blamed = percent ? Param::Percents : Param::Sum;
        if (!(amount > 0) || (percent && amount > 99.99) || amount > kAmount)
            return Outcome::badParam(blamed);
        const double base = wholeCheck ? s.check.total() : s.check.lines.back().amount();
        const double sum = roundMoney(percent ? base * amount / 100.0 : amount);
        if (kind == Adjustment::Discount && sum > base)
            return Outcome::badParam(blamed);
        const double signedSum = kind == Adjustment::Discount ? -sum : sum;
        if (!withinLimit(roundMoney(s.check.total() + signedSum), kAmount))
            return overflow(blamed, QStringLiteral("итог чека"), kAmount);
        if (roundMoney(s.check.total() + signedSum) < 0)
            return belowZero(blamed, roundMoney(s.check.total() + signedSum));
        if (wholeCheck)
            s.check.adjustment += signedSum;
        else
            s.check.lines.back().adjustment += signedSum;
        const bool discount = kind == Adjustment::Discount;
        int type;
        if (percent)
            type = wholeCheck ? (discount ? tx::CheckPercentDiscount : tx::CheckPercentCharge)
                              : (discount ? tx::LinePercentDiscount : tx::LinePercentCharge);
        else
            type = wholeCheck ? (discount ? tx::CheckSumDiscount : tx::CheckSumCharge)
                              : (discount ? tx::LineSumDiscount : tx::LineSumCharge);
        addTape(type, percent ? 0 : sum, 0, 0, percent ? amount : 0);
        print(documents().adjustmentLine(discount, percent, amount, wholeCheck, sum));
        return Outcome::success();
    });
}

Outcome CashRegister::resetAdjustments(bool wholeCheck)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.check.kind == CheckKind::None || s.check.lines.empty())
            return Outcome::fail(Error::CheckNotOpen);
        double &target = wholeCheck ? s.check.adjustment : s.check.lines.back().adjustment;
        if (target == 0)
            return Outcome::fail(Error::NothingToCancel, Param::AdjustmentTarget);
        if (roundMoney(s.check.total() - target) < 0)
            return belowZero(Param::AdjustmentTarget, roundMoney(s.check.total() - target));
        target = 0;
        addTape(tx::ResetAdjustments, 0);
        print(DocumentLayout::adjustmentsReset(wholeCheck));
        return Outcome::success();
    });
}

Outcome CashRegister::countCheck(const OpenCheck &check, int paymentType, Counters &counters) const
{
    const RegisterState &s = st();
    ShiftTotals &t = counters.shift;
    const double total = check.total();
    const double sign = check.kind == CheckKind::Sale ? 1.0 : -1.0;
    ++t.checks;
    double discounts = check.adjustment < 0 ? -check.adjustment : 0;
    double charges = check.adjustment > 0 ? check.adjustment : 0;
    bool within = true;
    auto add = [&within](double &counter, double amount) {
        counter += amount;
        within = within && withinLimit(counter, limit::kTotal);
    };
    for (const CheckLine &line : check.lines) {
        add(t.sections[size_t(line.department - 1)], sign * line.amount());
        if (line.pluNumber)
            add(t.pluQuantities[line.pluNumber], sign * line.quantity);
        if (line.adjustment < 0)
            discounts -= line.adjustment;
        else
            charges += line.adjustment;
    }
    if (check.kind == CheckKind::Sale) {
        add(t.sales, total);
        add(t.discounts, discounts);
        add(t.charges, charges);
    } else if (check.kind == CheckKind::Return) {
        add(t.returns, total);
    } else {
        add(t.annulments, total);
    }
    add(t.payments[size_t(paymentType)], sign * total);
    add(t.cashiers[size_t(qBound(0, s.operatorNumber, kSystemAdministrator))], sign * total);
    add(t.hours[size_t(qBound(0, now().time().hour(), 23))], sign * total);
    if (!within)
        return overflow(Param::None, QStringLiteral("счётчик смены"), limit::kTotal);
    if (check.kind == CheckKind::Sale) {
        counters.grandTotal += total;
        if (!withinLimit(counters.grandTotal, limit::kTotal))
            return overflow(Param::None, QStringLiteral("необнуляемый итог"), limit::kTotal);
    }
    if (paymentType == 0) {
        counters.cash += sign * total;
        if (!withinLimit(counters.cash, limit::kTotal))
            return overflow(Param::None, QStringLiteral("остаток наличных в денежном ящике"), limit::kTotal);
    }
    return Outcome::success();
}

void CashRegister::bookCheck(Counters &&counters)
{
    RegisterState &s = st();
    s.shift = std::move(counters.shift);
    s.cash = counters.cash;
    s.grandTotal = counters.grandTotal;
    s.check = {};
}

Outcome CashRegister::closeCheck(int paymentType, bool checkCash)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        static const int allowedBy[]
            = {-1, value::PaymentType2Allowed, value::PaymentType3Allowed, value::PaymentType4Allowed};
        if (paymentType < 0 || paymentType >= kPaymentTypeCount
            || (paymentType > 0 && s.values[size_t(allowedBy[paymentType])] == 0))
            return Outcome::badParam(Param::PaymentType);
        const double total = roundMoney(s.check.total());
        if (total < 0)
            return belowZero(Param::None, total);
        if (s.check.kind != CheckKind::Sale && paymentType == 0 && checkCash && s.cash < total)
            return Outcome::fail(Error::NotEnoughCash);
        Counters counters{s.shift, s.cash, s.grandTotal};
        if (Outcome o = countCheck(s.check, paymentType, counters); !o.ok())
            return o;
        // The payment record keeps its payment type where a line keeps its department.
        addTape(tx::Payment, total, paymentType);
        addTape(s.check.kind == CheckKind::Sale ? tx::SaleClosed : tx::ReturnClosed, total);
        print(documents().checkClosed(paymentType, total));
        bookCheck(std::move(counters));
        s.drawerOpened = s.drawerOpened || paymentType == 0;
        return Outcome::success();
    });
}

Outcome CashRegister::delivery(double tendered)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        if (s.check.kind != CheckKind::Sale)
            return Outcome::fail(Error::WrongCheckKind);
        const double total = roundMoney(s.check.total());
        if (!(tendered >= 0) || tendered > kAmount)
            return Outcome::badParam(Param::Sum);
        if (roundMoney(tendered) < total)
            return Outcome::fail(Error::NotEnoughPayment, Param::Sum);
        const double change = roundMoney(tendered - total);
        Counters counters{s.shift, s.cash, s.grandTotal};
        if (Outcome o = countCheck(s.check, 0, counters); !o.ok())
            return o;
        addTape(tx::Payment, roundMoney(tendered));
        addTape(tx::Change, change);
        addTape(tx::SaleClosed, total);
        print(documents().checkClosedWithChange(total, tendered, change));
        bookCheck(std::move(counters));
        s.drawerOpened = true;
        return Outcome::success();
    });
}

Outcome CashRegister::cancelCheck()
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        addTape(tx::CheckCancelled, 0);
        print(documents().checkCancelled());
        s.check = {};
        return Outcome::success();
    });
}

Outcome CashRegister::inputRoute(int routeCode)
{
    return operate(Printer::NotNeeded, {Mode::Registration}, [&]() -> Outcome {
        if (routeCode < 0 || routeCode > 9999)
            return Outcome::badParam(Param::RouteCode);
        if (st().check.kind != CheckKind::None)
            if (Outcome o = requirePrinter(); !o.ok())
                return o;
        st().check.routeCode = routeCode;
        if (st().check.kind != CheckKind::None)
            print(DocumentLayout::routeLine(routeCode));
        return Outcome::success();
    });
}

Outcome CashRegister::showSubtotal()
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        if (st().check.kind == CheckKind::None)
            return Outcome::fail(Error::CheckNotOpen);
        print(documents().subtotal(roundMoney(st().check.total())));
        return Outcome::success();
    });
}

Outcome CashRegister::openShift()
{
    if (Outcome o = requirePrinter(); !o.ok())
        return o;
    if (Outcome o = requireMode(Mode::Registration); !o.ok())
        return o;
    if (st().check.kind != CheckKind::None)
        return Outcome::fail(Error::CheckOpen);
    if (st().sessionOpen)
        return Outcome::success();
    if (Outcome o = prepareDocument(); !o.ok())
        return o;
    return commit();
}

Outcome CashRegister::cashIncome(double summ)
{
    return moveCash(CashMove::In, summ, false);
}

Outcome CashRegister::cashOutcome(double summ, bool checkCash)
{
    return moveCash(CashMove::Out, summ, checkCash);
}

Outcome CashRegister::moveCash(CashMove move, double summ, bool checkCash)
{
    return operate(Printer::Needed, {Mode::Registration}, [&]() -> Outcome {
        const bool in = move == CashMove::In;
        RegisterState &s = st();
        if (s.check.kind != CheckKind::None)
            return Outcome::fail(Error::CheckOpen);
        if (!(summ > 0) || summ > kAmount)
            return Outcome::badParam(Param::Sum);
        const double sum = roundMoney(summ);
        if (!in && checkCash && s.cash < sum)
            return Outcome::fail(Error::NotEnoughCash, Param::Sum);
        double &shiftCounter = in ? s.shift.cashIncome : s.shift.cashOutcome;
        if (!withinLimit(in ? s.cash + sum : s.cash - sum, limit::kTotal))
            return overflow(Param::Sum, QStringLiteral("остаток наличных в денежном ящике"), limit::kTotal);
        if (!withinLimit(shiftCounter + sum, limit::kTotal))
            return overflow(Param::Sum, QStringLiteral("счётчик смены"), limit::kTotal);
        if (Outcome o = prepareDocument(); !o.ok())
            return o;
        s.documentNumber = s.documentNumber % 9999 + 1; // numbers run from 1 to 9999 and wrap
        if (in)
            s.cash += sum;
        else
            s.cash -= sum;
        shiftCounter += sum;
        addTape(in ? tx::CashIncome : tx::CashOutcome, sum);
        s.drawerOpened = true;
        print(in ? documents().cashIncome(sum) : documents().cashOutcome(sum));
        return Outcome::success();
    });
}

// Printing and peripherals ---------------------------------------------------

Outcome CashRegister::printLine(const QString &text)
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        print({text});
        return Outcome::success();
    });
}

Outcome CashRegister::printOnSlip(const QString &text)
{
    return operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        if (st().values[40] == 0)
            return Outcome::fail(Error::NotSupportedByModel);
        print(DocumentLayout::slipLine(text));
        return Outcome::success();
    });
}

Outcome CashRegister::display(const QString &text, bool append)
{
    return operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        print(DocumentLayout::displayLine(text, append));
        return Outcome::success();
    });
}

Outcome CashRegister::printHeader()
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        print(documents().header());
        return Outcome::success();
    });
}

Outcome CashRegister::printFooter()
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        print(documents().footer());
        return Outcome::success();
    });
}

Outcome CashRegister::cut(bool full)
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        // Only the printers with a cutter.
        if (st().model != 12 && st().model != 14)
            return Outcome::fail(Error::NotSupportedByModel);
        print(DocumentLayout::cut(full));
        return Outcome::success();
    });
}

Outcome CashRegister::beep()
{
    return Outcome::success();
}

Outcome CashRegister::openDrawer()
{
    return operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        st().drawerOpened = true;
        return Outcome::success();
    });
}

Outcome CashRegister::shutDrawer()
{
    if (!st().drawerOpened)
        return Outcome::success();
    st().drawerOpened = false;
    const Outcome saved = commit();
    // The drawer is shut whether or not that is stored: a status read
    // that shuts it does not fail for a folder it cannot write.
    if (saved.error == Error::StateNotSaved) {
        st().drawerOpened = false;
        return Outcome::success();
    }
    return saved;
}

Outcome CashRegister::lockKeyboard(bool locked)
{
    return operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        st().keyboardLocked = locked;
        return Outcome::success();
    });
}

Outcome CashRegister::testRun()
{
    return operate(Printer::Needed, {Mode::Selection, Mode::Service}, [&]() -> Outcome {
        print(documents().testRun());
        return Outcome::success();
    });
}

Outcome CashRegister::feed(int lines)
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        if (lines < 1 || lines > MaxFeedLines)
            return Outcome::badParam(Param::None);
        print(DocumentLayout::feed(lines));
        return Outcome::success();
    });
}

Outcome CashRegister::printBarcode(const QString &digits, bool withDigits)
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        const QString full = ean13Digits(digits);
        if (full.isEmpty())
            return Outcome::badParam(Param::Barcode);
        print(DocumentLayout::barcode(full, withDigits));
        return Outcome::success();
    });
}

Outcome CashRegister::repeatLastCheck()
{
    return operate(Printer::Needed, {}, [&]() -> Outcome {
        const QStringList copy = lastCheckCopy(st().tape, st().pointPosition);
        if (copy.isEmpty())
            return Outcome::fail(Error::RecordNotFound);
        print(copy);
        return Outcome::success();
    });
}

// Reports ----------------------------------------------------------------------

Outcome CashRegister::fiscalShifts(int type, const FiscalQuery &q, std::vector<FiscalRecord> &shifts) const
{
    const bool byDates = type == 3 || type == 5;
    if (byDates && (!q.firstDate.isValid() || !q.lastDate.isValid() || q.lastDate < q.firstDate))
        return Outcome::badParam(!q.firstDate.isValid() ? Param::Day : Param::EndDay);
    if (!byDates && (q.firstSession < 1 || q.lastSession < q.firstSession))
        return Outcome::badParam(q.firstSession < 1 ? Param::Session : Param::EndSession);
    for (const FiscalRecord &r : st().fiscalMemory) {
        if (r.kind != FiscalRecord::Shift)
            continue;
        const bool inside = byDates ? (r.date >= q.firstDate && r.date <= q.lastDate)
                                    : (r.session >= q.firstSession && r.session <= q.lastSession);
        if (inside)
            shifts.push_back(r);
    }
    if (shifts.empty())
        return Outcome::fail(Error::NoRecordsInRange, byDates ? Param::Day : Param::Session);
    return Outcome::success();
}

Outcome CashRegister::report(int type, const FiscalQuery &query)
{
    RegisterState &s = st();
    if (type >= 0 && type <= 11)
        if (Outcome o = requirePrinter(); !o.ok())
            return o;
    switch (type) {
    case 0: {
        if (Outcome o = requireMode(Mode::ZReports); !o.ok())
            return o;
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        s.tape.clear();
        print(DocumentLayout::tapeCleared(now()));
        return commit();
    }
    case 1: {
        if (Outcome o = requireMode(Mode::ZReports); !o.ok())
            return o;
        if (s.check.kind != CheckKind::None)
            return Outcome::fail(Error::CheckOpen);
        if (s.session >= limit::kSession)
            return {Error::FiscalMemoryFull, Param::None,
                    QStringLiteral("Номера смен исчерпаны: смена %1 последняя").arg(limit::kSession)};
        QStringList lines = documents().zReport(now());
        const double total = s.shift.sales - s.shift.returns - s.shift.annulments;
        ++s.session;
        if (s.fiscal || m_rules.shiftsBeforeFiscalization)
            s.fiscalMemory.push_back({FiscalRecord::Shift, s.session, now().date(), total, {}, {}});
        s.lastShiftTotal = total;
        s.shift = {};
        s.sessionOpen = false;
        s.drawerOpened = false;
        print(lines << documents().shiftClosed());
        return commit();
    }
    case 2:
        if (Outcome o = requireMode(Mode::XReports); !o.ok())
            return o;
        print(documents().xReport(now()));
        return commit();
    case 3:
    case 4:
    case 5:
    case 6: {
        if (Outcome o = requireMode(Mode::Inspector); !o.ok())
            return o;
        if (!s.fiscal)
            return Outcome::fail(Error::NotFiscal);
        std::vector<FiscalRecord> shifts;
        if (Outcome o = fiscalShifts(type, query, shifts); !o.ok())
            return o;
        print(documents().fiscalReport(type >= 5, shifts));
        return commit();
    }
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: {
        if (Outcome o = requireModes({Mode::XReports, Mode::ZReports}); !o.ok())
            return o;
        const DocumentLayout layout = documents();
        if (type == 7)
            print(layout.sectionReport());
        else if (type == 8)
            print(layout.cashierReport());
        else if (type == 9)
            print(layout.goodsReport());
        else if (type == 11)
            print(layout.quantityReport());
        else
            print(layout.hourlyReport());
        return commit();
    }
    default: return Outcome::badParam(Param::ReportType);
    }
}

Outcome CashRegister::fiscalRange(FiscalQuery &range) const
{
    if (Outcome o = requireMode(Mode::Inspector); !o.ok())
        return o;
    if (!st().fiscal)
        return Outcome::fail(Error::NotFiscal);
    bool any = false;
    for (const FiscalRecord &r : st().fiscalMemory) {
        if (r.kind != FiscalRecord::Shift)
            continue;
        if (!any) {
            range.firstSession = r.session;
            range.firstDate = r.date;
        }
        range.lastSession = r.session;
        range.lastDate = r.date;
        any = true;
    }
    return any ? Outcome::success() : Outcome::fail(Error::NoRecordsInRange);
}

Outcome CashRegister::fiscalize(const QString &machineNumber, const QString &inn, const QString &newPassword)
{
    return operate(Printer::Needed, {Mode::Inspector}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.serialNumber.isEmpty())
            return Outcome::fail(Error::SerialNumberMissing, Param::SerialNumber);
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        if (!platform::isDigits(machineNumber, 1, 10))
            return Outcome::badParam(Param::MachineNumber);
        if (!platform::isDigits(inn, 1, 12))
            return Outcome::badParam(Param::TaxpayerNumber);
        if (!platform::isDigits(newPassword, 1, 8))
            return Outcome::badParam(Param::Password);
        if (s.fiscal && s.reRegistrations >= m_rules.reRegistrationLimit)
            return Outcome::fail(Error::FiscalMemoryFull);
        const FiscalRecord::Kind kind = s.fiscal ? FiscalRecord::ReRegistration : FiscalRecord::Fiscalization;
        if (s.fiscal)
            ++s.reRegistrations;
        s.fiscal = true;
        s.machineNumber = machineNumber;
        s.inn = inn;
        s.inspectorPassword = newPassword;
        s.fiscalMemory.push_back({kind, s.session, now().date(), 0, machineNumber, inn});
        print(documents().fiscalization(s.fiscalMemory.back(), now()));
        return Outcome::success();
    });
}

Outcome CashRegister::setSerialNumber(const QString &serialNumber)
{
    return operate(Printer::Needed, {Mode::Inspector}, [&]() -> Outcome {
        if (!st().serialNumber.isEmpty())
            return Outcome::fail(Error::SerialNumberSet, Param::SerialNumber);
        if (!platform::isDigits(serialNumber, 1, 8))
            return Outcome::badParam(Param::SerialNumber);
        st().serialNumber = serialNumber;
        print(DocumentLayout::serialNumberEntered(serialNumber));
        return Outcome::success();
    });
}

Outcome CashRegister::resetSummary()
{
    return operate(Printer::Needed, {Mode::ZReports}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.fiscal)
            return Outcome::fail(Error::AlreadyFiscal);
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        s.grandTotal = 0;
        s.lastShiftTotal = 0;
        s.session = 0;
        s.documentNumber = 0;
        s.tape.clear();
        print(DocumentLayout::summaryReset(now()));
        return Outcome::success();
    });
}

Outcome CashRegister::initSettings()
{
    return operate(Printer::Needed, {Mode::Programming, Mode::Service}, [&]() -> Outcome {
        if (st().sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        settings::applyDefaults(st());
        print(DocumentLayout::tablesInitialised());
        return Outcome::success();
    });
}

Outcome CashRegister::resetSettings()
{
    return operate(Printer::Needed, {Mode::Programming, Mode::Service}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        RegisterState fresh;
        settings::applyDefaults(fresh);
        // What the fiscal memory and the factory hold survives.
        fresh.model = s.model;
        fresh.romVersion = s.romVersion;
        fresh.serialNumber = s.serialNumber;
        fresh.machineNumber = s.machineNumber;
        fresh.inn = s.inn;
        fresh.fiscal = s.fiscal;
        fresh.reRegistrations = s.reRegistrations;
        fresh.inspectorPassword = s.inspectorPassword;
        fresh.session = s.session;
        fresh.grandTotal = s.grandTotal;
        fresh.fiscalMemory = s.fiscalMemory;
        fresh.clockOffsetSeconds = s.clockOffsetSeconds;
        s = std::move(fresh);
        print(DocumentLayout::technologicalReset());
        return Outcome::success();
    });
}

// Programming ------------------------------------------------------------------

Outcome CashRegister::caption(int purpose, QString &text) const
{
    if (Outcome o = settings::checkCaptionPurpose(purpose); !o.ok())
        return o;
    text = st().captions[size_t(purpose)];
    return Outcome::success();
}

Outcome CashRegister::setCaption(int purpose, const QString &text)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::checkCaption(purpose, text); !o.ok())
            return o;
        st().captions[size_t(purpose)] = text;
        st().markChanged(RegisterState::SettingsPart);
        return Outcome::success();
    });
}

Outcome CashRegister::value(int purpose, int &number) const
{
    if (Outcome o = settings::checkValuePurpose(purpose); !o.ok())
        return o;
    number = st().values[size_t(purpose)];
    return Outcome::success();
}

Outcome CashRegister::setValue(int purpose, int number)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::checkValue(purpose, number); !o.ok())
            return o;
        st().values[size_t(purpose)] = number;
        st().markChanged(RegisterState::SettingsPart);
        return Outcome::success();
    });
}

Outcome CashRegister::tableField(int table, int row, int field, int fieldType, QString &text) const
{
    return settings::tableField(st(), table, row, field, fieldType, text);
}

Outcome CashRegister::setTableField(int table, int row, int field, int fieldType, const QString &text)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = settings::setTableField(st(), table, row, field, fieldType, text); !o.ok())
            return o;
        return Outcome::success();
    });
}

Outcome CashRegister::setDate(int day, int month, int year)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        RegisterState &s = st();
        if (s.sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        if (year < 2000 || year > 2099)
            return Outcome::badParam(Param::Year);
        if (month < 1 || month > 12)
            return Outcome::badParam(Param::Month);
        const QDate date(year, month, day);
        if (!date.isValid())
            return Outcome::badParam(Param::Day);
        if (!s.fiscalMemory.empty() && date < s.fiscalMemory.back().date)
            return Outcome::fail(Error::DateBeforeLastRecord, Param::Day);
        const QDateTime current = now();
        s.clockOffsetSeconds += current.secsTo(QDateTime(date, current.time()));
        return Outcome::success();
    });
}

Outcome CashRegister::setTime(int hour, int minute, int second)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (hour < 0 || hour > 23)
            return Outcome::badParam(Param::Hour);
        if (minute < 0 || minute > 59)
            return Outcome::badParam(Param::Minute);
        if (second < 0 || second > 59)
            return Outcome::badParam(Param::Second);
        // From the current second, not the current instant: the offset is whole
        // seconds, and one taken from mid-second would set the clock a second
        // early.
        const QDateTime current = now();
        const QTime shown = current.time();
        const QDateTime wholeSecond(current.date(), QTime(shown.hour(), shown.minute(), shown.second()));
        st().clockOffsetSeconds += wholeSecond.secsTo(QDateTime(current.date(), QTime(hour, minute, second)));
        return Outcome::success();
    });
}

Outcome CashRegister::setPointPosition(int position)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (position < 0 || position > 3)
            return Outcome::badParam(Param::PointPosition);
        if (st().sessionOpen)
            return Outcome::fail(Error::ShiftOpen);
        st().pointPosition = position;
        return Outcome::success();
    });
}

Outcome CashRegister::accessPassword(QString &password) const
{
    if (Outcome o = requireMode(Mode::Programming); !o.ok())
        return o;
    password = st().accessPassword;
    return Outcome::success();
}

Outcome CashRegister::setAccessPassword(const QString &password)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (!platform::isDigits(password, 1, 8))
            return Outcome::badParam(Param::Password);
        st().accessPassword = password;
        return Outcome::success();
    });
}

// Goods, orders, route fares -------------------------------------------------------

CashRegister::TableCapacity CashRegister::tableCapacity(int model)
{
    switch (model) {
    case 0:
    case 1:
    case 4: return {500, 100}; // the small portable registers
    case 2:
    case 12: return {1000, 300}; // fiscal registrars
    case 3:
    case 14: return {kMaxPluNumber, kMaxOrderNumber}; // POS
    default: return {3000, 500};
    }
}

CashRegister::TableCapacity CashRegister::tableCapacity() const
{
    return tableCapacity(st().model);
}

Outcome CashRegister::plu(int number, PluRecord &record) const
{
    if (number < 1 || number > tableCapacity().goods)
        return Outcome::badParam(Param::GoodsNumber);
    const auto found = st().plu.find(number);
    if (found == st().plu.end())
        return Outcome::fail(Error::RecordNotFound, Param::GoodsNumber);
    record = found->second;
    return Outcome::success();
}

Outcome CashRegister::order(int number, OrderRecord &record) const
{
    if (number < 1 || number > tableCapacity().orders)
        return Outcome::badParam(Param::OrderNumber);
    const auto found = st().orders.find(number);
    if (found == st().orders.end())
        return Outcome::fail(Error::RecordNotFound, Param::OrderNumber);
    record = found->second;
    return Outcome::success();
}

Outcome CashRegister::routeFare(RouteFare &fare) const
{
    if (Outcome o = checkFarePlace(fare); !o.ok())
        return o;
    fare.price = st().fares[size_t(fareIndex(fare.route, fare.rateType, fare.firstZone, fare.lastZone))];
    return Outcome::success();
}

Outcome CashRegister::validate(const Record &record) const
{
    if (const auto *p = std::get_if<PluRecord>(&record))
        return checkPlu(*p, tableCapacity().goods);
    if (const auto *o = std::get_if<OrderRecord>(&record))
        return checkOrder(*o, tableCapacity().orders);
    return checkFare(std::get<RouteFare>(record));
}

namespace {

void apply(RegisterState &s, const CashRegister::Record &record)
{
    if (const auto *p = std::get_if<PluRecord>(&record)) {
        s.plu[p->number] = *p;
        s.markChanged(RegisterState::GoodsPart);
    } else if (const auto *o = std::get_if<OrderRecord>(&record)) {
        s.orders[o->number] = *o;
        s.markChanged(RegisterState::OrdersPart);
    } else {
        const RouteFare &f = std::get<RouteFare>(record);
        s.fares[size_t(fareIndex(f.route, f.rateType, f.firstZone, f.lastZone))] = f.price;
        s.markChanged(RegisterState::FaresPart);
    }
}

} // namespace

Outcome CashRegister::store(const Record &record)
{
    return operate(Printer::NotNeeded, {Mode::Programming}, [&]() -> Outcome {
        if (Outcome o = validate(record); !o.ok())
            return o;
        apply(st(), record);
        return Outcome::success();
    });
}

Outcome CashRegister::beginBatch()
{
    if (Outcome o = requireMode(Mode::Programming); !o.ok())
        return o;
    m_batch.emplace();
    return Outcome::success();
}

Outcome CashRegister::addToBatch(const Record &record)
{
    if (!m_batch)
        return Outcome::fail(Error::BatchNotStarted);
    if (Outcome o = validate(record); !o.ok())
        return o;
    m_batch->push_back(record);
    return Outcome::success();
}

Outcome CashRegister::commitBatch()
{
    return operate(Printer::NotNeeded, {}, [&]() -> Outcome {
        if (!m_batch)
            return Outcome::fail(Error::BatchNotStarted);
        // Ended either way: a refused batch left open would take in the single
        // records written after it.
        const std::vector<Record> batch = std::move(*m_batch);
        m_batch.reset();
        if (Outcome o = requireMode(Mode::Programming); !o.ok())
            return o;
        for (const Record &record : batch)
            apply(st(), record);
        return Outcome::success();
    });
}

void CashRegister::discardBatch()
{
    m_batch.reset();
}

bool CashRegister::batchOpen() const
{
    return m_batch.has_value();
}

const TapeLog &CashRegister::controlTape() const
{
    return st().tape;
}

Outcome CashRegister::tapeReadOutcome()
{
    if (m_storage.noteDamage())
        takeDamage();
    if (m_damageReport)
        return *std::exchange(m_damageReport, std::nullopt);
    if (!st().tape.readFailed())
        return Outcome::success();
    st().tape.retryReads();
    return {Error::StateNotSaved, Param::None,
            QStringLiteral("Не удалось прочитать контрольную ленту: %1").arg(m_storage.lastError())};
}

const std::map<int, PluRecord> &CashRegister::pluTable() const
{
    return st().plu;
}

const std::map<int, OrderRecord> &CashRegister::orderTable() const
{
    return st().orders;
}

QString CashRegister::dump(const TapeRecord &r)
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

// Status -------------------------------------------------------------------------

QDateTime CashRegister::now() const
{
    if (m_operationTime)
        return *m_operationTime;
    return m_clock().addSecs(st().clockOffsetSeconds);
}

QString CashRegister::serialNumber() const
{
    return st().serialNumber;
}

bool CashRegister::fiscal() const
{
    return st().fiscal;
}

int CashRegister::registrationCount() const
{
    return st().fiscal ? st().reRegistrations + 1 : 0;
}

QString CashRegister::machineNumber() const
{
    return st().machineNumber;
}

QString CashRegister::inn() const
{
    return st().inn;
}

int CashRegister::logicalNumber() const
{
    return st().values[value::LogicalNumber];
}

int CashRegister::session() const
{
    return st().session;
}

bool CashRegister::sessionOpen() const
{
    return st().sessionOpen;
}

QDateTime CashRegister::sessionOpenedAt() const
{
    return st().sessionOpenedAt;
}

QString CashRegister::inspectorPassword() const
{
    return st().inspectorPassword;
}

const std::vector<FiscalRecord> &CashRegister::fiscalMemory() const
{
    return st().fiscalMemory;
}

int CashRegister::checkNumber() const
{
    return st().documentNumber;
}

CheckKind CashRegister::checkState() const
{
    return st().check.kind;
}

double CashRegister::checkTotal() const
{
    return roundMoney(st().check.total());
}

double CashRegister::cash() const
{
    return roundMoney(st().cash);
}

double CashRegister::grandTotal() const
{
    return roundMoney(st().grandTotal);
}

bool CashRegister::keyboardLocked() const
{
    return st().keyboardLocked;
}

double CashRegister::lastShiftTotal() const
{
    return st().lastShiftTotal;
}

int CashRegister::pointPosition() const
{
    return st().pointPosition;
}

bool CashRegister::drawerOpened() const
{
    return st().drawerOpened || m_hardware.drawerHeldOpen;
}

Error CashRegister::lastError() const
{
    // The stored number was checked when it was read.
    return errorOfNumber(st().lastError).value_or(Error::None);
}

QString CashRegister::lastErrorDescription() const
{
    return m_lastErrorDescription;
}

void CashRegister::noteError(const Outcome &outcome)
{
    m_lastErrorDescription = outcome.description;
    if (st().lastError == int(outcome.error))
        return;
    st().lastError = int(outcome.error);
    // Kept across a restart, as the register keeps it; a test run's copy is never stored.
    if (!m_test && !m_beforeGroup)
        saveState();
}

CashRegister::Metrics CashRegister::metrics() const
{
    Metrics m;
    const QStringList parts = st().romVersion.split(QLatin1Char('.'));
    m.majorVersion = parts.value(0).toInt();
    m.minorVersion = parts.value(1).toInt();
    m.build = 100 + st().model;
    m.protocolVersion = m.majorVersion >= 2 ? 2 : 1;
    m.model = st().model;
    m.description = deviceDescription(m_hardware.deviceType, st().model);
    m.codePage = m_hardware.codePage;
    m.type = m_hardware.deviceType;
    m.modes = supportedModes(st().model, m.majorVersion);
    return m;
}

QString CashRegister::deviceDescription(int deviceType, int model)
{
    switch (deviceType) {
    case 1: return QStringLiteral("ККМ %1").arg(modelName(model));
    case 2: return QStringLiteral("Весы");
    case 3: return QStringLiteral("Блок Velmo");
    case 4: return QStringLiteral("Принтер этикеток");
    case 5: return QStringLiteral("Терминал сбора данных");
    case 6: return QStringLiteral("Дисплей покупателя");
    case 7: return QStringLiteral("Сканер штрих-кода");
    default: return QStringLiteral("Устройство типа %1").arg(deviceType);
    }
}

int CashRegister::supportedModes(int model, int romMajorVersion)
{
    switch (model) {
    case 2:
    case 12:
        // Fiscal registrars print what a computer sends: no keyboard of their own.
        return OnLine | PassiveOnLine | FiscalRegistrar;
    case 6: return OnLine | FiscalBoard;
    case 3:
    case 14: return OffLine | OnLine | PassiveOnLine;
    default:
        // Stand-alone registers; from ROM 2 on they also take commands from a computer.
        return romMajorVersion >= 2 ? OffLine | OnLine | PassiveOnLine : OffLine;
    }
}

void CashRegister::setHardware(const Hardware &hardware)
{
    m_hardware = hardware;
}

const CashRegister::Hardware &CashRegister::hardware() const
{
    return m_hardware;
}

bool CashRegister::supportsModes(int mask) const
{
    return mask != 0 && (metrics().modes & mask) == mask;
}

} // namespace device
