#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmDevices;
}

// The window of the driver's logical devices.
class TfrmDevices : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmDevices(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                QWidget *parent = nullptr);
    ~TfrmDevices() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmDevices> m_ui;
};
