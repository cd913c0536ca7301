#include "Replay.h"

#include "automation/CallTrace.h"
#include "automation/TraceLine.h"
#include "automation/TraceReader.h"
#include "automation/TracingObject.h"

#include <QIODevice>
#include <QTextStream>

#include <optional>
#include <queue>
#include <vector>

namespace {

using automation::TraceLine;

// Lines are written when their access ends; this many in a row are enough
// to put them back in the order the accesses began, whatever the length.
constexpr size_t ReorderLines = 256;
// Member ids looked up by name, kept for the names a driver has.
constexpr qsizetype MaxCachedNames = 4096;

struct Pending
{
    TraceLine line;
    qint64 number = 0;
    // The value a set writes, read when the line was.
    QVariant written;
    // Of a trace written before what the driver said of a method went with
    // its ResultCode.
    bool codeAlone = false;
};

struct LaterFirst
{
    bool operator()(const Pending &a, const Pending &b) const
    {
        if (a.line.startNanoseconds != b.line.startNanoseconds)
            return a.line.startNanoseconds > b.line.startNanoseconds;
        return a.number > b.number;
    }
};

QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("ничего") : value;
}

QString kindName(TraceLine::Kind kind)
{
    switch (kind) {
    case TraceLine::Kind::Get: return QStringLiteral("get");
    case TraceLine::Kind::Set: return QStringLiteral("set");
    case TraceLine::Kind::Call: return QStringLiteral("call");
    case TraceLine::Kind::Event: return QStringLiteral("event");
    }
    return {};
}

} // namespace

// One run of the program: its object, created afresh, and the accesses
// read but not yet performed.
class Replay::Session
{
public:
    Session(Replay &replay, std::unique_ptr<automation::AutomationObject> driver,
            std::unique_ptr<automation::CallTrace> record)
        : m_replay(replay)
        , m_record(std::move(record))
        , m_driver(driver.get())
        , m_object(automation::TracingObject::wrap(std::move(driver), m_record.get()))
        , m_resultMembers(*m_driver)
    {
    }

    // Performs what is due; false once the replay is to stop.
    bool add(Pending pending)
    {
        m_pending.push(std::move(pending));
        if (m_pending.size() <= ReorderLines)
            return true;
        return performEarliest();
    }

    bool finish()
    {
        while (!m_pending.empty()) {
            if (!performEarliest())
                return false;
        }
        return true;
    }

private:
    bool performEarliest()
    {
        Pending next = m_pending.top();
        m_pending.pop();
        return perform(next);
    }

    automation::MemberId idOf(const QString &name)
    {
        const auto known = m_ids.constFind(name);
        if (known != m_ids.constEnd())
            return *known;
        const automation::MemberId id = m_object->memberId(name);
        // A trace of ever new names must not grow the cache with its length.
        if (m_ids.size() >= MaxCachedNames)
            m_ids.clear();
        m_ids.insert(name, id);
        return id;
    }

    // What an access answered, as the trace writes it.
    template <typename Access>
    QString answer(Access &&access)
    {
        try {
            return access();
        } catch (const std::exception &error) {
            ++m_replay.m_summary.errors;
            return automation::traceError(QString::fromUtf8(error.what()));
        }
    }

    bool perform(const Pending &pending)
    {
        const TraceLine &line = pending.line;
        const automation::MemberId id = idOf(line.name);
        ++m_replay.m_summary.accesses;
        switch (line.kind) {
        case TraceLine::Kind::Get: {
            const QString now = answer([&] {
                const QVariant value
                    = id == automation::UnknownMember ? m_object->property(line.name) : m_object->propertyById(id);
                // A secret the trace hid is not compared.
                return line.result == automation::hiddenSecret() ? line.result : automation::traceValue(value);
            });
            return compare(pending, QString(), line.result, now);
        }
        case TraceLine::Kind::Set: {
            const QString now = answer([&] {
                if (id == automation::UnknownMember)
                    m_object->setProperty(line.name, pending.written);
                else
                    m_object->setPropertyById(id, pending.written);
                return QString();
            });
            return compare(pending, QString(), line.result, now);
        }
        case TraceLine::Kind::Call: {
            bool failed = false;
            const QString now = answer([&] {
                failed = true;
                const QVariant result
                    = id == automation::UnknownMember ? m_object->call(line.name) : m_object->callById(id);
                failed = false;
                return automation::traceValue(result);
            });
            if (!compare(pending, QString(), line.result, now))
                return false;
            QString column = failed ? QString() : m_resultMembers.read(*m_driver);
            if (m_replay.m_options.ignored.contains(QStringLiteral("resultcode")))
                return true;
            // A trace written before the window column holds the code alone.
            if (pending.codeAlone)
                column = column.section(QLatin1Char(' '), 0, 0);
            return compare(pending, QStringLiteral(" (ResultCode)"), line.resultCode, column);
        }
        case TraceLine::Kind::Event: break;
        }
        return true;
    }

