// Numbers, dates and times in the regional settings, without group separators.

#include "ui/ErrorReport.h"
#include "ui/LocaleFormat.h"

#include <QTest>

// The functions under test take no locale argument and follow QLocale's default, so the tests
// choose a locale with setDefault() before calling them. Expected texts are written out literally,
// which pins digits, signs and separators exactly.
class LocaleFormatTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void formatGeneral_data();
    void formatGeneral();
    void integersAreAsciiUnderEveryLocale_data();
    void integersAreAsciiUnderEveryLocale();
    void parseDecimal_data();
    void parseDecimal();
    void parseInt32_data();
    void parseInt32();
    void conversionErrorsNameTheText();
    void timeAndDateFormats_data();
    void timeAndDateFormats();
    void formatTokensKeepQuotedText();
};

void LocaleFormatTest::cleanup()
{
    // The default locale is shared by the whole process. Without this reset the last row's locale
    // would leak into tests that set none, such as parseInt32.
    QLocale::setDefault(QLocale::c());
}

void LocaleFormatTest::formatGeneral_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << "ru_RU" << 43.2 << "43,2";
    QTest::newRow("point") << "en_US" << 43.2 << "43.2";
    QTest::newRow("whole") << "ru_RU" << 102.0 << "102";
    QTest::newRow("no group separator") << "ru_RU" << 1234567.5 << "1234567,5";
    QTest::newRow("no group separator en") << "en_US" << 1234567.5 << "1234567.5";
    QTest::newRow("negative") << "ru_RU" << -0.25 << "-0,25";
    // The sum in binary is 0.30000000000000004. Rounding to 15 significant digits hides the tail.
    QTest::newRow("15 digits") << "en_US" << 0.1 + 0.2 << "0.3";
    // Written out, the value would need 21 digits, more than the 15 kept, so it takes the exponent
    // form, without a plus sign.
    QTest::newRow("large") << "en_US" << 1e20 << "1E20";
    // The exponent is not padded either: E-5, not E-05.
    QTest::newRow("small") << "ru_RU" << 0.000015 << "1,5E-5";
    // The sign of a zero is dropped, or the user would see "-0".
    QTest::newRow("negative zero") << "ru_RU" << -0.0 << "0";
    // Locales with digits of their own: ASCII digits, exponent included,
    // and only the separator is the locale's (U+066B in Persian and Arabic).
    QTest::newRow("Persian") << "fa_IR" << 43.2 << "43٫2";
    QTest::newRow("Persian exponent") << "fa_IR" << -0.000015 << "-1٫5E-5";
    QTest::newRow("Arabic (Egypt) exponent") << "ar_EG" << 1.25e20 << "1٫25E20";
    // Here the separator is a plain point, so the whole text is ASCII although the locale has
    // digits of its own.
    QTest::newRow("Bengali exponent") << "bn_BD" << 2.5e-12 << "2.5E-12";
}

void LocaleFormatTest::formatGeneral()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    QTEST(ui::formatGeneral(value), "text");
    // What is shown reads back as what it shows.
    QFETCH(QString, text);
    const std::optional<double> shown = ui::parseDecimal(text);
    QVERIFY(shown);
    // The texts are compared, not the numbers: 0.1 + 0.2 is shown as 0.3 and reads back as 0.3,
    // which is a slightly different double from the one formatted.
    QCOMPARE(ui::formatGeneral(*shown), text);
}

void LocaleFormatTest::integersAreAsciiUnderEveryLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // Swedish writes its minus as U+2212, Arabic (Egypt) its own digits and
    // sign, Russian groups with a no-break space.
    QTest::newRow("Swedish minus") << "sv_SE" << qint64(-42) << "-42";
    QTest::newRow("Arabic digits") << "ar_EG" << qint64(-1305) << "-1305";
    QTest::newRow("no grouping") << "ru_RU" << qint64(1234567) << "1234567";
    // The lowest 32-bit value has no positive counterpart in 32 bits, so code that negates first
    // and adds the sign later would break here. Rows must stay within 32 bits, because the test
    // also reads them back with parseInt32.
    QTest::newRow("lowest 32-bit") << "sv_SE" << qint64(-2147483648) << "-2147483648";
}

void LocaleFormatTest::integersAreAsciiUnderEveryLocale()
{
    QFETCH(QString, locale);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(ui::formatInteger(value), text);
    // What is shown is read back.
    QCOMPARE(ui::parseInt32(ui::formatInteger(value)), std::optional<qint32>(qint32(value)));
    // The exponent of a general number is an integer too.
    QCOMPARE(ui::formatGeneral(-1e-20), QStringLiteral("-1E-20"));
}

