/*
 * Turns locale date and time formats into input masks for line edits. The work is a chain:
 * inputDateFormat widens the short date format, dateInputMask or timeInputMask writes it as a
 * neutral mask, and toolkitInputMask translates that for QLineEdit. With a short format of d.M.yy
 * the chain gives "dd.MM.yyyy", then "!99.99.9999;1; ", then "00.00.0000; ".
 */
#include "InputMask.h"

#include "ui/LocaleFormat.h"

#include <utility>

namespace nalvis {

QString dateInputMask(const QString &dateFormat)
{
    QString picture = dateFormat;
    for (QChar &c : picture) {
        const QChar lower = c.toLower();
        if (lower == QLatin1Char('y') || lower == QLatin1Char('m') || lower == QLatin1Char('d'))
            c = QLatin1Char('9');
    }
    return QLatin1Char('!') + picture + QStringLiteral(";1; ");
}

QString timeInputMask(const QString &timeFormat)
{
    // However wide the format writes hours, minutes and seconds, each gets
    // two positions.
    QString picture;
    // True while the previous token was an a or p, so a marker that arrives as two neighbouring
    // tokens still adds a single LL.
    bool inMarker = false;
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(timeFormat)) {
        const QChar lower = token.letter.toLower();
        const bool marker = lower == QLatin1Char('a') || lower == QLatin1Char('p');
        if (lower == QLatin1Char('h') || lower == QLatin1Char('m') || lower == QLatin1Char('s'))
            picture += QStringLiteral("99");
        else if (marker && !inMarker)
            picture += QStringLiteral("LL");
        else if (!marker)
            picture += token.text;
        inMarker = marker;
    }
    return QLatin1Char('!') + picture + QStringLiteral(";1; ");
}

QString toolkitInputMask(const QString &inputMask)
{
    // "!" picture ";" keep-literals ";" blank.
    QString mask = inputMask;
    if (mask.startsWith(QLatin1Char('!')))
        mask.remove(0, 1);
    // The mask is split from the right, so a semicolon inside the picture survives. For
    // "99.99.9999;1; " the last semicolon, at index 12, gives a space as the blank, and the one at
    // index 10 ends the picture.
    const qsizetype blankSeparator = mask.lastIndexOf(QLatin1Char(';'));
    const QString blank = mask.mid(blankSeparator + 1, 1);
    mask.truncate(blankSeparator);
    const qsizetype literalsSeparator = mask.lastIndexOf(QLatin1Char(';'));
    if (literalsSeparator >= 0)
        mask.truncate(literalsSeparator);
    // Characters that mean something to the toolkit stay literals by escaping.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
    QString result;
    for (const QChar c : std::as_const(mask)) {
        // In QLineEdit 0 and a are optional positions, whereas 9 and A are required ones. A
        // half-filled input is therefore possible, and whoever reads it must check that it is
        // complete.
        if (c == QLatin1Char('9'))
            result += QLatin1Char('0');
        else if (c == QLatin1Char('L'))
            result += QLatin1Char('a');
        else if (special.contains(c))
            result += QLatin1Char('\\') + c;
        else
            result += c;
    }
    return result + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral(" ") : blank);
}

QString inputDateFormat()
{
    QString format;
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(ui::shortDateFormat())) {
        const QChar letter = token.letter;
        // One or two d are a day number and become dd. Three or more stand for a weekday name and
        // fall through to the last branch unchanged.
        if (letter == QLatin1Char('d') && token.text.size() <= 2)
            format += QStringLiteral("dd");
        else if (letter == QLatin1Char('M'))
            format += QStringLiteral("MM"); // a month name is typed as its number
        else if (letter == QLatin1Char('y'))
            format += QStringLiteral("yyyy");
        else if (letter.isNull())
            format += ui::formatLiteral(token.text);
        else
            format += token.text;
    }
    return format;
}

} // namespace nalvis
