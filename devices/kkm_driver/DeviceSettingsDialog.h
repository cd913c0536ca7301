#pragma once

#include "LogicalDevices.h"

#include "PaperTape.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class DeviceSettingsDialog;
}

namespace device {
class PaperTapeModel;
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
    // Adds what the register printed since; a view at the tape's end follows it.
    void showPrinted();

    std::unique_ptr<Ui::DeviceSettingsDialog> m_ui;
    DeviceSettings m_settings;
    device::PaperTape m_paper;
    device::PaperTapeModel *m_paperLines;
    // Programs using the device meanwhile print on its tape.
    QTimer m_printing;
};

} // namespace kkm
