#pragma once

#include "CheckBaseLibrary.h"

#include <QHash>
#include <QQueue>
#include <QStringList>
#include <QVariant>

#include <functional>

// A scripted check-base library: logs every call with its arguments
// ("ConnectKKM(3)", "SetSupplierCode(\"\")", "cbAddSale(\"Хлеб\", 12.5, 2, 3)"),
// answers from queued results (a status or value, then the out values in
// order) or from per-function defaults (status 1, zero values), and can run
// an action inside a chosen call. Keeps the registered event handlers so
// that a test can raise the events.
class FakeCheckBaseLibrary : public CheckBaseLibrary
{
public:
    // The next call of function gives result and fills its out parameters
    // with outs, in declaration order.
    void will(const QString &function, const QVariant &result, const QVariantList &outs = {});
    // Every call of function without a queued answer gives result.
    void byDefault(const QString &function, const QVariant &result);
    // Runs action inside the next call of function, after logging it.
    void during(const QString &function, std::function<void()> action);

    const QStringList &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    int count(const QString &call) const { return int(m_log.count(call)); }
    // Whether every queued answer and action has been used.
    bool allUsed() const;

    TChPrepareEvent prepareHandler = nullptr;
    TErrorEvent errorHandler = nullptr;
    TQueryEvent queryHandler = nullptr;
    TCloseCheckEvent closeCheckHandler = nullptr;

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
    struct Answer
    {
        QVariant result;
        QVariantList outs;
    };
    // Logs the call, runs a queued action, and gives the answer.
    Answer call(const QString &function, const QVariantList &arguments, const QVariant &fallback);
    int status(const QString &function, const QVariantList &arguments = {});
    template <typename T>
    int withOut(const QString &function, const QVariantList &arguments, T &out);

    QHash<QString, QQueue<Answer>> m_answers;
    QHash<QString, QVariant> m_defaults;
    QHash<QString, QQueue<std::function<void()>>> m_actions;
    QStringList m_log;
};
