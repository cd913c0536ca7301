#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmOrder;
}

// The window of the register's orders.
class TfrmOrder : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmOrder(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmOrder() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmOrder> m_ui;
};
