#include "PaperTape.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace device {

PaperTape::PaperTape(const QString &filePath)
    : m_filePath(filePath)
{
}

QString PaperTape::filePath() const
{
    return m_filePath;
}

bool PaperTape::print(const QStringList &lines) const
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + '\n';
    return file.write(text) == text.size();
}

QString PaperTape::contents() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

qint64 PaperTape::lineCount() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count('\n');
}

QStringList PaperTape::lines(qint64 first, qint64 count) const
{
    QFile file(m_filePath);
    if (first < 0 || count <= 0 || !file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (qint64 position = 0; !file.atEnd() && position < first + count; ++position) {
        QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            break;
        if (position >= first)
            lines << QString::fromUtf8(line.chopped(1));
    }
    return lines;
}

QStringList PaperTape::linesFrom(qint64 &offset) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    const QByteArray text = file.readAll();
    // A line still being written waits for its end.
    const qsizetype end = text.lastIndexOf('\n') + 1;
    offset += end;
    QStringList lines;
    for (qsizetype start = 0; start < end;) {
        const qsizetype newline = text.indexOf('\n', start);
        lines << QString::fromUtf8(text.constData() + start, newline - start);
        start = newline + 1;
    }
    return lines;
}

qint64 PaperTape::offsetOfLast(int count) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    constexpr qint64 kBlock = 64 * 1024;
    qint64 position = file.size();
    int newlines = 0;
    while (position > 0) {
        const qint64 start = qMax<qint64>(0, position - kBlock);
        file.seek(start);
        const QByteArray block = file.read(position - start);
        for (qsizetype i = block.size() - 1; i >= 0; --i) {
            // The tape ends with a newline; the one before the last count lines starts them.
            if (block[i] == '\n' && start + i + 1 < file.size() && ++newlines == count)
                return start + i + 1;
        }
        position = start;
    }
    return 0;
}

} // namespace device
