#pragma once

#include "CheckBaseLibrary.h"

#include "automation/CallTrace.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

// The check-base library with every call of its functions and every event
// it raises written to a call trace: arguments, return value and out values,
// and for an event its arguments and how long the program's handler took.
// The library has one set of event handlers per process, and so does this:
// one traced library at a time.
class TracingCheckBaseLibrary : public CheckBaseLibrary
{
public:
    TracingCheckBaseLibrary(CheckBaseLibrary &library, automation::CallTrace &trace);
    ~TracingCheckBaseLibrary() override;

    void SetChPrepareEvent(TChPrepareEvent handler) override;
    void SetErrorEvent(TErrorEvent handler) override;
    void SetQueryEvent(TQueryEvent handler) override;
    void SetCloseCheckEvent(TCloseCheckEvent handler) override;
    void SetSupplierCode(const QString &code) override;
    void ConnectKKM(int port) override;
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
    int cbGetTitleLine(int index, QString &line) override;
    int cbGetBottomLine(int index, QString &line) override;
    int cbAddSale(const QString &name, double price, double quantity, int section) override;
    int cbGetSalesCount() override;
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
    int ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum) override;
    int RepeatCheck() override;
    int ClearIndicator() override;
    int Feed(int lines) override;
    void Lock() override;
    void UnLock() override;
    int PrintBarCode(const QString &digits, int flag) override;

private:
    using OutValue = std::pair<const char *, QVariant>;

    static QString arguments(std::initializer_list<QVariant> values);
    static QString outValues(std::initializer_list<OutValue> values);
    // Runs one call of the library and writes its line; outs describes the
    // out values once the call is over.
    template <typename Call, typename Outs>
    auto traced(const char *function, const QString &arguments, Call &&call, Outs &&outs);
    template <typename Call>
    auto traced(const char *function, const QString &arguments, Call &&call);
    // Writes an event once the program's handler is done with it.
    void raised(const char *event, const QString &arguments, const std::function<void()> &handler);

    static void VERMO100_STDCALL chPrepareEvent(int percent);
    static void VERMO100_STDCALL errorEvent(int code, const char *message);
    static void VERMO100_STDCALL queryEvent();
    static void VERMO100_STDCALL closeCheckEvent();

    CheckBaseLibrary &m_library;
    automation::CallTrace &m_trace;
    TChPrepareEvent m_chPrepareHandler = nullptr;
    TErrorEvent m_errorHandler = nullptr;
    TQueryEvent m_queryHandler = nullptr;
    TCloseCheckEvent m_closeCheckHandler = nullptr;
};
