#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class RegisterWindow;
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

private:
    void showPrinted();

    std::unique_ptr<Ui::RegisterWindow> m_ui;
    CheckLibrary &m_library;
    EmulatedRegister &m_device;
    qint64 m_paperOffset = 0; // the end of what the view shows
    qsizetype m_shown = 0;
    int m_barcodes = 0;
};

} // namespace vermo100
