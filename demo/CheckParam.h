#pragma once

#include "ui/DeferredDialog.h"

#include <memory>

namespace Ui {
class CheckParamForm;
}

namespace ui {
class Dialogs;
}

class CheckBaseLibrary;

// Payment parameters of the check: kind, cash, payment type, lines of the
// name per sale and the discount. Reloads them from the library whenever it
// is shown.
class TCheckParamForm : public ui::DeferredDialog
{
    Q_OBJECT

public:
    TCheckParamForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TCheckParamForm() override;

protected:
    void createControls() override;
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    bool CashEditKeyPress(QChar key);
    void CreditCheckBoxClick();
    void SaleRadioButtonClick();
    void OkButtonClick();
    int selectedLinesIndex() const;

    std::unique_ptr<Ui::CheckParamForm> m_ui;
    CheckBaseLibrary &m_library;
    ui::Dialogs &m_dialogs;
    int InitialLinesIndex = -1;
};
