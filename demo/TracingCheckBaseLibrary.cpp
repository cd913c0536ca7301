#include "TracingCheckBaseLibrary.h"

#include "Cp1251.h"
#include "automation/TraceLine.h"

#include <QStringList>

#include <type_traits>

namespace {

// Where the library's events go: the traced library of this process.
TracingCheckBaseLibrary *eventTarget = nullptr;

QString handlerArgument(const void *handler)
{
    return handler ? QStringLiteral("handler") : QStringLiteral("null");
}

} // namespace

TracingCheckBaseLibrary::TracingCheckBaseLibrary(CheckBaseLibrary &library, automation::CallTrace &trace)
    : m_library(library)
    , m_trace(trace)
{
    eventTarget = this;
}

TracingCheckBaseLibrary::~TracingCheckBaseLibrary()
{
    if (eventTarget == this)
        eventTarget = nullptr;
}

QString TracingCheckBaseLibrary::arguments(std::initializer_list<QVariant> values)
{
    QStringList texts;
    for (const QVariant &value : values)
        texts.append(automation::traceValue(value));
    return texts.join(QStringLiteral(", "));
}

QString TracingCheckBaseLibrary::outValues(std::initializer_list<OutValue> values)
{
    QStringList texts;
    for (const OutValue &value : values)
        texts.append(QLatin1String(value.first) + QLatin1Char('=') + automation::traceValue(value.second));
    return texts.join(QStringLiteral(", "));
}

template <typename Call, typename Outs>
auto TracingCheckBaseLibrary::traced(const char *function, const QString &arguments, Call &&call, Outs &&outs)
{
    automation::TraceLine line;
    line.kind = automation::TraceLine::Kind::Call;
    line.name = QLatin1String(function);
    line.arguments = arguments;
    const auto describe = [&](automation::TraceLine &written, const QString &result) {
        const QString outText = outs();
        written.result
            = result.isEmpty() || outText.isEmpty() ? result + outText : result + QStringLiteral(", ") + outText;
    };
    if constexpr (std::is_void_v<decltype(call())>)
        m_trace.traced(std::move(line), call, [&](automation::TraceLine &written) { describe(written, QString()); });
    else
        return m_trace.traced(std::move(line), call, [&](automation::TraceLine &written, const auto &result) {
            describe(written, automation::traceValue(QVariant::fromValue(result)));
        });
}

template <typename Call>
auto TracingCheckBaseLibrary::traced(const char *function, const QString &arguments, Call &&call)
{
    return traced(function, arguments, std::forward<Call>(call), [] { return QString(); });
}

void TracingCheckBaseLibrary::raised(const char *event, const QString &arguments, const std::function<void()> &handler)
{
    automation::TraceLine line;
    line.kind = automation::TraceLine::Kind::Event;
    line.name = QLatin1String(event);
    line.arguments = arguments;
    line.startNanoseconds = m_trace.elapsed();
    handler();
    line.durationNanoseconds = m_trace.elapsed() - line.startNanoseconds;
    m_trace.write(line);
}

void VERMO100_STDCALL TracingCheckBaseLibrary::chPrepareEvent(int percent)
{
    if (!eventTarget)
        return;
    TracingCheckBaseLibrary &target = *eventTarget;
    target.raised("ChPrepareEvent", arguments({QVariant(percent)}), [&] {
        if (target.m_chPrepareHandler)
            target.m_chPrepareHandler(percent);
    });
}

void VERMO100_STDCALL TracingCheckBaseLibrary::errorEvent(int code, const char *message)
{
    if (!eventTarget)
        return;
    TracingCheckBaseLibrary &target = *eventTarget;
    target.raised("ErrorEvent", arguments({QVariant(code), QVariant(fromCp1251(message))}), [&] {
        if (target.m_errorHandler)
            target.m_errorHandler(code, message);
    });
}

void VERMO100_STDCALL TracingCheckBaseLibrary::queryEvent()
{
    if (!eventTarget)
        return;
    TracingCheckBaseLibrary &target = *eventTarget;
    target.raised("QueryEvent", QString(), [&] {
        if (target.m_queryHandler)
            target.m_queryHandler();
    });
}

