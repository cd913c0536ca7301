#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmFiscal;
}

// The window of the tax inspector's functions.
class TfrmFiscal : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmFiscal(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
               QWidget *parent = nullptr);
    ~TfrmFiscal() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmFiscal> m_ui;
};
