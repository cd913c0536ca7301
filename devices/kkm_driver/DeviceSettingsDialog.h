#pragma once

#include "LogicalDevices.h"

#include <QDialog>

#include <memory>

namespace Ui {
class DeviceSettingsDialog;
}

namespace kkm {

// The driver's own settings dialog: the parameters of the current logical
// device (which register model and ROM version it emulates, the state of
// its printer and drawer) and the paper tape that register has printed.
class DeviceSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    DeviceSettingsDialog(const DeviceSettings &settings, const QString &paperFile, QWidget *parent = nullptr);
    ~DeviceSettingsDialog() override;

    // The parameters as edited.
    DeviceSettings settings() const;

private:
    std::unique_ptr<Ui::DeviceSettingsDialog> m_ui;
    DeviceSettings m_settings;
};

} // namespace kkm
