/*
 * Keeps the user's font in persistent settings, carries it to and from the font dialog, and
 * applies it to windows. LoadFont checks each stored value and replaces unusable ones by defaults;
 * fontChoice and chosenFont translate to the dialog's form and back, and SaveFont writes the
 * result. These steps share one colour format, RGB with red in the lowest byte or a system colour
 * marked by the top bit, so a change to it touches them all. A separate helper sizes combo box
 * lists.
 */
#include "untUtil.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QSettings>
#include <QStyle>
#include <QWidget>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// These names are the keys of the saved settings. Renaming one makes values already stored under
// the old name unreachable, and LoadFont then falls back to the default.
const QString FontName = QStringLiteral("FontName");
const QString FontSize = QStringLiteral("FontSize");
const QString FontColor = QStringLiteral("FontColor");
const QString FontCharset = QStringLiteral("FontCharset");
const QString FontBold = QStringLiteral("FontfsBold");
const QString FontItalic = QStringLiteral("FontfsItalic");
const QString FontUnderline = QStringLiteral("FontfsUnderline");
const QString FontStrikeOut = QStringLiteral("FontfsStrikeOut");

const QString DefaultName = QStringLiteral("MS Sans Serif");
constexpr int DefaultSize = 8;
// The largest size font dialogs list; a stored size far beyond (a typing
// slip, an edited file) would make every window too large to draw.
constexpr int LargestSize = 72;

// The current user's key Software\Ordis, created when missing.
std::unique_ptr<QSettings> openKey()
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Ordis"), QSettings::NativeFormat);
#else
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ordis"));
    // A settings file only appears on the first write; the key exists from
    // its first opening, as the registry's does.
    const QString fileName = settings->fileName();
    // The check matters because opening with WriteOnly truncates: without it, each start would
    // wipe the saved font.
    if (!QFileInfo::exists(fileName)) {
        // QFile creates the file but not its folders, so the path must exist first.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly))
            file.close();
    }
    return settings;
#endif
}

// A stored whole number, or nothing when missing or of another type.
std::optional<qint64> storedInteger(const QSettings &settings, const QString &name)
{
    const QVariant value = settings.value(name);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toLongLong();
    // Settings files hand numbers back as text. The whole trimmed text must parse: " 8 " gives 8,
    // while "8.5" or an empty text gives nothing.
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
        break;
    }
    default: break;
    }
    return std::nullopt;
}

// Both ends are allowed. A value outside is dropped and not clamped, so a font size of 500 becomes
// the default 8, not 72.
std::optional<qint64> storedInRange(const QSettings &settings, const QString &name, qint64 low, qint64 high)
{
    const std::optional<qint64> value = storedInteger(settings, name);
    if (value && *value >= low && *value <= high)
        return value;
    return std::nullopt;
}

bool isSystemColor(quint32 color)
{
    return color & 0x80000000u;
}

// Missing or unreadable counts as off, and any non-zero number as on.
bool storedFlag(const QSettings &settings, const QString &name)
{
    const std::optional<qint64> value = storedInteger(settings, name);
    return value && *value != 0;
}

} // namespace

void LoadFont(BenchFont &font)
{
    const std::unique_ptr<QSettings> settings = openKey();

    const QVariant name = settings->value(FontName);
    // The type is tested because a missing value would convert to an empty family name.
    font.font.setFamily(name.typeId() == QMetaType::QString ? name.toString() : DefaultName);
    font.font.setPointSize(int(storedInRange(*settings, FontSize, 1, LargestSize).value_or(DefaultSize)));
    // The range covers both signed and unsigned spellings of the same 32 bits. SaveFont stores
    // 0x80000008 as -2147483640, and the cast to quint32 restores it.
    font.color = quint32(
        storedInRange(*settings, FontColor, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max())
            .value_or(BenchFont::WindowTextColor));
    font.charset = int(storedInRange(*settings, FontCharset, 0, 255).value_or(204));

    font.font.setBold(storedFlag(*settings, FontBold));
    font.font.setItalic(storedFlag(*settings, FontItalic));
    font.font.setUnderline(storedFlag(*settings, FontUnderline));
    font.font.setStrikeOut(storedFlag(*settings, FontStrikeOut));
}

