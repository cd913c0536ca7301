#include "CashRegister.h"

#include "DocumentLayout.h"
#include "SettingsTables.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace device {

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
        m_beforeGroup = groupStartOf(m_state);
    m_unsavedPaper = {};
    m_damageReport = damaged(*damage);
    m_lastErrorDescription = m_damageReport->description;
    ++m_freshStarts;
    return true;
}

// Decides in one place which state a command works on: the test copy while there is one, otherwise
// the real state. Code that used m_state directly would let test sales into the real totals.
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

int CashRegister::freshStartsTold() const
{
    return m_damageReport ? m_freshStarts - 1 : m_freshStarts;
}

void CashRegister::beginGroup()
{
    if (m_beforeGroup)
        return;
    hold();
    m_beforeGroup = groupStartOf(st());
}

CashRegister::GroupStart CashRegister::groupStartOf(RegisterState &state)
{
    std::vector<FiscalRecord> memory = std::move(state.fiscalMemory);
    GroupStart start{state, memory.size()};
    state.fiscalMemory = std::move(memory);
    return start;
}

void CashRegister::returnToGroupStart(GroupStart &&start)
{
    RegisterState &s = st();
    std::vector<FiscalRecord> memory = std::move(s.fiscalMemory);
    memory.resize(std::min(memory.size(), start.fiscalRecords));
    s = std::move(start.state);
    s.fiscalMemory = std::move(memory);
}

Outcome CashRegister::commitGroup()
{
    if (!m_beforeGroup)
        return Outcome::success();
    // The group's state goes back first when the save fails: the storage
    // restores only what it stored, which a test run's copy is not. After
    // damage, nothing from before it goes back.
    GroupStart before = std::move(*m_beforeGroup);
    m_beforeGroup.reset();
    const int freshStarts = m_freshStarts;
    const Outcome saved = saveState();
    if (!saved.ok() && freshStarts == m_freshStarts)
        returnToGroupStart(std::move(before));
    release();
    return saved;
}

void CashRegister::rollbackGroup()
{
    if (!m_beforeGroup)
        return;
    returnToGroupStart(std::move(*m_beforeGroup));
    m_beforeGroup.reset();
    m_unsavedPaper = {};
    release();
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

// Modes ----------------------------------------------------------------------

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

// Cashier passwords lie side by side among the captions: operator 1 has the caption
// FirstCashierPassword, operator 3 the one two places further. A number that is neither a cashier
// nor the administrator gets the system administrator's password, so callers must not pass numbers
// that belong to nobody.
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

void CashRegister::print(const QStringList &lines)
{
    QStringList document;
    if (m_test)
        document << DocumentLayout::testModeMark();
    document << lines;
    m_unsavedPaper.registerRoll.push_back(document);
}

// Control tape -----------------------------------------------------------------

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

// Status -------------------------------------------------------------------------

QDateTime CashRegister::now() const
{
    if (m_operationTime)
        return *m_operationTime;
    return m_clock().addSecs(st().clockOffsetSeconds);
}

int CashRegister::logicalNumber() const
{
    return st().values[value::LogicalNumber];
}

Error CashRegister::lastError() const
{
    // The stored number was checked when it was read.
    return errorOfNumber(st().lastError).value_or(Error::None);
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

// Returns a set of flags joined by OR; for the models without a case of their own the ROM's major
// version decides.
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

bool CashRegister::supportsModes(int mask) const
{
    // All bits of the mask have to be supported, not just one. An empty mask is refused, since it
    // would otherwise match each model.
    return mask != 0 && (metrics().modes & mask) == mask;
}

} // namespace device