void VERMO100_STDCALL TracingCheckBaseLibrary::closeCheckEvent()
{
    if (!eventTarget)
        return;
    TracingCheckBaseLibrary &target = *eventTarget;
    target.raised("CloseCheckEvent", QString(), [&] {
        if (target.m_closeCheckHandler)
            target.m_closeCheckHandler();
    });
}

void TracingCheckBaseLibrary::SetChPrepareEvent(TChPrepareEvent handler)
{
    m_chPrepareHandler = handler;
    traced("SetChPrepareEvent", handlerArgument(reinterpret_cast<const void *>(handler)),
           [&] { m_library.SetChPrepareEvent(handler ? &chPrepareEvent : nullptr); });
}

void TracingCheckBaseLibrary::SetErrorEvent(TErrorEvent handler)
{
    m_errorHandler = handler;
    traced("SetErrorEvent", handlerArgument(reinterpret_cast<const void *>(handler)),
           [&] { m_library.SetErrorEvent(handler ? &errorEvent : nullptr); });
}

void TracingCheckBaseLibrary::SetQueryEvent(TQueryEvent handler)
{
    m_queryHandler = handler;
    traced("SetQueryEvent", handlerArgument(reinterpret_cast<const void *>(handler)),
           [&] { m_library.SetQueryEvent(handler ? &queryEvent : nullptr); });
}

void TracingCheckBaseLibrary::SetCloseCheckEvent(TCloseCheckEvent handler)
{
    m_closeCheckHandler = handler;
    traced("SetCloseCheckEvent", handlerArgument(reinterpret_cast<const void *>(handler)),
           [&] { m_library.SetCloseCheckEvent(handler ? &closeCheckEvent : nullptr); });
}

void TracingCheckBaseLibrary::SetSupplierCode(const QString &code)
{
    traced("SetSupplierCode", arguments({QVariant(code)}), [&] { return m_library.SetSupplierCode(code); });
}

void TracingCheckBaseLibrary::ConnectKKM(int port)
{
    traced("ConnectKKM", arguments({QVariant(port)}), [&] { return m_library.ConnectKKM(port); });
}

void TracingCheckBaseLibrary::DisconnectKKM()
{
    traced("DisconnectKKM", QString(), [&] { return m_library.DisconnectKKM(); });
}

QString TracingCheckBaseLibrary::GetErrorMsg()
{
    return traced("GetErrorMsg", QString(), [&] { return m_library.GetErrorMsg(); });
}

void TracingCheckBaseLibrary::StartWaiting(int mode)
{
    traced("StartWaiting", arguments({QVariant(mode)}), [&] { return m_library.StartWaiting(mode); });
}

void TracingCheckBaseLibrary::StopWaiting()
{
    traced("StopWaiting", QString(), [&] { return m_library.StopWaiting(); });
}

// Polled many times a second while waiting: one line per change of its answer.
int TracingCheckBaseLibrary::WaitingStatus()
{
    automation::TraceLine line;
    line.kind = automation::TraceLine::Kind::Call;
    line.name = QStringLiteral("WaitingStatus");
    return m_trace.tracedPoll(
        std::move(line), [&] { return m_library.WaitingStatus(); },
        [](automation::TraceLine &written, int status) { written.result = automation::traceValue(status); });
}

void TracingCheckBaseLibrary::cbClearTitle()
{
    traced("cbClearTitle", QString(), [&] { return m_library.cbClearTitle(); });
}

void TracingCheckBaseLibrary::cbClearBottom()
{
    traced("cbClearBottom", QString(), [&] { return m_library.cbClearBottom(); });
}

void TracingCheckBaseLibrary::cbClearSales()
{
    traced("cbClearSales", QString(), [&] { return m_library.cbClearSales(); });
}

int TracingCheckBaseLibrary::cbAddTitleLine(const QString &line)
{
    return traced("cbAddTitleLine", arguments({QVariant(line)}), [&] { return m_library.cbAddTitleLine(line); });
}

int TracingCheckBaseLibrary::cbAddBottomLine(const QString &line)
{
    return traced("cbAddBottomLine", arguments({QVariant(line)}), [&] { return m_library.cbAddBottomLine(line); });
}

int TracingCheckBaseLibrary::cbGetTitleLinesCount()
{
    return traced("cbGetTitleLinesCount", QString(), [&] { return m_library.cbGetTitleLinesCount(); });
}

