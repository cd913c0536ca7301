#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class FrSettingsDialog;
}

namespace device {
class PaperTapeModel;
}

namespace frdriver {

class FrModel;

// The driver's own settings dialog: whether the registrar is switched on,
// its port and number in the hall, the faults it can be made to show, the
// registrar's own keys (they act at once, as on the device itself), and the
// paper tape printed so far.
class FrSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FrSettingsDialog(FrModel &model, QWidget *parent = nullptr);
    ~FrSettingsDialog() override;

    void accept() override;

    // Whether the user asked to keep the dialog open beside the program.
    bool keysWindowRequested() const { return m_keysWindowRequested; }
    // Shown without blocking the program: the keys can be pressed at any
    // moment, and the state shown is read again whenever it is activated.
    void showAsKeysWindow();
    // Shows the registrar as it is now: its mode, the faults still to come
    // and the tape; the program calls it after each of its calls.
    void showRegistrar();

protected:
    void changeEvent(QEvent *event) override;

private:
    void btnKeysWindowClick();
    void btnClearTapeClick();
    void btnCancelCheckClick();
    void btnCloseShiftClick();
    void btnContinuePrintClick();
    void btnEnterDateClick();
    void btnConfirmDateClick();
    void btnCancelDateClick();
    void btnFactoryResetClick();
    // Runs a key of the registrar and shows its answer and the new state.
    void pressKey(const std::function<int()> &key, const QString &done);
    void showState();
    // Adds what was printed since; a view at the tape's end follows it.
    void showTape();

    std::unique_ptr<Ui::FrSettingsDialog> m_ui;
    FrModel &m_model;
    device::PaperTapeModel *m_tapeLines;
    // The program prints on the tape while the keys window stays open.
    QTimer m_printing;
    bool m_keysWindowRequested = false;
};

} // namespace frdriver
