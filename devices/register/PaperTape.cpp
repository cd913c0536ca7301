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

} // namespace device
