/*
 * Gives the demo's forms one abstract surface for building a check, driving the printing of it and
 * reading the machine's counters. The forms fill the check through the cb functions, then start a
 * wait, poll its status and stop it; progress, errors and completion come back through the four
 * event handlers. The demo takes a status of 1 as success and on any other value shows the text of
 * GetErrorMsg. ConnectKKM, Lock and UnLock return nothing, so the main window shows GetErrorMsg
 * after them whatever the outcome.
 */
#pragma once

#include "vermo100.h"

#include <QString>

// The demo's one way into the check-base library: its 57 functions, with
// texts as QString (the implementation converts them to and from
// Windows-1251) and out texts returned through references. The program uses
// Vermo100Library, which calls the library; tests put a scripted fake in
// its place.
class CheckBaseLibrary
{
public:
    // Lets an implementation, real or fake, be destroyed correctly through a pointer to this
    // interface.
    virtual ~CheckBaseLibrary() = default;

    virtual void SetChPrepareEvent(TChPrepareEvent handler) = 0;
    virtual void SetErrorEvent(TErrorEvent handler) = 0;
    virtual void SetQueryEvent(TQueryEvent handler) = 0;
    virtual void SetCloseCheckEvent(TCloseCheckEvent handler) = 0;

    virtual void SetSupplierCode(const QString &code) = 0;
    // The main window counts ports from 1: it passes the index of the chosen item plus one.
    virtual void ConnectKKM(int port) = 0;
    virtual void DisconnectKKM() = 0;
    virtual QString GetErrorMsg() = 0;

    // The demo passes 1 to print the check and 0 for a plain wait.
    virtual void StartWaiting(int mode) = 0;
    virtual void StopWaiting() = 0;
    // The print loop keeps polling as long as this returns 1.
    virtual int WaitingStatus() = 0;

    virtual void cbClearTitle() = 0;
    virtual void cbClearBottom() = 0;
    virtual void cbClearSales() = 0;
    virtual int cbAddTitleLine(const QString &line) = 0;
    virtual int cbAddBottomLine(const QString &line) = 0;
    virtual int cbGetTitleLinesCount() = 0;
    virtual int cbGetBottomLinesCount() = 0;
    // The demo reads lines with indexes from 1 up to and including the count, not from 0.
    virtual int cbGetTitleLine(int index, QString &line) = 0;
    virtual int cbGetBottomLine(int index, QString &line) = 0;
    virtual int cbAddSale(const QString &name, double price, double quantity, int section) = 0;
    virtual int cbGetSalesCount() = 0;
    virtual int cbGetSale(int index, QString &name, double &price, double &quantity, int &section) = 0;
    virtual void cbSetReturnMode(int mode) = 0;
    virtual int cbGetReturnMode() = 0;
    virtual void cbSetCreditMode(int mode) = 0;
    virtual int cbGetCreditMode() = 0;
    virtual int cbSetCash(double amount) = 0;
    virtual double cbGetCash() = 0;
    virtual int cbSetDiscountValue(int percent) = 0;
    virtual int cbGetDiscountValue() = 0;
    virtual int GetDiscountMode() = 0;
    virtual int cbSetLinesInSale(int lines) = 0;
    virtual int cbGetLinesInSale() = 0;
    virtual double cbGetSum() = 0;

    virtual int GetBroughtSum(double &sum) = 0;
    virtual int GetCashSum(double &sum) = 0;
    virtual int GetKKMNum(int &number) = 0;
    virtual int GetKLNum(int &number) = 0;
    virtual int GetNI(double &sum) = 0;
    virtual int GetRemovedQty(int &count) = 0;
    virtual int GetRemovedSum(double &sum) = 0;
    virtual int GetReturnedSum(double &sum) = 0;
    virtual int GetSaleNum(int &number) = 0;
    virtual int GetSalesSumWithNDEC(double &sum) = 0;
    virtual int GetSalesSumWithoutNDEC(double &sum) = 0;
    // The result is the version itself, not a status; the main window shows it divided by 10.
    virtual int GetKKMVers() = 0;
    virtual int GetReturnedSumOnSection(int section, double &sum) = 0;
    virtual int GetSaleCountOnSection(int section, int &count) = 0;
    virtual int GetSalesSumOnSection(int section, double &sum) = 0;
    virtual int ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum) = 0;

    virtual int RepeatCheck() = 0;
    virtual int ClearIndicator() = 0;
    virtual int Feed(int lines) = 0;
    virtual void Lock() = 0;
    virtual void UnLock() = 0;
    virtual int PrintBarCode(const QString &digits, int flag) = 0;
};
