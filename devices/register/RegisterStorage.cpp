#include "RegisterStorage.h"

#include "DeviceFiles.h"
#include "SqliteDatabase.h"

#include "text/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <utility>

namespace device {

namespace {

const QLatin1String kJournalSuffixes[] = {QLatin1String("-wal"), QLatin1String("-shm")};

bool hasJournal(const QString &path)
{
    for (const QLatin1String &suffix : kJournalSuffixes)
        if (QFile::exists(path + suffix))
            return true;
    return false;
}

QString damagedText()
{
    return QStringLiteral("файл повреждён");
}

} // namespace

RegisterStorage::RegisterStorage(const QString &filePath)
    : m_filePath(filePath)
    , m_busyTimeoutMs(SqliteDatabase::kBusyTimeoutMs)
{
}

RegisterStorage::~RegisterStorage()
{
    closeDatabase();
}

QString RegisterStorage::filePath() const
{
    return m_filePath;
}

void RegisterStorage::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    if (m_database.isOpen() && m_database.sqlite().isOpen())
        sqlite3_busy_timeout(m_database.sqlite().handle(), milliseconds);
}

bool RegisterStorage::open(QString *error)
{
    closeDatabase();
    if (!m_database.open(m_filePath, error, m_busyTimeoutMs))
        return false;
    m_hold.takenIn(db().dataVersion());
    return true;
}

bool RegisterStorage::openReadOnly()
{
    closeDatabase();
    if (!m_database.openReadOnly(m_filePath))
        return false;
    m_hold.takenIn(db().dataVersion());
    return true;
}

void RegisterStorage::closeDatabase()
{
    if (m_hold.inTransaction())
        m_hold.rollback(db());
    m_database.close();
}

SqliteDatabase &RegisterStorage::db() const
{
    return m_database.sqlite();
}

QString RegisterStorage::saveError(const QString &reason) const
{
    return QStringLiteral("%1 (файл %2)").arg(reason, QDir::toNativeSeparators(m_filePath));
}

bool RegisterStorage::openFile(QString *error)
{
    if (!platform::makePrivateFolder(QFileInfo(m_filePath).absolutePath())) {
        *error = QStringLiteral("не удаётся создать папку");
        return false;
    }
    if (!open(error)) {
        if (m_database.openFoundDamage()) {
            *error = damagedText();
            LoadResult result;
            result.status = LoadStatus::SetAside;
            result.setAsidePath = setAside();
            m_damage = result;
        }
        return false;
    }
    // Another process may have stored a state since this one read it.
    m_hold.forget();
    return true;
}

bool RegisterStorage::save(RegisterState &state, const Printed &paper, QString *error, bool durable)
{
    if (m_hold.isHeld() && !m_hold.error().isEmpty()) {
        *error = saveError(m_hold.error());
        return false;
    }
    if ((!m_database.isOpen() && !openFile(error)) || !write(state, paper, error, durable)) {
        *error = saveError(*error);
        return false;
    }
    return true;
}

QString RegisterStorage::lastError() const
{
    return saveError(m_database.isOpen() ? db().lastError() : QStringLiteral("файл не открыт"));
}

bool RegisterStorage::noteDamage()
{
    if (!m_database.isOpen() || !db().isDamaged())
        return false;
    setAsideAsDamaged();
    return true;
}

void RegisterStorage::setAsideAsDamaged()
{
    LoadResult result;
    result.status = LoadStatus::SetAside;
    result.setAsidePath = setAside();
    m_damage = result;
    m_stored = {};
    if (m_hold.isHeld())
        m_hold.fail(damagedText());
}

std::optional<RegisterStorage::LoadResult> RegisterStorage::takeDamage()
{
    return std::exchange(m_damage, std::nullopt);
}

bool RegisterStorage::hold(RegisterState &state)
{
    if (!m_hold.enter())
        return m_hold.error().isEmpty();
    m_hold.clearError();
    if (dropMovedFile())
        return false;
    QString error;
    if (!m_database.isOpen() && !openFile(&error)) {
        m_hold.fail(m_damage ? damagedText() : error);
        return false;
    }
    if (noteDamage())
        return false;
    if (!m_hold.begin(db())) {
        if (!noteDamage())
            m_hold.fail(db().lastError());
        return false;
    }
    return takeIn(state);
}

