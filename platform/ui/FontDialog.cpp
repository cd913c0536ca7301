/*
 * Embeds Qt's own font dialog as a plain child widget and puts a colour combo and a character set
 * combo beside it. The constructor seeds the three controls from the initial choice and keeps in
 * m_shown the font the chooser settled on; choice() later compares the chooser's font with that
 * record to tell an untouched font from a picked one. Both combos carry their values as item data,
 * so the answer never depends on a caption. Enter, Esc and the chooser's own finish all end this
 * dialog, not the chooser alone.
 */
#include "FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace ui {

namespace {

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

// The sixteen colours of the platform's font dialog, in its order.
const NamedColor namedColors[] = {
    {"Черный", 0x000000},      {"Бордовый", 0x800000},   {"Зеленый", 0x008000},       {"Оливковый", 0x808000},
    {"Темно-синий", 0x000080}, {"Фиолетовый", 0x800080}, {"Сине-зеленый", 0x008080},  {"Серый", 0x808080},
    {"Серебряный", 0xC0C0C0},  {"Красный", 0xFF0000},    {"Ярко-зеленый", 0x00FF00},  {"Желтый", 0xFFFF00},
    {"Синий", 0x0000FF},       {"Фуксия", 0xFF00FF},     {"Морская волна", 0x00FFFF}, {"Белый", 0xFFFFFF},
};

struct NamedCharset
{
    const char *name;
    int code;
};

const NamedCharset namedCharsets[] = {
    {"Западноевропейский", 0},
    {"Символьный", 2},
    {"Японский", 128},
    {"Корейский", 129},
    {"Китайский (упрощенное письмо)", 134},
    {"Китайский (традиционное письмо)", 136},
    {"Греческий", 161},
    {"Турецкий", 162},
    {"Вьетнамский", 163},
    {"Иврит", 177},
    {"Арабский", 178},
    {"Балтийский", 186},
    {"Кириллица", 204},
    {"Тайский", 222},
    {"Центральноевропейский", 238},
    {"OEM", 255},
};

// An invalid colour leaves the box unfilled, a grey frame only; the automatic entry is drawn this
// way.
QIcon swatch(const QColor &color, const QFontMetrics &metrics)
{
    const int side = metrics.height();
    QPixmap pixmap(side * 2, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    // A one-pixel outline reaches one pixel past the given width and height, so without the -1 the
    // right and bottom edges would fall outside the pixmap.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

FontDialog::FontDialog(const FontChoice &initial, QWidget *parent)
    : QDialog(parent)
    , m_requested(initial.font)
{
    setWindowTitle(QStringLiteral("Шрифт"));

    m_chooser = new QFontDialog(this);
    m_chooser->setObjectName(QStringLiteral("FontChooser"));
    // Clears the window flag a dialog is born with; without this the chooser would stay a separate
    // window and could not sit in the layout.
    m_chooser->setWindowFlags(Qt::Widget);
    m_chooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    m_chooser->setCurrentFont(initial.font);
    // Must follow setCurrentFont(): choice() measures the user's changes against what the chooser
    // reports at this point, which can differ from the font asked for.
    m_shown = m_chooser->currentFont();
    // The chooser is a dialog of its own: Enter or Esc in it would close it
    // alone and leave an empty window. They answer for the whole dialog.
    m_chooser->installEventFilter(this);
    // A finished dialog has already hidden itself, so the chooser is shown again before its result
    // is passed on as the result of the whole dialog.
    connect(m_chooser, &QDialog::finished, this, [this](int result) {
        m_chooser->setVisible(true);
        done(result);
    });

    m_colors = new QComboBox(this);
    m_colors->setObjectName(QStringLiteral("ColorCombo"));
    fillColors(initial.color);
    m_charsets = new QComboBox(this);
    m_charsets->setObjectName(QStringLiteral("CharsetCombo"));
    fillCharsets(initial.charset);

    auto *side = new QFormLayout;
    side->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto *colorLabel = new QLabel(QStringLiteral("&Цвет:"), this);
    colorLabel->setBuddy(m_colors);
    auto *charsetLabel = new QLabel(QStringLiteral("&Набор символов:"), this);
    charsetLabel->setBuddy(m_charsets);
    side->addRow(colorLabel, m_colors);
    side->addRow(charsetLabel, m_charsets);

    auto *sideColumn = new QVBoxLayout;
    sideColumn->addLayout(side);
    sideColumn->addStretch();
    auto *content = new QHBoxLayout;
    content->addWidget(m_chooser, 1);
    content->addLayout(sideColumn);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(content);
    layout->addWidget(buttons);
}

void FontDialog::fillColors(const QColor &initial)
{
    const QFontMetrics metrics = fontMetrics();
    m_colors->addItem(swatch(QColor(), metrics), QStringLiteral("Авто"), QColor());
    for (const NamedColor &named : namedColors) {
        // fromRgb() ignores the alpha byte, which is zero in the table, and gives an opaque
        // colour.
        const QColor color = QColor::fromRgb(named.rgb);
        m_colors->addItem(swatch(color, metrics), QString::fromUtf8(named.name), color);
    }
    int index = m_colors->findData(initial);
    // A colour equal to none of the items gets one of its own, so it survives an OK without
    // changes: 0x12AB34 is added as "Другой (#12AB34)". An invalid colour matches the first item
    // instead.
    if (index < 0) {
        m_colors->addItem(swatch(initial, metrics), QStringLiteral("Другой (%1)").arg(initial.name().toUpper()),
                          initial);
        index = m_colors->count() - 1;
    }
    m_colors->setCurrentIndex(index);
}

void FontDialog::fillCharsets(int initial)
{
    for (const NamedCharset &named : namedCharsets)
        m_charsets->addItem(QString::fromUtf8(named.name), named.code);
    int index = m_charsets->findData(initial);
    // As with colours, a code outside the table is kept: 200 is added as "Набор символов 200" and
    // selected.
    if (index < 0) {
        m_charsets->addItem(QStringLiteral("Набор символов %1").arg(initial), initial);
        index = m_charsets->count() - 1;
    }
    m_charsets->setCurrentIndex(index);
}

// A key that a child of the chooser leaves unhandled travels up to the chooser and is caught here.
// Returning true keeps the chooser from acting on it as well.
bool FontDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chooser && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: accept(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Family and style are compared separately. If face A was asked for and the chooser shows B, a
// change of size alone still reports B, so the answer is A in the new size.
FontChoice FontDialog::choice() const
{
    QFont font = m_chooser->currentFont();
    if (font.family() == m_shown.family())
        font.setFamily(m_requested.family());
    // Weight and italic are restored as a pair: once the user changes either, both are taken from
    // the chooser.
    if (font.weight() == m_shown.weight() && font.italic() == m_shown.italic()) {
        font.setWeight(m_requested.weight());
        font.setItalic(m_requested.italic());
    }
    return FontChoice(font, m_colors->currentData().value<QColor>(), m_charsets->currentData().toInt());
}

} // namespace ui