    bool compare(const Pending &pending, const QString &what, const QString &recorded, const QString &now)
    {
        if (recorded == now || m_replay.m_options.ignored.contains(pending.line.name.toLower()))
            return true;
        ++m_replay.m_summary.differences;
        m_replay.m_out << QStringLiteral("строка %1: %2 %3%4: в трассе %5, сейчас %6\n")
                              .arg(QString::number(pending.number), kindName(pending.line.kind), pending.line.name,
                                   what, shown(recorded), shown(now));
        return !m_replay.m_options.stopAtFirst;
    }

    Replay &m_replay;
    std::unique_ptr<automation::CallTrace> m_record;
    automation::AutomationObject *m_driver;
    std::unique_ptr<automation::AutomationObject> m_object;
    const automation::ResultMembers m_resultMembers;
    QHash<QString, automation::MemberId> m_ids;
    std::priority_queue<Pending, std::vector<Pending>, LaterFirst> m_pending;
};

Replay::Replay(Options options, Factory factory, QTextStream &out)
    : m_options(std::move(options))
    , m_factory(std::move(factory))
    , m_out(out)
{
}

Replay::~Replay() = default;

QString Replay::defaultProgId(const QString &program)
{
    if (program == QLatin1String("Zelta_T"))
        return QStringLiteral("AddIn.Zelta45");
    if (program == QLatin1String("Nalvis"))
        return QStringLiteral("addin.mirel");
    return {};
}

QString Replay::unreadable(const QString &traceName, qint64 line, const QString &reason) const
{
    if (line == 0)
        return QStringLiteral("%1: %2\n").arg(traceName, reason);
    return QStringLiteral("%1, строка %2: %3\n").arg(traceName, QString::number(line), reason);
}

Replay::Status Replay::run(QIODevice &trace, const QString &traceName, QTextStream &err)
{
    automation::TraceReader reader(trace);
    std::unique_ptr<Session> session;
    bool stopped = false;
    const auto fail = [&](const QString &reason) {
        err << unreadable(traceName, reader.lineNumber(), reason);
        err.flush();
        return Unreadable;
    };
    while (!stopped) {
        const automation::TraceReader::Item item = reader.next();
        if (item == automation::TraceReader::Item::End)
            break;
        if (item == automation::TraceReader::Item::Damaged)
            return fail(reader.reason());
        if (item == automation::TraceReader::Item::Start) {
            if (session && !session->finish()) {
                stopped = true;
                break;
            }
            session.reset();
            const QString progId = m_options.progId.isEmpty() ? defaultProgId(reader.program()) : m_options.progId;
            if (progId.isEmpty())
                return fail(QStringLiteral("трасса программы %1 не трасса автоматизационного объекта; "
                                           "укажите класс объекта (--progid)")
                                .arg(reader.program()));
            std::unique_ptr<automation::AutomationObject> driver;
            try {
                driver = m_factory(progId);
            } catch (const std::exception &error) {
                return fail(
                    QStringLiteral("не удалось создать объект %1: %2").arg(progId, QString::fromUtf8(error.what())));
            }
            std::unique_ptr<automation::CallTrace> record;
            if (!m_options.recordFile.isEmpty()) {
                record
                    = std::make_unique<automation::CallTrace>(m_options.recordFile, reader.program(), reader.version());
                if (!record->isOpen()) {
                    err << QStringLiteral("не удалось открыть файл записи «%1»: %2\n")
                               .arg(m_options.recordFile, record->errorString());
                    err.flush();
                    return Unreadable;
                }
            }
            session = std::make_unique<Session>(*this, std::move(driver), std::move(record));
            continue;
        }
        const TraceLine &line = reader.access();
        if (line.kind == TraceLine::Kind::Event)
            continue;
        Pending pending{line, reader.lineNumber(), {}, !reader.hasWindowColumn()};
        if (line.kind == TraceLine::Kind::Call && !line.arguments.isEmpty())
            return fail(QStringLiteral("вызов %1 с аргументами: у методов объекта их нет").arg(line.name));
        if (line.kind == TraceLine::Kind::Set) {
            if (line.arguments == automation::hiddenSecret()) {
                const auto secret = m_options.secrets.constFind(line.name.toLower());
                if (secret == m_options.secrets.constEnd())
                    return fail(QStringLiteral("значение %1 скрыто в трассе (***): укажите его, --secret %1=ЗНАЧЕНИЕ")
                                    .arg(line.name));
                pending.written = *secret;
            } else {
                pending.written = *automation::untraceValue(line.arguments);
            }
        }
        if (!session->add(std::move(pending)))
            stopped = true;
    }
    if (!stopped && session)
        session->finish();
    session.reset();
    m_out << QStringLiteral("Воспроизведено обращений: %1, различий: %2, ошибок: %3\n")
                 .arg(m_summary.accesses)
                 .arg(m_summary.differences)
                 .arg(m_summary.errors);
    m_out.flush();
    return m_summary.differences == 0 ? Same : Different;
}
