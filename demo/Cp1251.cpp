#include "Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toCp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QString fromCp1251(const char *text)
{
    if (!text)
        return {};
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArrayView(text));
}
