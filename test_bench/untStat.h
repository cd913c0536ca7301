#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmStatus;
}

// The window of the register's status, metrics and modes.
class TfrmStatus : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmStatus(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
               QWidget *parent = nullptr);
    ~TfrmStatus() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmStatus> m_ui;
};
