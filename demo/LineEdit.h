#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class LineEditForm;
}

namespace ui {
class Dialogs;
}

// One line of text for the check's title or bottom.
class TLineEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLineEditForm(ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TLineEditForm() override;

    void setMaxLength(int length);
    QString text() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();

    std::unique_ptr<Ui::LineEditForm> m_ui;
};
