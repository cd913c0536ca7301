// The user's font: kept per user under Software\Ordis, loaded at start-up,
// changed with "Шрифт (Font)".

#include "BenchFixture.h"
#include "untMain.h"
#include "untUtil.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using testsupport::FakeDialogs;

namespace {

// Checks how the user's font travels between the Ordis settings, LoadFont() and SaveFont(), and
// the main window with its font button. The tests use the real per-user store, so init() and
// cleanup() delete its file to give each test a fresh account. Values are planted or read back
// through short-lived QSettings objects, whose destruction flushes pending changes to disk. Native
// settings are treated as a file here, since the tests delete it and put a folder in its place.
QSettings ordis()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ordis"));
}

// Does nothing when the file is absent. It cannot remove a folder, which is why cleanup() calls
// rmdir() first.
void removeSettings()
{
    QFile::remove(ordis().fileName());
}

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void freshAccountGetsDefaultsAndTheKey();
    void roundTrip();
    void unusableValuesKeepDefaults_data();
    void unusableValuesKeepDefaults();
    void chosenFontIsSavedAndComesBack();
    void cancelledFontDialogChangesNothing();
    void colourAndCharacterSetAreChosenInTheDialog_data();
    void colourAndCharacterSetAreChosenInTheDialog();
    void fontThatCannotBeStoredIsReported();
};

void FontsTest::init()
{
    removeSettings();
}

// The rmdir() undoes fontThatCannotBeStoredIsReported(), which leaves a folder under the settings
// file's name; on an ordinary file or a missing path it simply fails. Left in place, the folder
// would block saving in later tests.
void FontsTest::cleanup()
{
    closeLeftoverModal();
    QDir().rmdir(ordis().fileName());
    removeSettings();
}

// With no stored values, start-up uses the defaults for the window font, and LoadFont() gives the
// same account its default colour and character set. The settings file exists afterwards, though
// cancelledFontDialogChangesNothing() shows that no font name is put in it.
void FontsTest::freshAccountGetsDefaultsAndTheKey()
{
    Bench bench;
    QVERIFY(bench.start());

    const QFont font = bench.main->font();
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pointSize(), 8);
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    BenchFont loaded;
    LoadFont(loaded);
    QCOMPARE(loaded.color, 0x80000008u);
    QCOMPARE(loaded.charset, 204);
    QVERIFY(QFile::exists(ordis().fileName()));
}

// Saves a font, checks the raw stored values by name, then loads them again. The values differ
// from the defaults, so a load that quietly fell back would be noticed.
void FontsTest::roundTrip()
{
    BenchFont saved;
    // The family name must come back as stored, not replaced by an installed face.
    saved.font = QFont(QStringLiteral("Face That Is Not Installed"), 11);
    saved.font.setBold(true);
    saved.font.setItalic(true);
    saved.color = 0x00336699u;
    // Zero is a valid character set and must not be taken for a missing value, which would load as
    // 204.
    saved.charset = 0;
    SaveFont(saved);

    QSettings settings = ordis();
    QCOMPARE(settings.value(QStringLiteral("FontName")).toString(), QStringLiteral("Face That Is Not Installed"));
    QCOMPARE(settings.value(QStringLiteral("FontSize")).toInt(), 11);
    QCOMPARE(settings.value(QStringLiteral("FontColor")).toInt(), 0x00336699);
    QCOMPARE(settings.value(QStringLiteral("FontCharset")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("FontfsBold")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("FontfsItalic")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("FontfsUnderline")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("FontfsStrikeOut")).toInt(), 0);

    BenchFont loaded;
    LoadFont(loaded);
    QCOMPARE(loaded.font.family(), saved.font.family());
    QCOMPARE(loaded.font.pointSize(), 11);
    QVERIFY(loaded.font.bold() && loaded.font.italic());
    QVERIFY(!loaded.font.underline() && !loaded.font.strikeOut());
    QCOMPARE(loaded.color, saved.color);
    QCOMPARE(loaded.charset, 0);

    // The system colour code, top bit set, survives too.
    saved.color = BenchFont::WindowTextColor;
    SaveFont(saved);
    LoadFont(loaded);
    QCOMPARE(loaded.color, BenchFont::WindowTextColor);
}