int TracingCheckBaseLibrary::cbGetBottomLinesCount()
{
    return traced("cbGetBottomLinesCount", QString(), [&] { return m_library.cbGetBottomLinesCount(); });
}

int TracingCheckBaseLibrary::cbGetTitleLine(int index, QString &line)
{
    return traced(
        "cbGetTitleLine", arguments({QVariant(index)}), [&] { return m_library.cbGetTitleLine(index, line); },
        [&] {
            return outValues({{"line", QVariant(line)}});
        });
}

int TracingCheckBaseLibrary::cbGetBottomLine(int index, QString &line)
{
    return traced(
        "cbGetBottomLine", arguments({QVariant(index)}), [&] { return m_library.cbGetBottomLine(index, line); },
        [&] {
            return outValues({{"line", QVariant(line)}});
        });
}

int TracingCheckBaseLibrary::cbAddSale(const QString &name, double price, double quantity, int section)
{
    return traced("cbAddSale", arguments({QVariant(name), QVariant(price), QVariant(quantity), QVariant(section)}),
                  [&] { return m_library.cbAddSale(name, price, quantity, section); });
}

int TracingCheckBaseLibrary::cbGetSalesCount()
{
    return traced("cbGetSalesCount", QString(), [&] { return m_library.cbGetSalesCount(); });
}

int TracingCheckBaseLibrary::cbGetSale(int index, QString &name, double &price, double &quantity, int &section)
{
    return traced(
        "cbGetSale", arguments({QVariant(index)}),
        [&] { return m_library.cbGetSale(index, name, price, quantity, section); },
        [&] {
            return outValues({{"name", QVariant(name)},
                              {"price", QVariant(price)},
                              {"quantity", QVariant(quantity)},
                              {"section", QVariant(section)}});
        });
}

void TracingCheckBaseLibrary::cbSetReturnMode(int mode)
{
    traced("cbSetReturnMode", arguments({QVariant(mode)}), [&] { return m_library.cbSetReturnMode(mode); });
}

int TracingCheckBaseLibrary::cbGetReturnMode()
{
    return traced("cbGetReturnMode", QString(), [&] { return m_library.cbGetReturnMode(); });
}

void TracingCheckBaseLibrary::cbSetCreditMode(int mode)
{
    traced("cbSetCreditMode", arguments({QVariant(mode)}), [&] { return m_library.cbSetCreditMode(mode); });
}

int TracingCheckBaseLibrary::cbGetCreditMode()
{
    return traced("cbGetCreditMode", QString(), [&] { return m_library.cbGetCreditMode(); });
}

int TracingCheckBaseLibrary::cbSetCash(double amount)
{
    return traced("cbSetCash", arguments({QVariant(amount)}), [&] { return m_library.cbSetCash(amount); });
}

double TracingCheckBaseLibrary::cbGetCash()
{
    return traced("cbGetCash", QString(), [&] { return m_library.cbGetCash(); });
}

int TracingCheckBaseLibrary::cbSetDiscountValue(int percent)
{
    return traced("cbSetDiscountValue", arguments({QVariant(percent)}),
                  [&] { return m_library.cbSetDiscountValue(percent); });
}

int TracingCheckBaseLibrary::cbGetDiscountValue()
{
    return traced("cbGetDiscountValue", QString(), [&] { return m_library.cbGetDiscountValue(); });
}

int TracingCheckBaseLibrary::GetDiscountMode()
{
    return traced("GetDiscountMode", QString(), [&] { return m_library.GetDiscountMode(); });
}

int TracingCheckBaseLibrary::cbSetLinesInSale(int lines)
{
    return traced("cbSetLinesInSale", arguments({QVariant(lines)}), [&] { return m_library.cbSetLinesInSale(lines); });
}

int TracingCheckBaseLibrary::cbGetLinesInSale()
{
    return traced("cbGetLinesInSale", QString(), [&] { return m_library.cbGetLinesInSale(); });
}

double TracingCheckBaseLibrary::cbGetSum()
{
    return traced("cbGetSum", QString(), [&] { return m_library.cbGetSum(); });
}