bool RegisterStorage::takeIn(RegisterState &state)
{
    if (m_hold.isFresh(db().dataVersion()))
        return true;
    const Read read = refresh(state);
    if (read == Read::Taken)
        return true;
    if (read == Read::Refused || db().isDamaged())
        setAsideAsDamaged();
    else
        m_hold.fail(db().lastError());
    return false;
}

bool RegisterStorage::dropMovedFile()
{
    if (!m_database.isOpen() || !db().hasMoved())
        return false;
    closeDatabase();
    LoadResult result;
    result.status = LoadStatus::SetAside;
    result.error = saveError(QStringLiteral("другая программа отложила или удалила файл состояния"));
    m_damage = result;
    m_stored = {};
    if (m_hold.isHeld())
        m_hold.fail(result.error);
    return true;
}

void RegisterStorage::release()
{
    if (!m_hold.leave())
        return;
    if (m_hold.inTransaction())
        m_hold.commit(db());
    m_hold.clearError();
}

QString RegisterStorage::holdError() const
{
    return m_hold.error().isEmpty() ? QString() : saveError(m_hold.error());
}

bool RegisterStorage::sync(RegisterState &state)
{
    if (m_hold.inTransaction())
        return true;
    if (dropMovedFile())
        return false;
    QString error;
    if (!m_database.isOpen()) {
        if (!QFile::exists(m_filePath) || !SqliteDatabase::looksLikeDatabase(m_filePath) || !openFile(&error))
            return !m_damage;
    }
    if (noteDamage())
        return false;
    if (!m_hold.isFresh(db().dataVersion()) && refresh(state) == Read::Refused) {
        setAsideAsDamaged();
        return false;
    }
    return !noteDamage();
}

RegisterStorage::Read RegisterStorage::refresh(RegisterState &state)
{
    // One snapshot for the sections and the tape, whoever commits meanwhile.
    const bool own = !m_hold.inTransaction() && db().exec("BEGIN");
    const auto ended = qScopeGuard([this, own] {
        if (own)
            db().exec("COMMIT");
    });
    const qint64 version = db().dataVersion();
    const Read read = m_database.read(state, m_stored);
    if (read != Read::Taken)
        return read;
    state.tape.setStored(m_database.tape(), m_stored.tapeCount);
    m_hold.takenIn(version);
    return Read::Taken;
}

void RegisterStorage::restore(RegisterState &state) const
{
    for (int section = 0; section < StateCodec::kSectionCount; ++section)
        if (!m_stored.sections[size_t(section)].isEmpty())
            if (StateCodec::decode(m_stored.sections[size_t(section)], section, state))
                state.changedParts &= ~StateCodec::partOf(section);
    if (state.fiscalMemory.size() > m_stored.fiscalCount)
        state.fiscalMemory.resize(m_stored.fiscalCount);
    if (m_database.isOpen())
        state.tape.setStored(m_database.tape(), m_stored.tapeCount);
    else
        state.tape.clear();
}

void RegisterStorage::setBaseline(const RegisterState &state)
{
    for (int section = 0; section < StateCodec::kSectionCount; ++section)
        m_stored.sections[size_t(section)] = StateCodec::encode(section, state);
}

