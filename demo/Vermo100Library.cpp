/*
 * Forwards every method of the class to the global library function of the same name, converting
 * only at the boundary. QString arguments leave as CP1251 bytes, returned texts come back through
 * fromCp1251, and reference parameters are passed on as pointers. The leading :: on each call
 * matters: without it the name would resolve to the member itself and recurse without end. Status
 * codes are returned unchanged, and only the three getters that fill a text through outText look
 * at them first. No state is kept here.
 */
#include "Vermo100Library.h"

#include "Cp1251.h"

#include <cstring>

namespace {

// Reads an out text: the library either filled the buffer (read no further
// than its end) or pointed at a text of its own.
template <std::size_t Size>
QString outText(const char (&buffer)[Size], const char *result)
{
    // A null pointer becomes a null QString and never reaches the conversion.
    if (!result)
        return {};
    // This compares addresses, not contents: equality means the callee left the pointer alone and
    // wrote into the buffer. qstrnlen stops at the first zero byte or at Size, and the QByteArray
    // copy adds the terminator that constData() needs. A 4-byte buffer filled with ABCD therefore
    // yields length 4 and a properly ended copy.
    if (result == buffer)
        return fromCp1251(QByteArray(buffer, qsizetype(qstrnlen(buffer, Size))).constData());
    // The pointer was redirected, so the length is unknown here and the text has to be
    // zero-terminated.
    return fromCp1251(result);
}

} // namespace

void Vermo100Library::SetChPrepareEvent(TChPrepareEvent handler)
{
    ::SetChPrepareEvent(handler);
}

void Vermo100Library::SetErrorEvent(TErrorEvent handler)
{
    ::SetErrorEvent(handler);
}

void Vermo100Library::SetQueryEvent(TQueryEvent handler)
{
    ::SetQueryEvent(handler);
}

void Vermo100Library::SetCloseCheckEvent(TCloseCheckEvent handler)
{
    ::SetCloseCheckEvent(handler);
}

// The converted bytes are a temporary that lives until the end of the statement, so the pointer is
// valid only during the call. The same holds for the other methods that send a text.
void Vermo100Library::SetSupplierCode(const QString &code)
{
    ::SetSupplierCode(toCp1251(code).constData());
}

void Vermo100Library::ConnectKKM(int port)
{
    ::ConnectKKM(port);
}

void Vermo100Library::DisconnectKKM()
{
    ::DisconnectKKM();
}

// The text is converted at once, so the caller gets a QString and not a pointer into the library's
// memory.
QString Vermo100Library::GetErrorMsg()
{
    return fromCp1251(::GetErrorMsg());
}

void Vermo100Library::StartWaiting(int mode)
{
    ::StartWaiting(mode);
}

void Vermo100Library::StopWaiting()
{
    ::StopWaiting();
}

int Vermo100Library::WaitingStatus()
{
    return ::WaitingStatus();
}

void Vermo100Library::cbClearTitle()
{
    ::cbClearTitle();
}

void Vermo100Library::cbClearBottom()
{
    ::cbClearBottom();
}

void Vermo100Library::cbClearSales()
{
    ::cbClearSales();
}

int Vermo100Library::cbAddTitleLine(const QString &line)
{
    return ::cbAddTitleLine(toCp1251(line).constData());
}

int Vermo100Library::cbAddBottomLine(const QString &line)
{
    return ::cbAddBottomLine(toCp1251(line).constData());
}

int Vermo100Library::cbGetTitleLinesCount()
{
    return ::cbGetTitleLinesCount();
}

int Vermo100Library::cbGetBottomLinesCount()
{
    return ::cbGetBottomLinesCount();
}

// The caller's line is replaced only when the status is 1; after any other status it keeps its
// previous value.
int Vermo100Library::cbGetTitleLine(int index, QString &line)
{
    // Zero-filled, so a call that reports 1 without writing anything yields an empty text and not
    // stack garbage.
    char buffer[VERMO100_LINE_BUFFER] = {};
    char *text = buffer;
    // Passing the address of the pointer lets the library either write through it or replace it;
    // outText tells the two cases apart.
    const int status = ::cbGetTitleLine(index, &text);
    if (status == 1)
        line = outText(buffer, text);
    return status;
}

int Vermo100Library::cbGetBottomLine(int index, QString &line)
{
    char buffer[VERMO100_LINE_BUFFER] = {};
    char *text = buffer;
    const int status = ::cbGetBottomLine(index, &text);
    if (status == 1)
        line = outText(buffer, text);
    return status;
}

int Vermo100Library::cbAddSale(const QString &name, double price, double quantity, int section)
{
    return ::cbAddSale(toCp1251(name).constData(), price, quantity, section);
}

