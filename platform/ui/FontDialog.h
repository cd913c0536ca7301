#pragma once

#include "Dialogs.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

namespace ui {

// The platform's font dialog: Qt's font chooser with the colour list and the
// character set list beside it. A face that is not installed, and its
// style, stay the answer unless the user picks another: the chooser can
// only show a substitute for them.
class FontDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FontDialog(const FontChoice &initial, QWidget *parent = nullptr);

    FontChoice choice() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillColors(const QColor &initial);
    void fillCharsets(int initial);

    QFontDialog *m_chooser = nullptr;
    QComboBox *m_colors = nullptr;
    QComboBox *m_charsets = nullptr;
    // What was asked for, and what the chooser could show of it.
    QFont m_requested;
    QFont m_shown;
};

} // namespace ui
