#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmProgramming;
}

// The window of programming of the register's settings and tables.
class TfrmProgramming : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmProgramming(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                    QWidget *parent = nullptr);
    ~TfrmProgramming() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmProgramming> m_ui;
};