int TracingCheckBaseLibrary::GetBroughtSum(double &sum)
{
    return traced(
        "GetBroughtSum", QString(), [&] { return m_library.GetBroughtSum(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetCashSum(double &sum)
{
    return traced(
        "GetCashSum", QString(), [&] { return m_library.GetCashSum(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetKKMNum(int &number)
{
    return traced(
        "GetKKMNum", QString(), [&] { return m_library.GetKKMNum(number); },
        [&] {
            return outValues({{"number", QVariant(number)}});
        });
}

int TracingCheckBaseLibrary::GetKLNum(int &number)
{
    return traced(
        "GetKLNum", QString(), [&] { return m_library.GetKLNum(number); },
        [&] {
            return outValues({{"number", QVariant(number)}});
        });
}

int TracingCheckBaseLibrary::GetNI(double &sum)
{
    return traced(
        "GetNI", QString(), [&] { return m_library.GetNI(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetRemovedQty(int &count)
{
    return traced(
        "GetRemovedQty", QString(), [&] { return m_library.GetRemovedQty(count); },
        [&] {
            return outValues({{"count", QVariant(count)}});
        });
}

int TracingCheckBaseLibrary::GetRemovedSum(double &sum)
{
    return traced(
        "GetRemovedSum", QString(), [&] { return m_library.GetRemovedSum(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetReturnedSum(double &sum)
{
    return traced(
        "GetReturnedSum", QString(), [&] { return m_library.GetReturnedSum(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetSaleNum(int &number)
{
    return traced(
        "GetSaleNum", QString(), [&] { return m_library.GetSaleNum(number); },
        [&] {
            return outValues({{"number", QVariant(number)}});
        });
}

int TracingCheckBaseLibrary::GetSalesSumWithNDEC(double &sum)
{
    return traced(
        "GetSalesSumWithNDEC", QString(), [&] { return m_library.GetSalesSumWithNDEC(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetSalesSumWithoutNDEC(double &sum)
{
    return traced(
        "GetSalesSumWithoutNDEC", QString(), [&] { return m_library.GetSalesSumWithoutNDEC(sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetKKMVers()
{
    return traced("GetKKMVers", QString(), [&] { return m_library.GetKKMVers(); });
}

int TracingCheckBaseLibrary::GetReturnedSumOnSection(int section, double &sum)
{
    return traced(
        "GetReturnedSumOnSection", arguments({QVariant(section)}),
        [&] { return m_library.GetReturnedSumOnSection(section, sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::GetSaleCountOnSection(int section, int &count)
{
    return traced(
        "GetSaleCountOnSection", arguments({QVariant(section)}),
        [&] { return m_library.GetSaleCountOnSection(section, count); },
        [&] {
            return outValues({{"count", QVariant(count)}});
        });
}

int TracingCheckBaseLibrary::GetSalesSumOnSection(int section, double &sum)
{
    return traced(
        "GetSalesSumOnSection", arguments({QVariant(section)}),
        [&] { return m_library.GetSalesSumOnSection(section, sum); },
        [&] {
            return outValues({{"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum)
{
    return traced(
        "ReadSaleFromKL", arguments({QVariant(number)}),
        [&] { return m_library.ReadSaleFromKL(number, section, paymentType, discount, sum); },
        [&] {
            return outValues({{"section", QVariant(section)},
                              {"paymentType", QVariant(paymentType)},
                              {"discount", QVariant(discount)},
                              {"sum", QVariant(sum)}});
        });
}

int TracingCheckBaseLibrary::RepeatCheck()
{
    return traced("RepeatCheck", QString(), [&] { return m_library.RepeatCheck(); });
}

int TracingCheckBaseLibrary::ClearIndicator()
{
    return traced("ClearIndicator", QString(), [&] { return m_library.ClearIndicator(); });
}

int TracingCheckBaseLibrary::Feed(int lines)
{
    return traced("Feed", arguments({QVariant(lines)}), [&] { return m_library.Feed(lines); });
}

void TracingCheckBaseLibrary::Lock()
{
    traced("Lock", QString(), [&] { return m_library.Lock(); });
}

void TracingCheckBaseLibrary::UnLock()
{
    traced("UnLock", QString(), [&] { return m_library.UnLock(); });
}

int TracingCheckBaseLibrary::PrintBarCode(const QString &digits, int flag)
{
    return traced("PrintBarCode", arguments({QVariant(digits), QVariant(flag)}),
                  [&] { return m_library.PrintBarCode(digits, flag); });
}
