#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class NumEditForm;
}

// Asks for one whole number; there is no way to cancel it, the number shown
// is always used, and it stays for the next question.
class TNumEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TNumEditForm(QWidget *parent = nullptr);
    ~TNumEditForm() override;

    void setQuestion(const QString &question);
    int value() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::NumEditForm> m_ui;
};