// In rejected rows the value column is only a filler. The test compares it when accepted is true.
void LocaleFormatTest::parseDecimal_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("comma locale, comma") << "ru_RU"
                                         << "12,1" << true << 12.1;
    // A point is refused and not taken as a second decimal separator, so "12.1" is an error under
    // a comma locale.
    QTest::newRow("comma locale, point") << "ru_RU"
                                         << "12.1" << false << 0.0;
    QTest::newRow("point locale, point") << "en_US"
                                         << "43.2" << true << 43.2;
    QTest::newRow("point locale, comma") << "en_US"
                                         << "1,5" << false << 0.0;
    // Group separators are refused on input, just as they are left out on output.
    QTest::newRow("group separator") << "en_US"
                                     << "1,234.5" << false << 0.0;
    QTest::newRow("blanks around") << "ru_RU"
                                   << " 7 " << true << 7.0;
    QTest::newRow("sign and exponent") << "ru_RU"
                                       << "-1,5E2" << true << -150.0;
    QTest::newRow("trailing letter") << "ru_RU"
                                     << "2a" << false << 0.0;
    QTest::newRow("empty") << "ru_RU"
                           << "" << false << 0.0;
    QTest::newRow("two separators") << "ru_RU"
                                    << "1,2,3" << false << 0.0;
    // The largest double is about 1.8e308. Text beyond it must be rejected and not turned into
    // infinity.
    QTest::newRow("overflow") << "en_US"
                              << "1e999" << false << 0.0;
    QTest::newRow("Persian separator") << "fa_IR"
                                       << "-1٫5E-5" << true << -0.000015;
    // The locale's separator is accepted but its digits are not, which matches what
    // formatGeneral() writes.
    QTest::newRow("Persian digits") << "fa_IR"
                                    << "۴۳٫۲" << false << 0.0;
    QTest::newRow("Arabic-Indic digits") << "ar_EG"
                                         << "٤٣" << false << 0.0;
    // A single digit outside ASCII is enough to reject the text, in the exponent as well as before
    // it.
    QTest::newRow("Arabic-Indic exponent") << "ar_EG"
                                           << "1E٢" << false << 0.0;
    QTest::newRow("Bengali digits") << "bn_BD"
                                    << "৪৩.২" << false << 0.0;
}

void LocaleFormatTest::parseDecimal()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QLocale::setDefault(QLocale(locale));
    const std::optional<double> value = ui::parseDecimal(text);
    // Checked before the value is read, since dereferencing an empty optional is undefined.
    QCOMPARE(value.has_value(), accepted);
    if (accepted)
        QTEST(*value, "value");
}

void LocaleFormatTest::parseInt32_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "24" << true << 24;
    QTest::newRow("negative") << "-13" << true << -13;
    QTest::newRow("maximum") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, and the minus sign is
    // applied only after the literal.
    QTest::newRow("minimum") << "-2147483648" << true << int(-2147483647 - 1);
    // One above the maximum: the result must be empty, not wrapped round to -2147483648.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("digit and letter") << "1a" << false << 0;
    // A fractional part is refused even when it is zero.
    QTest::newRow("decimal") << "1,0" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("Arabic-Indic digits") << "٤٣" << false << 0;
}

void LocaleFormatTest::parseInt32()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const std::optional<qint32> value = ui::parseInt32(text);
    QCOMPARE(value.has_value(), accepted);
    if (accepted)
        QTEST(int(*value), "value");
}

// Where parseDecimal() and parseInt32() return an empty optional, toDecimal() and toInt32() throw
// ConversionError. The message must quote the offending text, while the rest of its wording is
// left open.
void LocaleFormatTest::conversionErrorsNameTheText()
{
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    QCOMPARE(ui::toDecimal(QStringLiteral("2,5")), 2.5);
    try {
        ui::toDecimal(QStringLiteral("abc"));
        // Reached only if the call above returns normally. It records the failure and leaves the
        // test.
        QFAIL("no error raised");
    } catch (const ui::ConversionError &error) {
        QVERIFY(ui::errorText(error).contains(QStringLiteral("\"abc\"")));
    }
    // 3000000000 is a well-formed number but lies above 2147483647, so range errors raise the same
    // exception as malformed text.
    QVERIFY_THROWS_EXCEPTION(ui::ConversionError, ui::toInt32(QStringLiteral("3000000000")));
}

void LocaleFormatTest::timeAndDateFormats_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("Russian") << "ru_RU"
                             << "dd.MM.yyyy"
                             << "HH:mm:ss";
    // The hour has two digits in the 12-hour form too, and AP keeps its place after the seconds.
    QTest::newRow("US English") << "en_US"
                                << "M/d/yy"
                                << "hh:mm:ss AP";
    // When the zone is removed, its brackets and the space next to them must go as well. In the
    // next row the same holds for a space after a leading zone.
    QTest::newRow("zone in brackets") << "fa_IR"
                                      << "yyyy/M/d"
                                      << "HH:mm:ss";
    QTest::newRow("zone first") << "zh_CN"
                                << "yyyy/M/d"
                                << "HH:mm:ss";
}

void LocaleFormatTest::timeAndDateFormats()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    QTEST(ui::shortDateFormat(), "date");
    QTEST(ui::longTimeFormat(), "time");
    // In Qt's format strings t stands for the time zone.
    QVERIFY(!ui::longTimeFormat().contains(QLatin1Char('t')));
}

// A null letter marks literal text, which is put in brackets here to tell it from fields. "H'h
// 'mm.ss" splits into H, the literal "h " without its quotes, mm, the literal "." and ss, so the
// quoted h is not taken for an hour.
void LocaleFormatTest::formatTokensKeepQuotedText()
{
    QStringList parts;
    for (const ui::FormatToken &token : ui::tokenizeDateTimeFormat(QStringLiteral("H'h 'mm.ss")))
        parts << (token.letter.isNull() ? QStringLiteral("[%1]").arg(token.text) : token.text);
    QCOMPARE(parts, (QStringList{"H", "[h ]", "mm", "[.]", "ss"}));
    // The way back: text with a letter in it is quoted, or h would be read as an hour, while a
    // colon can stand as it is.
    QCOMPARE(ui::formatLiteral(QStringLiteral("h ")), QStringLiteral("'h '"));
    QCOMPARE(ui::formatLiteral(QStringLiteral(":")), QStringLiteral(":"));
}

QTEST_MAIN(LocaleFormatTest)
#include "tst_locale_format.moc"