void SaveFont(const BenchFont &font)
{
    const std::unique_ptr<QSettings> settings = openKey();
    settings->setValue(FontName, font.font.family());
    // pointSize is -1 for a font sized in pixels. If pointSizeF gives no positive size either, the
    // default is stored, so LoadFont never meets a size below 1 from here.
    const int size = font.font.pointSize() > 0 ? font.font.pointSize() : qRound(font.font.pointSizeF());
    settings->setValue(FontSize, size > 0 ? size : DefaultSize);
    settings->setValue(FontColor, qint32(font.color));
    settings->setValue(FontCharset, font.charset);
    // Styles are stored as 1 or 0 because storedInteger accepts numbers only; a bool saved as
    // "true" would read back as off.
    settings->setValue(FontBold, font.font.bold() ? 1 : 0);
    settings->setValue(FontItalic, font.font.italic() ? 1 : 0);
    settings->setValue(FontUnderline, font.font.underline() ? 1 : 0);
    settings->setValue(FontStrikeOut, font.font.strikeOut() ? 1 : 0);
    // Forces the write now, so that the status checked next covers it.
    settings->sync();
    // As a refused registry write would, a setting that was not stored is
    // reported rather than lost without a word.
    if (settings->status() != QSettings::NoError)
        throw std::runtime_error(
            QStringLiteral("Не удалось сохранить настройки шрифта: %1").arg(settings->fileName()).toStdString());
}

ui::FontChoice fontChoice(const BenchFont &font)
{
    QColor color;
    // A system colour leaves color invalid, which chosenFont recognises as automatic. An RGB value
    // is taken apart from the low byte up: 0x00FF8000 gives red 0, green 128, blue 255.
    if (!isSystemColor(font.color))
        color = QColor(int(font.color & 0xFF), int((font.color >> 8) & 0xFF), int((font.color >> 16) & 0xFF));
    return ui::FontChoice(font.font, color, font.charset);
}

BenchFont chosenFont(const BenchFont &current, const ui::FontChoice &offered, const ui::FontChoice &chosen)
{
    BenchFont font = current;
    font.font = chosen.font;
    font.charset = chosen.charset;
    // Comparing with what was offered keeps a system colour other than WindowTextColor, which the
    // dialog can only show as automatic. Only a real change to automatic stores WindowTextColor.
    if (chosen.color != offered.color) {
        font.color = chosen.color.isValid()
            ? quint32(chosen.color.red()) | quint32(chosen.color.green()) << 8 | quint32(chosen.color.blue()) << 16
            : BenchFont::WindowTextColor;
    }
    return font;
}

void applyFont(QWidget *window, const BenchFont &font)
{
    window->setFont(font.font);
    QPalette palette = window->palette();
    // An empty palette sets no roles, so a colour left by an earlier call is removed; the other
    // branch keeps the window's remaining roles.
    if (isSystemColor(font.color)) {
        // A system colour: the style's own text colours.
        palette = QPalette();
    } else {
        const QColor color(int(font.color & 0xFF), int((font.color >> 8) & 0xFF), int((font.color >> 16) & 0xFF));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, color);
    }
    window->setPalette(palette);
}

void widenDropDown(QComboBox *box, int pixels)
{
    // Measured over every item: the view's own size hint only looks at the
    // rows it shows, and a closed drop-down shows none.
    QAbstractItemView *view = box->view();
    const QFontMetrics metrics(view->font());
    int widest = 0;
    // Measures the items present now, so call it again after they change. An empty box leaves
    // widest at 0.
    for (int item = 0; item < box->count(); ++item)
        widest = qMax(widest, metrics.horizontalAdvance(box->itemText(item)));
    const int itemPadding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 8;
    // With 200 pixels of text, a focus margin of 2 and a frame of 1, the need is 200 + 12 + 2 =
    // 214, which wins over a requested 150.
    view->setMinimumWidth(qMax(pixels, widest + itemPadding + 2 * view->frameWidth()));
}
