#pragma once

#include <QWidget>

class QToolButton;

namespace ui {

// The pair of up and down arrows that sits beside an edit: one signal per
// click, saying which arrow. What a click changes is the window's business.
class UpDown : public QWidget
{
    Q_OBJECT

public:
    enum class Button { Up, Down };

    explicit UpDown(QWidget *parent = nullptr);

    // Clicks an arrow as the user does.
    void click(Button button);

    // As tall as the single-line edit it stands beside.
    QSize sizeHint() const override;

signals:
    void clicked(ui::UpDown::Button button);

private:
    QToolButton *m_up;
    QToolButton *m_down;
};

} // namespace ui
