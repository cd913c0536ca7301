/*
 * Declares the CheckBaseLibrary implementation that reaches the real library. Callers hold it
 * through the base class reference, which lets a tracing wrapper or a test double take its place.
 * It has no data members, so all instances act on the same library state, and creating or
 * destroying one neither connects nor disconnects anything.
 */
#pragma once

#include "CheckBaseLibrary.h"

// The check-base library itself, imported at load time.
class Vermo100Library : public CheckBaseLibrary
{
public:
    // The handler is registered without any reference to this object, so it is not tied to the
    // object's lifetime.
    void SetChPrepareEvent(TChPrepareEvent handler) override;
    void SetErrorEvent(TErrorEvent handler) override;
    void SetQueryEvent(TQueryEvent handler) override;
    void SetCloseCheckEvent(TCloseCheckEvent handler) override;
    void SetSupplierCode(const QString &code) override;
    void ConnectKKM(int port) override;
    // No destructor calls this, so whoever connects has to disconnect.
    void DisconnectKKM() override;
    QString GetErrorMsg() override;
    void StartWaiting(int mode) override;
    void StopWaiting() override;
    int WaitingStatus() override;
    void cbClearTitle() override;
    void cbClearBottom() override;
    void cbClearSales() override;
    int cbAddTitleLine(const QString &line) override;
    int cbAddBottomLine(const QString &line) override;
    int cbGetTitleLinesCount() override;
    int cbGetBottomLinesCount() override;
    // Changes line only when the returned status is 1.
    int cbGetTitleLine(int index, QString &line) override;
    int cbGetBottomLine(int index, QString &line) override;
    int cbAddSale(const QString &name, double price, double quantity, int section) override;
    int cbGetSalesCount() override;
    // Only name depends on a status of 1; the three numbers are written directly by the library.
    int cbGetSale(int index, QString &name, double &price, double &quantity, int &section) override;
    void cbSetReturnMode(int mode) override;
    int cbGetReturnMode() override;
    void cbSetCreditMode(int mode) override;
    int cbGetCreditMode() override;
    int cbSetCash(double amount) override;
    double cbGetCash() override;
    int cbSetDiscountValue(int percent) override;
    int cbGetDiscountValue() override;
    int GetDiscountMode() override;
    int cbSetLinesInSale(int lines) override;
    int cbGetLinesInSale() override;
    double cbGetSum() override;
    // In this group the return value is the library's status and the figure arrives through the
    // reference.
    int GetBroughtSum(double &sum) override;
    int GetCashSum(double &sum) override;
    int GetKKMNum(int &number) override;
    int GetKLNum(int &number) override;
    int GetNI(double &sum) override;
    int GetRemovedQty(int &count) override;
    int GetRemovedSum(double &sum) override;
    int GetReturnedSum(double &sum) override;
    int GetSaleNum(int &number) override;
    int GetSalesSumWithNDEC(double &sum) override;
    int GetSalesSumWithoutNDEC(double &sum) override;
    int GetKKMVers() override;
    int GetReturnedSumOnSection(int section, double &sum) override;
    int GetSaleCountOnSection(int section, int &count) override;
    int GetSalesSumOnSection(int section, double &sum) override;
    // Looks up by number; the other four parameters are outputs.
    int ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum) override;
    int RepeatCheck() override;
    int ClearIndicator() override;
    int Feed(int lines) override;
    void Lock() override;
    void UnLock() override;
    int PrintBarCode(const QString &digits, int flag) override;
};
