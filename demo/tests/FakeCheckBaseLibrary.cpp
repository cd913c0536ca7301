/*
 * Plays back scripted answers in place of the real library. Every override passes its own name and
 * arguments to call(), directly or through status() or withOut(), and call() logs them, runs a
 * queued action and picks the answer. Scripts are keyed by plain function name, so a misspelt name
 * in will() or during() is never consumed and makes allUsed() false, while one in byDefault() goes
 * unnoticed. Each function has its own queues, so the order between different functions shows only
 * in the log.
 */
#include "FakeCheckBaseLibrary.h"

namespace {

// Gives an argument its form in the log, which tests compare as exact text.
QString describe(const QVariant &value)
{
    // The quotes keep an empty string visible and tell the text "3" from the number 3.
    if (value.typeId() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    // QString::number keeps six significant digits by default: 2.0 is logged as 2, 12.5 as 12.5
    // and 1234567.0 as 1.23457e+06.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble());
    return value.toString();
}

} // namespace

// Answers to one function are used first in, first out, one per call; repeated use of this method
// adds to the queue and replaces nothing.
void FakeCheckBaseLibrary::will(const QString &function, const QVariant &result, const QVariantList &outs)
{
    m_answers[function].enqueue({result, outs});
}

// A later default replaces the earlier one. Defaults are not used up and do not count in
// allUsed().
void FakeCheckBaseLibrary::byDefault(const QString &function, const QVariant &result)
{
    m_defaults[function] = result;
}

// Each queued action runs once; to act in two calls, queue it twice.
void FakeCheckBaseLibrary::during(const QString &function, std::function<void()> action)
{
    m_actions[function].enqueue(std::move(action));
}

bool FakeCheckBaseLibrary::allUsed() const
{
    // A used-up queue stays in the hash as an empty entry, so each queue has to be checked, not
    // the hash itself.
    for (const auto &queue : m_answers) {
        if (!queue.isEmpty())
            return false;
    }
    for (const auto &queue : m_actions) {
        if (!queue.isEmpty())
            return false;
    }
    return true;
}

// The fallback is the last resort, after a queued answer and a default. For example, Feed(3) with
// nothing scripted logs "Feed(3)", finds no action, answer or default, and gives the fallback 1.
FakeCheckBaseLibrary::Answer FakeCheckBaseLibrary::call(const QString &function, const QVariantList &arguments,
                                                        const QVariant &fallback)
{
    QStringList shown;
    for (const QVariant &argument : arguments)
        shown.append(describe(argument));
    // A call without arguments is logged as the bare name, without parentheses. Logging comes
    // first, so calls made by the action below appear after this one.
    m_log.append(arguments.isEmpty()
                     ? function
                     : function + QLatin1Char('(') + shown.join(QStringLiteral(", ")) + QLatin1Char(')'));
    auto actions = m_actions.find(function);
    // The action is removed before it runs, so if it calls the same function again it does not
    // start itself a second time.
    if (actions != m_actions.end() && !actions->isEmpty())
        actions->dequeue()();
    // The answer is looked up only after the action, so an action can still queue the answer to
    // the very call it runs in. A nested call of the same function takes the front answer first.
    auto answers = m_answers.find(function);
    if (answers != m_answers.end() && !answers->isEmpty())
        return answers->dequeue();
    // Defaults and fallbacks carry no out values, so the caller's out parameters stay untouched.
    return {m_defaults.value(function, fallback), {}};
}

// Unscripted calls return 1, the status on which the real text getters deliver their result.
int FakeCheckBaseLibrary::status(const QString &function, const QVariantList &arguments)
{
    return call(function, arguments, 1).result.toInt();
}

// Serves the functions with a single out parameter, with T being QString, int or double.
template <typename T>
int FakeCheckBaseLibrary::withOut(const QString &function, const QVariantList &arguments, T &out)
{
    const Answer answer = call(function, arguments, 1);
    // The out value is copied whatever the status is: will("GetCashSum", 0, {5.0}) returns 0 and
    // still sets sum to 5. Only the first value is read, and none leaves out as it was.
    if (!answer.outs.isEmpty())
        out = answer.outs.first().value<T>();
    return answer.result.toInt();
}

// The handler is not logged as an argument, so the entry is the bare name. It is stored after
// call(), so an action run inside still sees the previous handler.
void FakeCheckBaseLibrary::SetChPrepareEvent(TChPrepareEvent handler)
{
    call(QStringLiteral("SetChPrepareEvent"), {}, {});
    prepareHandler = handler;
}

void FakeCheckBaseLibrary::SetErrorEvent(TErrorEvent handler)
{
    call(QStringLiteral("SetErrorEvent"), {}, {});
    errorHandler = handler;
}

void FakeCheckBaseLibrary::SetQueryEvent(TQueryEvent handler)
{
    call(QStringLiteral("SetQueryEvent"), {}, {});
    queryHandler = handler;
}

void FakeCheckBaseLibrary::SetCloseCheckEvent(TCloseCheckEvent handler)
{
    call(QStringLiteral("SetCloseCheckEvent"), {}, {});
    closeCheckHandler = handler;
}

// The empty fallback is an invalid QVariant, harmless here because a void method ignores the
// answer.
void FakeCheckBaseLibrary::SetSupplierCode(const QString &code)
{
    call(QStringLiteral("SetSupplierCode"), {code}, {});
}

void FakeCheckBaseLibrary::ConnectKKM(int port)
{
    call(QStringLiteral("ConnectKKM"), {port}, {});
}

void FakeCheckBaseLibrary::DisconnectKKM()
{
    call(QStringLiteral("DisconnectKKM"), {}, {});
}

// The fallback is a real message, so a test that scripts nothing still gets a non-empty text.
QString FakeCheckBaseLibrary::GetErrorMsg()
{
    return call(QStringLiteral("GetErrorMsg"), {}, QStringLiteral("Ошибок нет.")).result.toString();
}

void FakeCheckBaseLibrary::StartWaiting(int mode)
{
    call(QStringLiteral("StartWaiting"), {mode}, {});
}

void FakeCheckBaseLibrary::StopWaiting()
{
    call(QStringLiteral("StopWaiting"), {}, {});
}

// The result is a value and not a status, hence the fallback 0 where status() would give 1. The
// count and mode getters below do the same.
int FakeCheckBaseLibrary::WaitingStatus()
{
    return call(QStringLiteral("WaitingStatus"), {}, 0).result.toInt();
}

void FakeCheckBaseLibrary::cbClearTitle()
{
    call(QStringLiteral("cbClearTitle"), {}, {});
}

void FakeCheckBaseLibrary::cbClearBottom()
{
    call(QStringLiteral("cbClearBottom"), {}, {});
}

void FakeCheckBaseLibrary::cbClearSales()
{
    call(QStringLiteral("cbClearSales"), {}, {});
}

int FakeCheckBaseLibrary::cbAddTitleLine(const QString &line)
{
    return status(QStringLiteral("cbAddTitleLine"), {line});
}

int FakeCheckBaseLibrary::cbAddBottomLine(const QString &line)
{
    return status(QStringLiteral("cbAddBottomLine"), {line});
}

int FakeCheckBaseLibrary::cbGetTitleLinesCount()
{
    return call(QStringLiteral("cbGetTitleLinesCount"), {}, 0).result.toInt();
}

int FakeCheckBaseLibrary::cbGetBottomLinesCount()
{
    return call(QStringLiteral("cbGetBottomLinesCount"), {}, 0).result.toInt();
}

int FakeCheckBaseLibrary::cbGetTitleLine(int index, QString &line)
{
    return withOut(QStringLiteral("cbGetTitleLine"), {index}, line);
}

int FakeCheckBaseLibrary::cbGetBottomLine(int index, QString &line)
{
    return withOut(QStringLiteral("cbGetBottomLine"), {index}, line);
}

int FakeCheckBaseLibrary::cbAddSale(const QString &name, double price, double quantity, int section)
{
    return status(QStringLiteral("cbAddSale"), {name, price, quantity, section});
}

int FakeCheckBaseLibrary::cbGetSalesCount()
{
    return call(QStringLiteral("cbGetSalesCount"), {}, 0).result.toInt();
}

// The out values are all or nothing: unless exactly four are queued, in the order name, price,
// quantity, section, none of them is assigned.
int FakeCheckBaseLibrary::cbGetSale(int index, QString &name, double &price, double &quantity, int &section)
{
    const Answer answer = call(QStringLiteral("cbGetSale"), {index}, 1);
    if (answer.outs.size() == 4) {
        name = answer.outs.at(0).toString();
        price = answer.outs.at(1).toDouble();
        quantity = answer.outs.at(2).toDouble();
        section = answer.outs.at(3).toInt();
    }
    return answer.result.toInt();
}

void FakeCheckBaseLibrary::cbSetReturnMode(int mode)
{
    call(QStringLiteral("cbSetReturnMode"), {mode}, {});
}

int FakeCheckBaseLibrary::cbGetReturnMode()
{
    return call(QStringLiteral("cbGetReturnMode"), {}, 0).result.toInt();
}

void FakeCheckBaseLibrary::cbSetCreditMode(int mode)
{
    call(QStringLiteral("cbSetCreditMode"), {mode}, {});
}

int FakeCheckBaseLibrary::cbGetCreditMode()
{
    return call(QStringLiteral("cbGetCreditMode"), {}, 0).result.toInt();
}

int FakeCheckBaseLibrary::cbSetCash(double amount)
{
    return status(QStringLiteral("cbSetCash"), {amount});
}

double FakeCheckBaseLibrary::cbGetCash()
{
    return call(QStringLiteral("cbGetCash"), {}, 0.0).result.toDouble();
}

int FakeCheckBaseLibrary::cbSetDiscountValue(int percent)
{
    return status(QStringLiteral("cbSetDiscountValue"), {percent});
}

int FakeCheckBaseLibrary::cbGetDiscountValue()
{
    return call(QStringLiteral("cbGetDiscountValue"), {}, 0).result.toInt();
}

int FakeCheckBaseLibrary::GetDiscountMode()
{
    return call(QStringLiteral("GetDiscountMode"), {}, 0).result.toInt();
}

int FakeCheckBaseLibrary::cbSetLinesInSale(int lines)
{
    return status(QStringLiteral("cbSetLinesInSale"), {lines});
}

int FakeCheckBaseLibrary::cbGetLinesInSale()
{
    return call(QStringLiteral("cbGetLinesInSale"), {}, 0).result.toInt();
}

double FakeCheckBaseLibrary::cbGetSum()
{
    return call(QStringLiteral("cbGetSum"), {}, 0.0).result.toDouble();
}

int FakeCheckBaseLibrary::GetBroughtSum(double &sum)
{
    return withOut(QStringLiteral("GetBroughtSum"), {}, sum);
}

int FakeCheckBaseLibrary::GetCashSum(double &sum)
{
    return withOut(QStringLiteral("GetCashSum"), {}, sum);
}

int FakeCheckBaseLibrary::GetKKMNum(int &number)
{
    return withOut(QStringLiteral("GetKKMNum"), {}, number);
}

int FakeCheckBaseLibrary::GetKLNum(int &number)
{
    return withOut(QStringLiteral("GetKLNum"), {}, number);
}

int FakeCheckBaseLibrary::GetNI(double &sum)
{
    return withOut(QStringLiteral("GetNI"), {}, sum);
}

int FakeCheckBaseLibrary::GetRemovedQty(int &count)
{
    return withOut(QStringLiteral("GetRemovedQty"), {}, count);
}

int FakeCheckBaseLibrary::GetRemovedSum(double &sum)
{
    return withOut(QStringLiteral("GetRemovedSum"), {}, sum);
}

int FakeCheckBaseLibrary::GetReturnedSum(double &sum)
{
    return withOut(QStringLiteral("GetReturnedSum"), {}, sum);
}

int FakeCheckBaseLibrary::GetSaleNum(int &number)
{
    return withOut(QStringLiteral("GetSaleNum"), {}, number);
}

int FakeCheckBaseLibrary::GetSalesSumWithNDEC(double &sum)
{
    return withOut(QStringLiteral("GetSalesSumWithNDEC"), {}, sum);
}

int FakeCheckBaseLibrary::GetSalesSumWithoutNDEC(double &sum)
{
    return withOut(QStringLiteral("GetSalesSumWithoutNDEC"), {}, sum);
}

// Goes to call() directly because the returned int is the answer itself; through status() an
// unscripted call would give 1, not 0.
int FakeCheckBaseLibrary::GetKKMVers()
{
    return call(QStringLiteral("GetKKMVers"), {}, 0).result.toInt();
}

// The section appears in the log but does not select the answer: queued answers are handed out in
// call order, whichever section is asked for.
int FakeCheckBaseLibrary::GetReturnedSumOnSection(int section, double &sum)
{
    return withOut(QStringLiteral("GetReturnedSumOnSection"), {section}, sum);
}

int FakeCheckBaseLibrary::GetSaleCountOnSection(int section, int &count)
{
    return withOut(QStringLiteral("GetSaleCountOnSection"), {section}, count);
}

int FakeCheckBaseLibrary::GetSalesSumOnSection(int section, double &sum)
{
    return withOut(QStringLiteral("GetSalesSumOnSection"), {section}, sum);
}

// Needs exactly four out values, as cbGetSale does. With will("ReadSaleFromKL", 1, {2, 0, 10,
// 45.5}) the caller gets section 2, payment type 0, discount 10 and sum 45.5.
int FakeCheckBaseLibrary::ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum)
{
    const Answer answer = call(QStringLiteral("ReadSaleFromKL"), {number}, 1);
    if (answer.outs.size() == 4) {
        section = answer.outs.at(0).toInt();
        paymentType = answer.outs.at(1).toInt();
        discount = answer.outs.at(2).toInt();
        sum = answer.outs.at(3).toDouble();
    }
    return answer.result.toInt();
}

int FakeCheckBaseLibrary::RepeatCheck()
{
    return status(QStringLiteral("RepeatCheck"));
}

int FakeCheckBaseLibrary::ClearIndicator()
{
    return status(QStringLiteral("ClearIndicator"));
}

int FakeCheckBaseLibrary::Feed(int lines)
{
    return status(QStringLiteral("Feed"), {lines});
}

// An answer queued for a void method is still consumed by the call, though its result is dropped.
void FakeCheckBaseLibrary::Lock()
{
    call(QStringLiteral("Lock"), {}, {});
}

void FakeCheckBaseLibrary::UnLock()
{
    call(QStringLiteral("UnLock"), {}, {});
}

// The digits are logged in quotes and the flag bare, as in PrintBarCode("0123", 1).
int FakeCheckBaseLibrary::PrintBarCode(const QString &digits, int flag)
{
    return status(QStringLiteral("PrintBarCode"), {digits, flag});
}
