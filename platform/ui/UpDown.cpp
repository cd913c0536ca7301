/*
 * Stacks two arrow buttons without a gap and turns their clicks into one signal that names the
 * arrow. click() presses the same buttons, so a click from code takes the same path as the user's.
 */
#include "UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

QToolButton *arrowButton(QWidget *parent, Qt::ArrowType arrow, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAccessibleName(name);
    // Like the edit's own arrows: a click, not a stop of the Tab key.
    button->setFocusPolicy(Qt::NoFocus);
    // While the mouse button is held the arrow keeps clicking, and each repeat emits the signal
    // again.
    button->setAutoRepeat(true);
    // With the height hint ignored, the two buttons share whatever height the widget gets.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    return button;
}

} // namespace

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
    , m_up(arrowButton(this, Qt::UpArrow, QStringLiteral("Больше")))
    , m_down(arrowButton(this, Qt::DownArrow, QStringLiteral("Меньше")))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { emit clicked(Button::Up); });
    connect(m_down, &QToolButton::clicked, this, [this] { emit clicked(Button::Down); });
}

QSize UpDown::sizeHint() const
{
    // A temporary line edit supplies the height, so it follows the current style and font.
    return {m_up->sizeHint().width(), QLineEdit().sizeHint().height()};
}

void UpDown::click(Button button)
{
    (button == Button::Up ? m_up : m_down)->click();
}

} // namespace ui
