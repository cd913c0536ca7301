#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class WaitForm;
}

class CheckBaseLibrary;

namespace ui {
class Dialogs;
}

// Shown while the print-check flow waits for the register's request; its
// Cancel button gives the flow up.
class TWaitForm : public QDialog
{
    Q_OBJECT

public:
    TWaitForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TWaitForm() override;

    // Set by Cancel, cleared whenever the window is activated.
    bool WaitCancelled = false;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FormActivate();
    void CancelButtonClick();
    void CancelButtonKeyPress(int key);
    void FormCloseQuery();

    std::unique_ptr<Ui::WaitForm> m_ui;
    CheckBaseLibrary &m_library;
    ui::Dialogs &m_dialogs;
};
