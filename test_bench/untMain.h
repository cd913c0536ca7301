#pragma once

#include "DriverView.h"
#include "untUtil.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QShowEvent;

namespace Ui {
class TfrmMain;
}
namespace automation {
class AutomationObject;
}
namespace ui {
class Dialogs;
}

class BenchWindows;
class DriverBinding;
class SecondaryWindow;

// The main window: check operations, modes, reports and service commands,
// and the doors to the other windows. It binds the driver when it is
// created; closing it ends the program.
class TfrmMain : public QWidget
{
    Q_OBJECT

public:
    enum class StartUp { Run, Quit, Refused };

    TfrmMain(DriverBinding &binding, ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Binds the driver and pushes the defaults into it. Quit: the user
    // ended the program in a dialog; nothing more is created. Refused: the
    // driver is too old; the other windows are still created, then the
    // program ends without showing a window.
    StartUp FormCreate();

    // The one driver instance, bound by FormCreate.
    automation::AutomationObject &driver() const;
    // The windows it opens, created after it (they need the driver).
    void setWindows(BenchWindows *windows);

    void refreshWindow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void readProperties();
    void connectHandlers();
    bool confirm(const QString &text);
    void showWindow(SecondaryWindow *window);
    void setBenchFont(const BenchFont &font);
    void widenDropDowns();
    int applicationHandle();

    // Fields.
    void edtNameExit();
    void edtCaptionExit();
    void edtSummExit();
    void edtPercentsExit();
    void edtPriceExit();
    void edtQuantityExit();
    void edtRouteCodeExit();
    void edtPasswordExit();
    void edtTimeoutExit();
    void cbDepartmentChange();
    void cbTypeCloseChange();
    void cbDestinationChange();
    void cbModeChange();
    void cbReportTypeChange();
    void cbTestModeChange();
    void cbEnableCheckSummChange();
    void chkDeviceEnabledClick();
    void chkLockdevicesClick();
    void chkDisableParamWindowClick();
    void chkDisablePasswordSettingsClick();

    // Check operations.
    void btnRegistrationClick();
    void btnStornoClick();
    void btnAnnulateClick();
    void btnReturnClick();
    void btnCashIncomeClick();
    void btnCashOutcomeClick();
    void btnPercentsDiscountClick();
    void btnPercentsChargeClick();
    void btnSummDiscountClick();
    void btnSummChargeClick();
    void btnPrintStringClick();
    void btnPrinterWriteClick();
    void btnCloseCheckClick();
    void btnDeliveryClick();
    void btnDisplayDrawClick();
    void btnDisplayWriteClick();
    void btnCancelCheckClick();
    void btnResetChargeDiscountClick();
    void btnInputRouteClick();
    void btnBeepClick();

    // Modes, reports and service commands.
    void btnSetModeClick();
    void btnReportClick();
    void btnOpenDrawerClick();
    void btnSubResultClick();
    void btnLockKeyboardClick();
    void btnUnlockKeyboardClick();
    void btnPrintHeaderClick();
    void btnPrintFooterClick();
    void btnFullCutClick();
    void btnPartialCutClick();
    void btnTestDeviceClick();
    void btnResetSummaryClick();
    void btnInitSettingsClick();
    void btnResetSettingsClick();
    void btnPropertiesClick();

    // Other windows.
    void btnStatusClick();
    void btnAdvancedClick();
    void btnLentaClick();
    void btnProgrammingClick();
    void btnFiscalClick();
    void btnRouteClick();
    void btnOrdersClick();
    void btnRecordsClick();
    void btnFontClick();
    void btnAboutClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TfrmMain> m_ui;
    DriverBinding &m_binding;
    ui::Dialogs &m_dialogs;
    DriverView m_view;
    std::unique_ptr<automation::AutomationObject> Driver;
    BenchWindows *m_windows = nullptr;
    BenchFont m_font;
    bool m_centred = false;
};
