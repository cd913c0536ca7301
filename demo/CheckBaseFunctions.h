#pragma once

#include "vermo100.h"

#include <QString>

#include <cstddef>

// The check-base library's 57 functions as the demo calls them, one row each.
// The interface (CheckBaseLibrary), the library's forwarders
// (Vermo100Library), the call trace (TracingCheckBaseLibrary) and the tests'
// fake are made from these rows; adding a function is a row here and its
// implementation in the library.
//
// CHECK_BASE_FUNCTION(result, name, (parameters), (arguments), buffer)
//   result: what the demo takes of the function's return (checkbase::Status,
//   Value<int>, Value<double>, Text, Polled: a value asked for again and
//   again, or Unused: the demo ignores it).
//   parameters: as the demo passes them; texts as QString, converted to and
//   from Windows-1251; a reference is an out parameter; out texts as QString &.
//   arguments: the parameters' names, which the call trace shows.
//   buffer: the size of the caller's buffer for an out text, 0 without one.
// CHECK_BASE_EVENT(event, handler, (parameters), (arguments))
//   registers the program's handler of event with Set<event>, one handler
//   per event; the handler's parameters are the library's own.
//
// The forwarders check every row against the library's C declarations.
#define CHECK_BASE_LIBRARY(CHECK_BASE_FUNCTION, CHECK_BASE_EVENT)                                                      \
  CHECK_BASE_EVENT(ChPrepareEvent, TChPrepareEvent, (int percent), (percent))                                          \
  CHECK_BASE_EVENT(ErrorEvent, TErrorEvent, (int code, const char *message), (code, message))                          \
  CHECK_BASE_EVENT(QueryEvent, TQueryEvent, (), ())                                                                    \
  CHECK_BASE_EVENT(CloseCheckEvent, TCloseCheckEvent, (), ())                                                          \
                                                                                                                       \
  CHECK_BASE_FUNCTION(Unused, SetSupplierCode, (const QString &code), (code), 0)                                       \
  CHECK_BASE_FUNCTION(Unused, ConnectKKM, (int port), (port), 0)                                                       \
  CHECK_BASE_FUNCTION(Unused, DisconnectKKM, (), (), 0)                                                                \
  CHECK_BASE_FUNCTION(Text, GetErrorMsg, (), (), 0)                                                                    \
                                                                                                                       \
  CHECK_BASE_FUNCTION(Unused, StartWaiting, (int mode), (mode), 0)                                                     \
  CHECK_BASE_FUNCTION(Unused, StopWaiting, (), (), 0)                                                                  \
  CHECK_BASE_FUNCTION(Polled, WaitingStatus, (), (), 0)                                                                \
                                                                                                                       \
  CHECK_BASE_FUNCTION(Unused, cbClearTitle, (), (), 0)                                                                 \
  CHECK_BASE_FUNCTION(Unused, cbClearBottom, (), (), 0)                                                                \
  CHECK_BASE_FUNCTION(Unused, cbClearSales, (), (), 0)                                                                 \
  CHECK_BASE_FUNCTION(Status, cbAddTitleLine, (const QString &line), (line), 0)                                        \
  CHECK_BASE_FUNCTION(Status, cbAddBottomLine, (const QString &line), (line), 0)                                       \
  CHECK_BASE_FUNCTION(Value<int>, cbGetTitleLinesCount, (), (), 0)                                                     \
  CHECK_BASE_FUNCTION(Value<int>, cbGetBottomLinesCount, (), (), 0)                                                    \
  CHECK_BASE_FUNCTION(Status, cbGetTitleLine, (int index, QString &line), (index, line), VERMO100_LINE_BUFFER)         \
  CHECK_BASE_FUNCTION(Status, cbGetBottomLine, (int index, QString &line), (index, line), VERMO100_LINE_BUFFER)        \
  CHECK_BASE_FUNCTION(Status, cbAddSale, (const QString &name, double price, double quantity, int section),            \
                      (name, price, quantity, section), 0)                                                             \
  CHECK_BASE_FUNCTION(Value<int>, cbGetSalesCount, (), (), 0)                                                          \
  CHECK_BASE_FUNCTION(Status, cbGetSale, (int index, QString &name, double &price, double &quantity, int &section),    \
                      (index, name, price, quantity, section), VERMO100_NAME_BUFFER)                                   \
  CHECK_BASE_FUNCTION(Unused, cbSetReturnMode, (int mode), (mode), 0)                                                  \
  CHECK_BASE_FUNCTION(Value<int>, cbGetReturnMode, (), (), 0)                                                          \
  CHECK_BASE_FUNCTION(Unused, cbSetCreditMode, (int mode), (mode), 0)                                                  \
  CHECK_BASE_FUNCTION(Value<int>, cbGetCreditMode, (), (), 0)                                                          \
  CHECK_BASE_FUNCTION(Status, cbSetCash, (double amount), (amount), 0)                                                 \
  CHECK_BASE_FUNCTION(Value<double>, cbGetCash, (), (), 0)                                                             \
  CHECK_BASE_FUNCTION(Status, cbSetDiscountValue, (int percent), (percent), 0)                                         \
  CHECK_BASE_FUNCTION(Value<int>, cbGetDiscountValue, (), (), 0)                                                       \
  CHECK_BASE_FUNCTION(Value<int>, GetDiscountMode, (), (), 0)                                                          \
  CHECK_BASE_FUNCTION(Status, cbSetLinesInSale, (int lines), (lines), 0)                                               \
  CHECK_BASE_FUNCTION(Value<int>, cbGetLinesInSale, (), (), 0)                                                         \
  CHECK_BASE_FUNCTION(Value<double>, cbGetSum, (), (), 0)                                                              \
                                                                                                                       \
  CHECK_BASE_FUNCTION(Status, GetBroughtSum, (double &sum), (sum), 0)                                                  \
  CHECK_BASE_FUNCTION(Status, GetCashSum, (double &sum), (sum), 0)                                                     \
  CHECK_BASE_FUNCTION(Status, GetKKMNum, (int &number), (number), 0)                                                   \
  CHECK_BASE_FUNCTION(Status, GetKLNum, (int &number), (number), 0)                                                    \
  CHECK_BASE_FUNCTION(Status, GetNI, (double &sum), (sum), 0)                                                          \
  CHECK_BASE_FUNCTION(Status, GetRemovedQty, (int &count), (count), 0)                                                 \
  CHECK_BASE_FUNCTION(Status, GetRemovedSum, (double &sum), (sum), 0)                                                  \
  CHECK_BASE_FUNCTION(Status, GetReturnedSum, (double &sum), (sum), 0)                                                 \
  CHECK_BASE_FUNCTION(Status, GetSaleNum, (int &number), (number), 0)                                                  \
  CHECK_BASE_FUNCTION(Status, GetSalesSumWithNDEC, (double &sum), (sum), 0)                                            \
  CHECK_BASE_FUNCTION(Status, GetSalesSumWithoutNDEC, (double &sum), (sum), 0)                                         \
  CHECK_BASE_FUNCTION(Value<int>, GetKKMVers, (), (), 0)                                                               \
  CHECK_BASE_FUNCTION(Status, GetReturnedSumOnSection, (int section, double &sum), (section, sum), 0)                  \
  CHECK_BASE_FUNCTION(Status, GetSaleCountOnSection, (int section, int &count), (section, count), 0)                   \
  CHECK_BASE_FUNCTION(Status, GetSalesSumOnSection, (int section, double &sum), (section, sum), 0)                     \
  CHECK_BASE_FUNCTION(Status, ReadSaleFromKL,                                                                          \
                      (int number, int &section, int &paymentType, int &discount, double &sum),                        \
                      (number, section, paymentType, discount, sum), 0)                                                \
                                                                                                                       \
  CHECK_BASE_FUNCTION(Status, RepeatCheck, (), (), 0)                                                                  \
  CHECK_BASE_FUNCTION(Status, ClearIndicator, (), (), 0)                                                               \
  CHECK_BASE_FUNCTION(Status, Feed, (int lines), (lines), 0)                                                           \
  CHECK_BASE_FUNCTION(Unused, Lock, (), (), 0)                                                                         \
  CHECK_BASE_FUNCTION(Unused, UnLock, (), (), 0)                                                                       \
  CHECK_BASE_FUNCTION(Status, PrintBarCode, (const QString &digits, int flag), (digits, flag), 0)

// For the consumers that make something of one kind of row only.
#define CHECK_BASE_IGNORE_FUNCTION(...)
#define CHECK_BASE_IGNORE_EVENT(...)

namespace checkbase {

// What the demo takes of a function's return: Type is what the interface
// gives, CType what the library returns.

// 1 on success; anything else is a failure the library's message describes.
struct Status
{
    using Type = int;
    using CType = int;
};

template <typename T>
struct Value
{
    using Type = T;
    using CType = T;
};

// Asked for many times a second while the demo waits.
struct Polled
{
    using Type = int;
    using CType = int;
};

// Owned by the library, copied at once.
struct Text
{
    using Type = QString;
    using CType = const char *;
};

// The library returns a status the demo does not look at.
struct Unused
{
    using Type = void;
    using CType = int;
};

} // namespace checkbase
