// Any bytes as typed text under a locale chosen by the first byte: the
// number parsers take only what they write (a parsed number formats and
// parses back to itself), and a date read in the regional short format
// writes and reads back the same; the format tokenizer splits any format
// into letter runs and literals.

#include "LocaleFormat.h"

#include <QDate>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const char *const kLocales[] = {"C", "ru_RU", "en_US", "de_CH", "sv_SE", "fa_IR", "ar_EG", "bn_BD"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    QLocale::setDefault(QLocale(QString::fromLatin1(kLocales[data[0] % std::size(kLocales)])));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    if (const std::optional<double> number = ui::parseDecimal(text)) {
        const QString shown = ui::formatGeneral(*number);
        const std::optional<double> again = ui::parseDecimal(shown);
        if (!again || ui::formatGeneral(*again) != shown)
            std::abort();
        for (const QChar c : shown)
            if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
                std::abort();
    }
    if (const std::optional<qint32> whole = ui::parseInt32(text)) {
        if (ui::parseInt32(ui::formatInteger(*whole)) != whole)
            std::abort();
    }

    const QString format = ui::shortDateFormat();
    const QDate date = QLocale().toDate(text, format);
    if (date.isValid() && QLocale().toDate(QLocale().toString(date, format), format) != date)
        std::abort();

    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(text)) {
        if (token.letter.isNull())
            continue;
        if (token.text.isEmpty())
            std::abort();
        for (const QChar c : token.text)
            if (c != token.letter)
                std::abort();
    }
    return 0;
}
