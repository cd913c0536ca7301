#pragma once

#include "SecondaryWindow.h"

#include "ui/UpDown.h"

#include <memory>

namespace Ui {
class TfrmDevices;
}

// The window of the driver's logical devices: add, delete, choose the
// current one and edit its connection. It never locks itself.
class TfrmDevices : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmDevices(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                QWidget *parent = nullptr);
    ~TfrmDevices() override;

protected:
    void readProperties() override;
    void FormShow() override;

private:
    void createControls() override;
    void FormCreate();
    void connectHandlers();

    void btnAddClick();
    void btnDeleteClick();
    void cbDeviceIndexChange();
    void cbDeviceNumberChange();
    void edtDeviceNameChange();
    void cbPortNumberChange();
    void edtPortNumberExit();
    void udPortNumberClick(ui::UpDown::Button button);
    void cbBaudRateChange();
    void edtBaudRateExit();
    void udBaudRateClick(ui::UpDown::Button button);
    void edtMachineNameExit();
    void chkDeviceEnabledClick();

    // Calls method, then refreshes; an error skips the refresh.
    void callAndRefresh(const QString &method);
    // Writes back property one up or down from what the driver holds.
    void step(const QString &property, ui::UpDown::Button button);

    std::unique_ptr<Ui::TfrmDevices> m_ui;
};
