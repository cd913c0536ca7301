#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmLenta;
}

// The window of the register's control tape.
class TfrmLenta : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmLenta() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmLenta> m_ui;
};