int Vermo100Library::cbGetSalesCount()
{
    return ::cbGetSalesCount();
}

// The name is assigned only on status 1, but price, quantity and section are handed over by
// address and may change whatever the status is.
int Vermo100Library::cbGetSale(int index, QString &name, double &price, double &quantity, int &section)
{
    char buffer[VERMO100_NAME_BUFFER] = {};
    char *text = buffer;
    const int status = ::cbGetSale(index, &text, &price, &quantity, &section);
    if (status == 1)
        name = outText(buffer, text);
    return status;
}

void Vermo100Library::cbSetReturnMode(int mode)
{
    ::cbSetReturnMode(mode);
}

int Vermo100Library::cbGetReturnMode()
{
    return ::cbGetReturnMode();
}

void Vermo100Library::cbSetCreditMode(int mode)
{
    ::cbSetCreditMode(mode);
}

int Vermo100Library::cbGetCreditMode()
{
    return ::cbGetCreditMode();
}

int Vermo100Library::cbSetCash(double amount)
{
    return ::cbSetCash(amount);
}

double Vermo100Library::cbGetCash()
{
    return ::cbGetCash();
}

int Vermo100Library::cbSetDiscountValue(int percent)
{
    return ::cbSetDiscountValue(percent);
}

int Vermo100Library::cbGetDiscountValue()
{
    return ::cbGetDiscountValue();
}

int Vermo100Library::GetDiscountMode()
{
    return ::GetDiscountMode();
}

int Vermo100Library::cbSetLinesInSale(int lines)
{
    return ::cbSetLinesInSale(lines);
}

int Vermo100Library::cbGetLinesInSale()
{
    return ::cbGetLinesInSale();
}

double Vermo100Library::cbGetSum()
{
    return ::cbGetSum();
}

// Nothing is preset before the call, so a sum the library does not write keeps the value the
// caller gave it. The other single-value getters below work alike.
int Vermo100Library::GetBroughtSum(double &sum)
{
    return ::GetBroughtSum(&sum);
}

int Vermo100Library::GetCashSum(double &sum)
{
    return ::GetCashSum(&sum);
}

int Vermo100Library::GetKKMNum(int &number)
{
    return ::GetKKMNum(&number);
}

int Vermo100Library::GetKLNum(int &number)
{
    return ::GetKLNum(&number);
}

int Vermo100Library::GetNI(double &sum)
{
    return ::GetNI(&sum);
}

int Vermo100Library::GetRemovedQty(int &count)
{
    return ::GetRemovedQty(&count);
}

int Vermo100Library::GetRemovedSum(double &sum)
{
    return ::GetRemovedSum(&sum);
}

int Vermo100Library::GetReturnedSum(double &sum)
{
    return ::GetReturnedSum(&sum);
}

int Vermo100Library::GetSaleNum(int &number)
{
    return ::GetSaleNum(&number);
}

int Vermo100Library::GetSalesSumWithNDEC(double &sum)
{
    return ::GetSalesSumWithNDEC(&sum);
}

int Vermo100Library::GetSalesSumWithoutNDEC(double &sum)
{
    return ::GetSalesSumWithoutNDEC(&sum);
}

int Vermo100Library::GetKKMVers()
{
    return ::GetKKMVers();
}

int Vermo100Library::GetReturnedSumOnSection(int section, double &sum)
{
    return ::GetReturnedSumOnSection(section, &sum);
}

int Vermo100Library::GetSaleCountOnSection(int section, int &count)
{
    return ::GetSaleCountOnSection(section, &count);
}

int Vermo100Library::GetSalesSumOnSection(int section, double &sum)
{
    return ::GetSalesSumOnSection(section, &sum);
}

// Three of the four out parameters are int pointers, so the compiler would not notice if section,
// payment type and discount were swapped.
int Vermo100Library::ReadSaleFromKL(int number, int &section, int &paymentType, int &discount, double &sum)
{
    return ::ReadSaleFromKL(number, &section, &paymentType, &discount, &sum);
}

int Vermo100Library::RepeatCheck()
{
    return ::RepeatCheck();
}

int Vermo100Library::ClearIndicator()
{
    return ::ClearIndicator();
}

int Vermo100Library::Feed(int lines)
{
    return ::Feed(lines);
}

void Vermo100Library::Lock()
{
    ::Lock();
}

void Vermo100Library::UnLock()
{
    ::UnLock();
}

// The digits travel as text, so leading zeros survive: "0123" is sent as four characters.
int Vermo100Library::PrintBarCode(const QString &digits, int flag)
{
    return ::PrintBarCode(toCp1251(digits).constData(), flag);
}
