#pragma once

#include "RecordGridWindow.h"

// The window of the register's orders.
class TfrmOrder : public RecordGridWindow
{
    Q_OBJECT

public:
    TfrmOrder(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
};
