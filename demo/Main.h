#pragma once

#include "vermo100.h"

#include <QWidget>

#include <memory>

namespace Ui {
class DemoForm;
}

namespace ui {
class Dialogs;
}

class CheckBaseLibrary;
class TCheckParamForm;
class TLineEditForm;
class TListForm;
class TNumEditForm;
class TSaleForm;
class TWaitForm;

// The demo's main window: connection, waiting and the print-check flow in
// its upper area; editing of the check base, the register's counters and its
// service functions on three pages. Creates the program's other windows.
class TDemoForm : public QWidget
{
    Q_OBJECT

public:
    TDemoForm(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent = nullptr);
    ~TDemoForm() override;

    // What the library's events do with the window.
    void ChPrepareEvent(int percent);
    void ErrorEvent(int code, const QString &message);
    void QueryEvent();
    void CloseCheckEvent();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormCloseQuery();
    bool CodeEditKeyPress(QChar key);
    void ConnectButtonClick();
    void StartWaitingButtonClick();
    void StopWaitingButtonClick();
    void PrintCheckButtonClick();

    void cbClearTitleButtonClick();
    void cbAddTitleLineButtonClick();
    void ReadTitleButtonClick();
    void cbClearBottomButtonClick();
    void cbAddBottomLineButtonClick();
    void ReadBottomButtonClick();
    void cbClearSalesButtonClick();
    void cbAddSaleButtonClick();
    void GetCheckButtonClick();
    void CheckParamButtonClick();

    void GetBroughtSumButtonClick();
    void GetRemovedSumButtonClick();
    void GetRemovedQtyButtonClick();
    void GetReturnedSumButtonClick();
    void GetCashSumButtonClick();
    void GetSalesSumWithNDECButtonClick();
    void GetSalesSumWithoutNDECButtonClick();
    void GetReturnedSumOnSectionButtonClick();
    void GetSalesSumOnSectionButtonClick();
    void GetSaleCountOnSectionButtonClick();
    void GetNIButtonClick();
    void GetSaleNumButtonClick();
    void ReadSaleFromKLButtonClick();
    void GetKKMNumButtonClick();
    void GetKKMVersButtonClick();
    void GetKLNumButtonClick();

    void RepeatCheckButtonClick();
    void ClearIndicatorButtonClick();
    void FeedButtonClick();
    void LockButtonClick();
    void UnLockButtonClick();
    void PrintBarCodeButtonClick();

    void addLine(bool title);
    void readLines(bool title);
    void showAmount(int status, const QString &prefix, double value);
    void showNumber(int status, const QString &prefix, int value);
    int askNumber(const QString &question);
    void showMessage(const QString &text);
    void libraryError();

    std::unique_ptr<Ui::DemoForm> m_ui;
    CheckBaseLibrary &m_library;
    ui::Dialogs &m_dialogs;
    TLineEditForm *LineEditForm = nullptr;
    TSaleForm *SaleForm = nullptr;
    TListForm *ListForm = nullptr;
    TCheckParamForm *CheckParamForm = nullptr;
    TNumEditForm *NumEditForm = nullptr;
    TWaitForm *WaitForm = nullptr;
};

namespace demo {
// The main window while it exists; the library's event handlers reach it
// through this. Kept in the namespace so that it does not clash with the
// form's own name in the generated form code.
extern TDemoForm *DemoForm;
} // namespace demo

// The handlers given to the library.
void VERMO100_STDCALL ChPrepareEventHandler(int percent);
void VERMO100_STDCALL ErrorEventHandler(int code, const char *message);
void VERMO100_STDCALL QueryEventHandler();
void VERMO100_STDCALL CloseCheckEventHandler();
