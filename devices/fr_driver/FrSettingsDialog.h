#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrSettingsDialog;
}

namespace frdriver {

class FrModel;

// The driver's own settings dialog: whether the registrar is switched on,
// its port and number in the hall, a tape break for trying out continued
// printing, and the paper tape printed so far.
class FrSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FrSettingsDialog(FrModel &model, QWidget *parent = nullptr);
    ~FrSettingsDialog() override;

    void accept() override;

private:
    void btnClearTapeClick();
    void showTape();

    std::unique_ptr<Ui::FrSettingsDialog> m_ui;
    FrModel &m_model;
};

} // namespace frdriver
