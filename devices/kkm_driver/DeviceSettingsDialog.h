#pragma once

#include "DriverDialogs.h"

#include "PaperTape.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <memory>

class QComboBox;

namespace Ui {
class DeviceSettingsDialog;
}

namespace device {
class PaperTapeModel;
}

namespace kkm {

// The driver's own settings dialog: the parameters of the current logical
// device (which register model and ROM version it emulates, the state of
// its printer and drawer, what it answers and the fault it raises), the
// paper tape that register has printed, and the way back to its factory
// state.
class DeviceSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DeviceSettingsDialog(const SettingsSession &session, QWidget *parent = nullptr);
    ~DeviceSettingsDialog() override;

    // The parameters as edited.
    DeviceSettings settings() const;
    RaisedError raisedError() const;
    // Whether the user asked to keep the paper open beside the program.
    bool keepPaperShown() const { return m_keepPaperShown; }

private:
    // Adds what the register printed since; a view at the tape's end follows it.
    void showPrinted();
    void btnFactoryResetClick();

    std::unique_ptr<Ui::DeviceSettingsDialog> m_ui;
    DeviceSettings m_settings;
    std::function<Result(QString *keptAs)> m_resetToFactory;
    std::array<QComboBox *, 5> m_modeAnswers = {};
    device::PaperTape m_paper;
    device::PaperTapeModel *m_paperLines;
    // Programs using the device meanwhile print on its tape.
    QTimer m_printing;
    bool m_keepPaperShown = false;
};

} // namespace kkm
