#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmPLU;
}

// The window of the register's built-in goods records.
class TfrmPLU : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmPLU(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent = nullptr);
    ~TfrmPLU() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmPLU> m_ui;
};