bool RegisterStorage::write(RegisterState &state, const Printed &paper, QString *error, bool durable)
{
    if (m_hold.isHeld() && !m_hold.error().isEmpty()) {
        *error = m_hold.error();
        return false;
    }
    if (noteDamage()) {
        *error = damagedText();
        return false;
    }
    // What was not marked changed is as stored: only the marked parts and
    // the small core are serialised.
    StateDatabase::Stored written = m_stored;
    std::array<bool, StateCodec::kSectionCount> changed{};
    for (int section = 0; section < StateCodec::kSectionCount; ++section) {
        if (section != StateCodec::Core && !(state.changedParts & StateCodec::partOf(section)))
            continue;
        QByteArray &data = written.sections[size_t(section)];
        data = StateCodec::encode(section, state);
        changed[size_t(section)] = section != StateCodec::Core || data != m_stored.sections[size_t(section)];
    }
    const bool unsynced = !durable && !m_hold.inTransaction() && db().exec("PRAGMA synchronous=NORMAL");
    const auto synced = qScopeGuard([this, unsynced] {
        if (unsynced && m_database.isOpen())
            db().exec("PRAGMA synchronous=FULL");
    });
    if (!m_hold.inTransaction()) {
        if (!m_hold.begin(db(), error)) {
            if (noteDamage())
                *error = damagedText();
            return false;
        }
        // Unheld: what another program stored since the state was read is
        // never written over.
        const qint64 version = db().dataVersion();
        if (!m_hold.isFresh(version) && !m_database.holds(m_stored)) {
            m_hold.rollback(db());
            if (noteDamage() || refresh(state) == Read::Refused) {
                if (m_database.isOpen())
                    setAsideAsDamaged();
                *error = damagedText();
                return false;
            }
            *error = QStringLiteral("другая программа изменила состояние устройства, операция не выполнена; "
                                    "повторите её");
            return false;
        }
        // What is stored is what this one read: later saves need not compare.
        m_hold.takenIn(version);
    }
    const bool committed
        = m_database.write(state, m_stored, changed, paper, written, error) && m_hold.commit(db(), error);
    if (!committed)
        m_hold.rollback(db());
    if (noteDamage()) {
        *error = damagedText();
        return false;
    }
    if (committed) {
        m_stored = std::move(written);
        state.changedParts = 0;
        state.tape.setStored(m_database.tape(), m_stored.tapeCount);
        // Into the file itself at once: a confirmed operation never lives in
        // the log alone, where damage to the log would take it back unseen.
        if (durable)
            db().exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
    if (m_hold.isHeld()) {
        // Held on for the rest of the call; what came in between is taken in,
        // as nothing here is left unsaved.
        if (m_hold.begin(db()))
            takeIn(state);
        else if (!noteDamage())
            m_hold.fail(db().lastError());
    }
    return committed;
}

RegisterStorage::LoadResult RegisterStorage::load(RegisterState &state)
{
    setBaseline(state);
    m_damage.reset();
    LoadResult result;
    QString error;
    setAsideOrphanedJournal();
    if (!QFile::exists(m_filePath))
        return result;
    if (!SqliteDatabase::looksLikeDatabase(m_filePath)) {
        // A database whose header is damaged, or no database at all: aside
        // with its journal before SQLite, failing on it, drops the journal.
        result.status = LoadStatus::SetAside;
        result.setAsidePath = setAside();
        return result;
    }
    {
        RegisterState loaded = state;
        const bool opened = open(&error);
        if (!opened && !m_database.openFoundDamage() && (m_database.openWasBusy() || !openReadOnly())) {
            result.status = LoadStatus::Unreadable;
            result.error = saveError(error);
            return result;
        }
        const Read read = opened || m_database.isOpen() ? refresh(loaded) : Read::Refused;
        if (read == Read::Taken) {
            state = std::move(loaded);
            result.status = LoadStatus::Loaded;
        } else if (read == Read::Failed) {
            // Not read is not damaged: the file stays for the next try.
            result.status = LoadStatus::Unreadable;
            result.error = saveError(db().lastError());
            closeDatabase();
            return result;
        } else {
            result.status = LoadStatus::SetAside;
            result.setAsidePath = setAside();
            m_stored = {};
            setBaseline(state);
        }
    }
    return result;
}

void RegisterStorage::setAsideOrphanedJournal()
{
    if (QFile::exists(m_filePath) || !hasJournal(m_filePath))
        return;
    // The newest file set aside without its journal is the one it belongs to.
    const QFileInfo target(m_filePath);
    QDir folder = target.absoluteDir();
    QStringList aside = folder.entryList({target.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                         QDir::Name | QDir::Reversed);
    aside.removeIf([](const QString &name) {
        return name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm"));
    });
    QString owner = aside.isEmpty() ? QString() : folder.filePath(aside.first());
    if (owner.isEmpty() || hasJournal(owner))
        owner = m_filePath + QStringLiteral(".damaged-") + fileTimeStamp();
    for (const QLatin1String &suffix : kJournalSuffixes)
        if (QFile::exists(m_filePath + suffix))
            QFile::rename(m_filePath + suffix, owner + suffix);
}

QString RegisterStorage::setAside()
{
    closeDatabase();
    // The database first: journal files left behind by a kill here find it
    // at the next start, while a database left without its journal would be
    // read without what the journal holds.
    const QString aside = setDamagedFileAside(m_filePath);
    if (!aside.isEmpty()) {
        for (const QLatin1String &suffix : kJournalSuffixes)
            if (QFile::exists(m_filePath + suffix))
                QFile::rename(m_filePath + suffix, aside + suffix);
    }
    return aside;
}

} // namespace device
