#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmFiscal;
}

// The window of the tax inspector's functions: fiscalization, the serial
// number, the ranges held in fiscal memory and the four fiscal reports.
class TfrmFiscal : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmFiscal(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
               QWidget *parent = nullptr);
    ~TfrmFiscal() override;

protected:
    void readProperties() override;
    void FormShow() override;

private:
    void createControls() override;
    void FormCreate();

    void edtSerialNumberExit();
    void edtMachineNumberExit();
    void edtINNExit();
    void edtSessionExit();
    void edtEndSessionExit();
    void edtPasswordExit();
    void edtDayExit();
    void edtMonthExit();
    void edtYearExit();
    void edtEndDayExit();
    void edtEndMonthExit();
    void edtEndYearExit();
    void cbReportTypeChange();
    void btnReportClick();
    void btnSetSerialNumberClick();
    void btnFiscalizationClick();
    void btnGetRangeClick();

    std::unique_ptr<Ui::TfrmFiscal> m_ui;
};
