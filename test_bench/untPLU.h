#pragma once

#include "RecordGridWindow.h"

// The window of the register's built-in goods records.
class TfrmPLU : public RecordGridWindow
{
    Q_OBJECT

public:
    TfrmPLU(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent = nullptr);
};
