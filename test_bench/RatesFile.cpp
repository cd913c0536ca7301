#include "RatesFile.h"

#include "ui/LocaleFormat.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

const QByteArray RatesFile::Header = QByteArrayLiteral("Zelta_T.exe rates file");

namespace {

const char *const CodePage = "windows-1251";
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

// One line without its end; a line ends at LF, a CR before it is part of
// the end. At the end of the data a read gives an empty line, as a text file
// reader does, so that a file ending inside a record fails on its fare.
class LineReader
{
public:
    explicit LineReader(QIODevice &in)
        : m_in(in)
    {
    }

    std::optional<QByteArray> next()
    {
        QByteArray line;
        char c = 0;
        while (m_in.getChar(&c)) {
            if (c == '\n')
                break;
            line.append(c);
        }
        if (c != '\n' && !m_in.atEnd())
            return std::nullopt;
        if (line.endsWith('\r'))
            line.chop(1);
        return line;
    }

    bool atEnd() const { return m_in.atEnd(); }

private:
    QIODevice &m_in;
};

std::optional<int> zone(const QString &text)
{
    const std::optional<qint32> value = ui::parseInt32(text);
    if (!value || *value < 0 || *value >= RatesFile::ZoneCount)
        return std::nullopt;
    return *value;
}

} // namespace

bool RatesFile::read(QIODevice &in, const std::function<void(const Fare &)> &accept)
{
    LineReader lines(in);
    if (lines.next() != Header)
        return false;
    QStringDecoder decode(CodePage);
    while (!lines.atEnd()) {
        const std::optional<QByteArray> first = lines.next();
        const std::optional<QByteArray> last = lines.next();
        const std::optional<QByteArray> fare = lines.next();
        if (!first || !last || !fare)
            return false;
        Fare record;
        record.text = decode(*fare);
        if (!ui::parseDecimal(record.text))
            return false;
        const std::optional<int> firstZone = zone(decode(*first));
        const std::optional<int> lastZone = zone(decode(*last));
        if (!firstZone || !lastZone)
            return false;
        record.firstZone = *firstZone;
        record.lastZone = *lastZone;
        accept(record);
    }
    return true;
}

bool RatesFile::write(QIODevice &out, const QList<Fare> &fares)
{
    QStringEncoder encode(CodePage);
    QByteArray text = Header + LineEnd;
    for (const Fare &fare : fares) {
        text += QByteArray::number(fare.firstZone) + LineEnd;
        text += QByteArray::number(fare.lastZone) + LineEnd;
        text += QByteArray(encode(fare.text)) + LineEnd;
    }
    return out.write(text) == text.size();
}