// Each row plants one bad value and leaves the rest unset. Sizes 0 and 73 are both refused, and
// character sets must lie within 0 to 255, so -1 and 256 fail on either side. A list of two names
// has no single text form and does not count as a family.
void FontsTest::unusableValuesKeepDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("size as text") << QStringLiteral("FontSize") << QVariant(QStringLiteral("large"));
    QTest::newRow("size zero") << QStringLiteral("FontSize") << QVariant(0);
    QTest::newRow("size 73") << QStringLiteral("FontSize") << QVariant(73);
    QTest::newRow("size 3000") << QStringLiteral("FontSize") << QVariant(3000);
    QTest::newRow("charset above 255") << QStringLiteral("FontCharset") << QVariant(256);
    QTest::newRow("charset negative") << QStringLiteral("FontCharset") << QVariant(-1);
    QTest::newRow("colour as text") << QStringLiteral("FontColor") << QVariant(QStringLiteral("red"));
    QTest::newRow("name as a list") << QStringLiteral("FontName")
                                    << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QTest::newRow("bold as text") << QStringLiteral("FontfsBold") << QVariant(QStringLiteral("yes"));
}

void FontsTest::unusableValuesKeepDefaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    {
        // The block ends the object's life, and so writes the value out, before LoadFont() reads
        // the settings.
        QSettings settings = ordis();
        settings.setValue(name, stored);
    }

    BenchFont loaded;
    LoadFont(loaded);

    QCOMPARE(loaded.font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(loaded.font.pointSize(), 8);
    QCOMPARE(loaded.color, BenchFont::WindowTextColor);
    QCOMPARE(loaded.charset, 204);
    QVERIFY(!loaded.font.bold());
}

