/*
 * Reads a trace from a device as a stream of items and checks each line's form before handing it
 * out. next fetches and decodes a line, skips remarks, and passes the rest to readHeader or
 * readAccess; the outcome is left in the members that the accessors return. An access counts only
 * after a header has been read. TraceLine::parse does the splitting, but it is laxer than the
 * format, so the stricter checks on numbers come before it and those on values after it.
 */
#include "TraceReader.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

namespace automation {

namespace {

// Tells a header from other lines that start with "# "; it must match the wording traceHeader
// writes.
const QLatin1String headerEnd(" call trace, started ");

// Times are kept in nanoseconds of 64 bits: about 290 years.
constexpr double MaxMilliseconds = 9e12;
// Both limits come to 9e18 ns, just below the 9.22e18 a qint64 can hold, so the conversions in
// TraceLine::parse cannot overflow.
constexpr qint64 MaxMicroseconds = 9'000'000'000'000'000;

bool isMilliseconds(QStringView text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 1 || text.size() - point != 4)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != point && !(text.at(i) >= u'0' && text.at(i) <= u'9'))
            return false;
    }
    return text.toDouble() <= MaxMilliseconds;
}

bool isValueOrSecret(const QString &field)
{
    // The hidden mark is compared first because untraceValue does not know it.
    return field == hiddenSecret() || untraceValue(field).has_value();
}

} // namespace

TraceReader::TraceReader(QIODevice &device)
    : m_device(device)
{
}

TraceReader::Item TraceReader::damaged(const QString &reason)
{
    m_reason = reason;
    return Item::Damaged;
}

TraceReader::Item TraceReader::next()
{
    for (;;) {
        // One byte beyond the longest line tells a longer one; the buffer is
        // made once, whatever the number of lines.
        if (m_buffer.size() != MaxLineBytes + 2)
            m_buffer.resize(MaxLineBytes + 2);
        // readLine keeps the line feed and uses the last byte of the buffer for a closing zero, so
        // at most MaxLineBytes + 1 bytes arrive: a line of full length with its line feed still
        // fits.
        const qint64 read = m_device.readLine(m_buffer.data(), m_buffer.size());
        if (read <= 0) {
            if (read < 0 && !m_device.atEnd())
                return damaged(QStringLiteral("файл не читается: %1").arg(m_device.errorString()));
            return Item::End;
        }
        ++m_lineNumber;
        QByteArrayView bytes(m_buffer.constData(), read);
        if (!bytes.endsWith('\n')) {
            // Without a line feed, either the buffer was filled before the line ended or the file
            // stopped in the middle of it.
            if (read > MaxLineBytes)
                return damaged(QStringLiteral("строка длиннее %1 байт").arg(MaxLineBytes));
            return damaged(QStringLiteral("строка оборвана: файл кончается посреди неё"));
        }
        bytes.chop(1);
        // A new stateless decoder for each line, so a character cut off at the line's end is an
        // error here and does not carry over into the next line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        if (decoder.hasError())
            return damaged(QStringLiteral("строка не в кодировке UTF-8"));
        if (text.startsWith(QLatin1String("# "))) {
            if (text.contains(headerEnd))
                return readHeader(text);
            // The columns' names and other remarks.
            continue;
        }
        return readAccess(text);
    }
}

TraceReader::Item TraceReader::readHeader(const QString &text)
{
    // A later header in the same file starts a new run and replaces the names. One that does not
    // match leaves the earlier program and version in place.
    static const QRegularExpression header(QStringLiteral("^# (\\S+) (\\S+) call trace, started (\\S+)$"));
    const QRegularExpressionMatch match = header.match(text);
    if (!match.hasMatch())
        return damaged(QStringLiteral("заголовок трассы не по образцу «# ПРОГРАММА ВЕРСИЯ call trace, started ВРЕМЯ»"));
    m_program = match.captured(1);
    m_version = match.captured(2);
    m_started = true;
    return Item::Start;
}

TraceReader::Item TraceReader::readAccess(const QString &text)
{
    if (text.isEmpty())
        return damaged(QStringLiteral("пустая строка"));
    // The flag is never reset, so one header is enough for the accesses that follow it.
    if (!m_started)
        return damaged(QStringLiteral("обращение до заголовка трассы"));
    const QList<QStringView> columns = QStringView(text).split(QLatin1Char('\t'));
    // Repeats the count parse makes, so that the reason can name the number found.
    if (columns.size() != 7 && columns.size() != 8)
        return damaged(QStringLiteral("столбцов через табуляцию %1, а нужно 7 или 8").arg(columns.size()));
    if (!isMilliseconds(columns.at(0)))
        return damaged(QStringLiteral("время «%1» не число миллисекунд с тремя знаками после точки (до 9e12)")
                           .arg(columns.at(0).toString()));
    const QString kind = columns.at(1).toString();
    if (kind != QLatin1String("get") && kind != QLatin1String("set") && kind != QLatin1String("call")
        && kind != QLatin1String("event"))
        return damaged(QStringLiteral("неизвестный вид обращения «%1»: нужен get, set, call или event").arg(kind));
    // Checked before the line is read into nanoseconds, which it must fit.
    bool durationOk = false;
    const qint64 duration = columns.at(6).toLongLong(&durationOk);
    // toLongLong would accept a leading plus, which toUtf8 does not write.
    if (!durationOk || duration < 0 || duration > MaxMicroseconds || columns.at(6).startsWith(QLatin1Char('+')))
        return damaged(
            QStringLiteral("длительность «%1» не целое число микросекунд (до 9e15)").arg(columns.at(6).toString()));
    const std::optional<TraceLine> parsed = TraceLine::parse(text);
    if (!parsed)
        return damaged(QStringLiteral("строка не по образцу трассы"));
    // Stored before the remaining checks, so after Damaged access() may already hold the rejected
    // line.
    m_access = *parsed;
    m_hasWindowColumn = columns.size() == 8;
    if (m_access.name.isEmpty() || m_access.name.contains(QLatin1Char(' ')))
        return damaged(QStringLiteral("имя «%1» не имя члена или функции").arg(m_access.name));
    const bool failed = m_access.result.startsWith(QLatin1String("error "));
    if (failed && !untraceError(m_access.result))
        return damaged(QStringLiteral("ошибка «%1» не текст в кавычках").arg(m_access.result));
    // A failed access has its error in place of a result, so the checks on results below apply
    // only to those that succeeded.
    switch (m_access.kind) {
    case TraceLine::Kind::Get:
        if (!m_access.arguments.isEmpty())
            return damaged(QStringLiteral("у чтения свойства %1 есть аргументы").arg(m_access.name));
        if (!failed && !isValueOrSecret(m_access.result))
            return damaged(QStringLiteral("прочитанное значение «%1» не читается").arg(m_access.result));
        break;
    case TraceLine::Kind::Set:
        // The value being set is in the arguments column and is checked even when the access
        // failed; a successful set leaves the result empty.
        if (!isValueOrSecret(m_access.arguments))
            return damaged(QStringLiteral("записанное значение «%1» не читается").arg(m_access.arguments));
        if (!failed && !m_access.result.isEmpty())
            return damaged(QStringLiteral("у записи свойства %1 есть результат").arg(m_access.name));
        break;
    // Arguments and results of calls and events are not checked as values.
    case TraceLine::Kind::Call:
    case TraceLine::Kind::Event: break;
    }
    return Item::Access;
}

} // namespace automation
