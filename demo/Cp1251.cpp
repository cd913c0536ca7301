/*
 * Converts texts to and from Windows-1251 and finds the characters that do not survive the trip
 * there and back.
 */
#include "Cp1251.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toCp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QString charactersOutsideCp1251(const QString &text)
{
    QString outside;
    // Going by code points keeps a surrogate pair together, so such a character is tested and
    // reported whole.
    for (const uint codePoint : text.toUcs4()) {
        const char32_t ucs4 = codePoint;
        const QString character = QString::fromUcs4(&ucs4, 1);
        if (fromCp1251(toCp1251(character).constData()) != character && !outside.contains(character))
            outside += character;
    }
    return outside;
}

QString fromCp1251(const char *text)
{
    // A null pointer gives an empty text.
    if (!text)
        return {};
    QStringDecoder decoder("windows-1251");
    return decoder(QByteArrayView(text));
}
