#pragma once

#include <QString>

#include <limits>

namespace platform {

// "0" to "9" only, whatever other digits the script knows.
inline bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether text is minLength to maxLength characters, all of them "0" to "9".
inline bool isDigits(const QString &text, int minLength = 1, int maxLength = std::numeric_limits<int>::max())
{
    if (text.size() < minLength || text.size() > maxLength)
        return false;
    for (const QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace platform
