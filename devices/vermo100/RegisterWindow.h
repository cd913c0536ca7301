#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class RegisterWindow;
}

namespace device {
class PaperTapeModel;
}

namespace vermo100 {

class CheckLibrary;
class EmulatedRegister;

// The front of the emulated register while the library is connected to it:
// its display, the ФЦ-ВВ key, the discount-mode switch and the paper tape.
class RegisterWindow : public QWidget
{
    Q_OBJECT

public:
    RegisterWindow(CheckLibrary &library, EmulatedRegister &device, QWidget *parent = nullptr);
    ~RegisterWindow() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Adds what was printed since; a view at the tape's end follows it.
    void showPrinted();

    std::unique_ptr<Ui::RegisterWindow> m_ui;
    CheckLibrary &m_library;
    EmulatedRegister &m_device;
    device::PaperTapeModel *m_tape;
    // Another program on the same register prints too.
    QTimer m_otherPrinting;
};

} // namespace vermo100