// Runs two benches one after the other: the first is destroyed at the end of the inner block, so
// the second can know the font only from the stored settings.
void FontsTest::chosenFontIsSavedAndComesBack()
{
    QFont chosen(QStringLiteral("DejaVu Sans"), 10);
    chosen.setBold(true);
    chosen.setItalic(true);
    {
        Bench bench;
        QVERIFY(bench.startShown());
        // Queued before the click, because the dialog is opened and answered while the click is
        // being handled.
        bench.dialogs.answerFont(chosen);
        QTest::mouseClick(bench.find<QPushButton>(QStringLiteral("btnFont")), Qt::LeftButton);

        // Preset with the window's font; the window and its controls change at once.
        QCOMPARE(bench.dialogs.prompts().constFirst().font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(bench.main->font().family(), QStringLiteral("DejaVu Sans"));
        // A child button is checked as well, to show that the new font reaches the controls and
        // not just the window.
        QVERIFY(bench.find<QPushButton>(QStringLiteral("btnBeep"))->font().bold());
        QSettings settings = ordis();
        QCOMPARE(settings.value(QStringLiteral("FontfsBold")).toInt(), 1);
        QCOMPARE(settings.value(QStringLiteral("FontfsItalic")).toInt(), 1);
    }

    // A restart brings it back.
    Bench restarted;
    QVERIFY(restarted.start());
    const QFont font = restarted.main->font();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(font.pointSize(), 10);
    QVERIFY(font.bold() && font.italic() && !font.underline() && !font.strikeOut());
}

// Stored colours keep red in the lowest byte, so QColor(0x12, 0x34, 0x56) is saved as 0x563412 and
// a stored 0x0000FF is offered as pure red. An invalid QColor stands for a system colour in both
// directions. Choosing it keeps a system colour already stored, such as 0x8000000F, but replaces
// an RGB colour with the default 0x80000008.
void FontsTest::colourAndCharacterSetAreChosenInTheDialog_data()
{
    QTest::addColumn<QVariant>("storedColor"); // nothing stored when invalid
    QTest::addColumn<QColor>("offeredColor");
    QTest::addColumn<QColor>("chosenColor");
    QTest::addColumn<int>("chosenCharset");
    // Signed, because codes with the top bit set are stored as negative 32-bit numbers: 0x8000000F
    // is read back as -2147483633.
    QTest::addColumn<qint64>("savedColor");
    QTest::newRow("a colour and the Western set on a fresh account")
        << QVariant() << QColor() << QColor(0x12, 0x34, 0x56) << 0 << qint64(0x563412);
    QTest::newRow("another system colour left as offered")
        << QVariant(qint32(0x8000000F)) << QColor() << QColor() << 204 << qint64(qint32(0x8000000F));
    QTest::newRow("an RGB colour offered and kept")
        << QVariant(0x0000FF) << QColor(255, 0, 0) << QColor(255, 0, 0) << 161 << qint64(0x0000FF);
    QTest::newRow("automatic in place of an RGB colour")
        << QVariant(0x0000FF) << QColor(255, 0, 0) << QColor() << 204 << qint64(qint32(0x80000008));
}

void FontsTest::colourAndCharacterSetAreChosenInTheDialog()
{
    QFETCH(QVariant, storedColor);
    QFETCH(QColor, offeredColor);
    QFETCH(QColor, chosenColor);
    QFETCH(int, chosenCharset);
    QFETCH(qint64, savedColor);
    // Stored before the Bench starts, so that start-up already finds the colour. The temporary
    // object is destroyed at the end of the statement, which writes the value out.
    if (storedColor.isValid())
        ordis().setValue(QStringLiteral("FontColor"), storedColor);
    Bench bench;
    QVERIFY(bench.startShown());
    bench.dialogs.answerFontChoice(ui::FontChoice(QFont(QStringLiteral("DejaVu Sans"), 9), chosenColor, chosenCharset));

    QTest::mouseClick(bench.find<QPushButton>(QStringLiteral("btnFont")), Qt::LeftButton);

    const FakeDialogs::Prompt &offered = bench.dialogs.prompts().constFirst();
    QCOMPARE(offered.fontColor, offeredColor);
    // No row stores a character set beforehand, so the dialog is offered the default.
    QCOMPARE(offered.fontCharset, 204);
    QSettings settings = ordis();
    QCOMPARE(settings.value(QStringLiteral("FontColor")).toLongLong(), savedColor);
    QCOMPARE(settings.value(QStringLiteral("FontCharset")).toInt(), chosenCharset);
    BenchFont loaded;
    LoadFont(loaded);
    // Converting to unsigned 32 bits turns the negative stored number back into the colour code,
    // so -2147483640 becomes 0x80000008 again.
    QCOMPARE(loaded.color, quint32(savedColor));
    QCOMPARE(loaded.charset, chosenCharset);
}

// An empty answer stands for Cancel. Besides the unchanged window font, the missing FontName shows
// that cancelling does not save the defaults either.
void FontsTest::cancelledFontDialogChangesNothing()
{
    Bench bench;
    QVERIFY(bench.startShown());
    bench.dialogs.answerFont(std::nullopt);

    QTest::mouseClick(bench.find<QPushButton>(QStringLiteral("btnFont")), Qt::LeftButton);

    QCOMPARE(bench.main->font().family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(!ordis().contains(QStringLiteral("FontName")));
}

// Start-up runs while the settings are still usable, and only then is saving made impossible, so
// the failure comes from the font button alone.
void FontsTest::fontThatCannotBeStoredIsReported()
{
    Bench bench;
    QVERIFY(bench.startShown());
    // Settings that cannot be written: a folder where the file belongs.
    removeSettings();
    // The file made at start-up has to be gone by now, because mkpath() cannot create a folder
    // where a file exists.
    QVERIFY(QDir().mkpath(ordis().fileName()));
    bench.dialogs.answerFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    bench.dialogs.answerMessage(QMessageBox::Ok);

    QTest::mouseClick(bench.find<QPushButton>(QStringLiteral("btnFont")), Qt::LeftButton);

    // Prompt 0 is the font dialog itself, so the error message is the second one.
    const FakeDialogs::Prompt &report = bench.dialogs.prompts().at(1);
    QCOMPARE(report.kind, FakeDialogs::Kind::Message);
    // Only the beginning is compared, leaving the rest of the message free; on failure the full
    // text is printed.
    QVERIFY2(report.text.startsWith(QStringLiteral("Не удалось сохранить настройки шрифта")), qPrintable(report.text));
    QCOMPARE(report.caption, QStringLiteral("Тест: Общий драйвер ККМ"));
    QCOMPARE(report.icon, QMessageBox::Critical);
}

QTEST_MAIN(FontsTest)
#include "tst_fonts.moc"
