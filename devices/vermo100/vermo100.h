#pragma once

// vermo100: the check-base library.
//
// The library keeps the content of one check (title lines, sales, bottom
// lines, payment parameters) and hands it to the cash register when the
// register's operator presses the keys ФЦ-ВВ while the library is waiting for
// a request. It also reads the register's counters and runs some of its
// service functions.
//
// Conventions of every function:
// - int is a 32-bit signed integer, double a 64-bit IEEE 754 number (amounts
//   in roubles, quantities in units of the goods).
// - Text is a NUL-terminated single-byte string in the Windows-1251 code
//   page. Texts passed in are read during the call only.
// - An out text is a pointer to the caller's text pointer, which on entry
//   designates the caller's buffer of the size given below. On success the
//   text is at the pointer's value after the call; this library always fills
//   the caller's buffer (NUL-terminated, never beyond its size) and leaves
//   the pointer as it was.
// - A status is 1 on success and 0 on failure. GetErrorMsg describes the
//   outcome of the most recent call, successful or not.
// - Functions and event handlers use the stdcall convention where it exists
//   (32-bit Windows); elsewhere VERMO100_STDCALL is empty.
// - Every function and every event handler runs on the caller's user-interface
//   thread: events arrive from inside a call into the library or from that
//   thread's message processing, never from a thread of the library.
//
// The emulated register: connecting opens a small window of the register
// (its display, the ФЦ-ВВ key and the paper tape). It answers on the port and
// to the supplier code of the current user's settings file
// ($XDG_CONFIG_HOME/zelta/vermo100.ini, keys Register/Port, default 1, and
// Register/SupplierCode, default "12345"). Its counters, control tape and
// paper tape are kept per user under $XDG_DATA_HOME/zelta/vermo100/.

#ifdef _WIN32
#  define VERMO100_STDCALL __stdcall
#  ifdef VERMO100_BUILD
#    define VERMO100_API __declspec(dllexport)
#  else
#    define VERMO100_API __declspec(dllimport)
#  endif
#else
#  define VERMO100_STDCALL
#  define VERMO100_API __attribute__((visibility("default")))
#endif

// Sizes of the caller's out-text buffers, terminating NUL included.
#define VERMO100_LINE_BUFFER 19 /* title and bottom lines: at most 18 characters */
#define VERMO100_NAME_BUFFER 52 /* names of goods: at most 51 characters */

#ifdef __cplusplus
extern "C" {
#endif

// Event handlers. The library calls them on the caller's UI thread.
typedef void(VERMO100_STDCALL *TChPrepareEvent)(int percent);               // 0 first, 100 last
typedef void(VERMO100_STDCALL *TErrorEvent)(int code, const char *message); // code and text
typedef void(VERMO100_STDCALL *TQueryEvent)(void);                          // the register asks for the check
typedef void(VERMO100_STDCALL *TCloseCheckEvent)(void);                     // the check has been printed

// ---- Events (a null handler unregisters) ----
VERMO100_API void VERMO100_STDCALL SetChPrepareEvent(TChPrepareEvent handler);
VERMO100_API void VERMO100_STDCALL SetErrorEvent(TErrorEvent handler);
VERMO100_API void VERMO100_STDCALL SetQueryEvent(TQueryEvent handler);
VERMO100_API void VERMO100_STDCALL SetCloseCheckEvent(TCloseCheckEvent handler);

// ---- Connection ----
// Supplier code used by the next ConnectKKM; must equal the register's.
VERMO100_API int VERMO100_STDCALL SetSupplierCode(const char *code);
// port: 1 = COM1 ... 4 = COM4. Reconnects when already connected.
VERMO100_API int VERMO100_STDCALL ConnectKKM(int port);
// Harmless when not connected; ends any waiting.
VERMO100_API int VERMO100_STDCALL DisconnectKKM(void);
// Text describing the most recent call; owned by the library, valid until
// the next call.
VERMO100_API const char *VERMO100_STDCALL GetErrorMsg(void);

// ---- Waiting for the register's requests ----
// mode 0: answer requests until StopWaiting; mode 1: end by itself once one
// check has been printed. Returns at once. Without a connection it fails and
// also raises the error event, since nothing else would tell the waiting
// program.
VERMO100_API int VERMO100_STDCALL StartWaiting(int mode);
// Harmless when not waiting, repeated, or called from an event handler; a
// check whose request has already arrived is still printed.
VERMO100_API int VERMO100_STDCALL StopWaiting(void);
// 1 while waiting, 0 otherwise.
VERMO100_API int VERMO100_STDCALL WaitingStatus(void);

// ---- The check base (no connection needed) ----
VERMO100_API int VERMO100_STDCALL cbClearTitle(void);
VERMO100_API int VERMO100_STDCALL cbClearBottom(void);
VERMO100_API int VERMO100_STDCALL cbClearSales(void);
// At most 18 characters; an empty line prints as a blank line.
VERMO100_API int VERMO100_STDCALL cbAddTitleLine(const char *line);
VERMO100_API int VERMO100_STDCALL cbAddBottomLine(const char *line);
VERMO100_API int VERMO100_STDCALL cbGetTitleLinesCount(void);
VERMO100_API int VERMO100_STDCALL cbGetBottomLinesCount(void);
// index 1 to count; line: buffer of VERMO100_LINE_BUFFER bytes.
VERMO100_API int VERMO100_STDCALL cbGetTitleLine(int index, char **line);
VERMO100_API int VERMO100_STDCALL cbGetBottomLine(int index, char **line);
// name at most 51 characters; price >= 0; 0 < quantity <= 99999.999;
// section 1 to 8. The base holds 40, 26, 13 or 7 sales for 0, 1, 2 or 3
// lines of the name per sale.
VERMO100_API int VERMO100_STDCALL cbAddSale(const char *name, double price, double quantity, int section);
VERMO100_API int VERMO100_STDCALL cbGetSalesCount(void);
// index 1 to count; name: buffer of VERMO100_NAME_BUFFER bytes.
VERMO100_API int VERMO100_STDCALL cbGetSale(int index, char **name, double *price, double *quantity, int *section);
// 0 = sale check, 1 = return check.
VERMO100_API int VERMO100_STDCALL cbSetReturnMode(int mode);
VERMO100_API int VERMO100_STDCALL cbGetReturnMode(void);
// 1 = non-cash payment, 0 = cash. A return check cannot be non-cash.
VERMO100_API int VERMO100_STDCALL cbSetCreditMode(int mode);
VERMO100_API int VERMO100_STDCALL cbGetCreditMode(void);
// Cash paid by the customer, 0 to 99999999.99; 0 means the exact total.
VERMO100_API int VERMO100_STDCALL cbSetCash(double amount);
VERMO100_API double VERMO100_STDCALL cbGetCash(void);
// Percent, positive = discount, negative = charge. 0 is always accepted;
// -99 to 99 only while GetDiscountMode returns 1.
VERMO100_API int VERMO100_STDCALL cbSetDiscountValue(int percent);
VERMO100_API int VERMO100_STDCALL cbGetDiscountValue(void);
// 1 when the connected register allows a discount or charge on the check.
VERMO100_API int VERMO100_STDCALL GetDiscountMode(void);
// Lines of the name printed per sale, 0 to 3; only while the base holds no
// sales.
VERMO100_API int VERMO100_STDCALL cbSetLinesInSale(int lines);
VERMO100_API int VERMO100_STDCALL cbGetLinesInSale(void);
// Total of the check, after the discount or charge when the mode allows it.
VERMO100_API double VERMO100_STDCALL cbGetSum(void);

// ---- The register's counters (need a connection) ----
VERMO100_API int VERMO100_STDCALL GetBroughtSum(double *sum);          // paid in
VERMO100_API int VERMO100_STDCALL GetCashSum(double *sum);             // cash in the drawer
VERMO100_API int VERMO100_STDCALL GetKKMNum(int *number);              // factory number
VERMO100_API int VERMO100_STDCALL GetKLNum(int *number);               // current control tape
VERMO100_API int VERMO100_STDCALL GetNI(double *sum);                  // non-resettable total
VERMO100_API int VERMO100_STDCALL GetRemovedQty(int *count);           // takings removals in the shift
VERMO100_API int VERMO100_STDCALL GetRemovedSum(double *sum);          // takings removed in the shift
VERMO100_API int VERMO100_STDCALL GetReturnedSum(double *sum);         // total of returns
VERMO100_API int VERMO100_STDCALL GetSaleNum(int *number);             // next purchase in the control memory
VERMO100_API int VERMO100_STDCALL GetSalesSumWithNDEC(double *sum);    // sales after discounts, less returns
VERMO100_API int VERMO100_STDCALL GetSalesSumWithoutNDEC(double *sum); // sales before discounts, no returns
// Firmware version times ten; 0 when not connected.
VERMO100_API int VERMO100_STDCALL GetKKMVers(void);
// section 1 to 8.
VERMO100_API int VERMO100_STDCALL GetReturnedSumOnSection(int section, double *sum);
VERMO100_API int VERMO100_STDCALL GetSaleCountOnSection(int section, int *count);
VERMO100_API int VERMO100_STDCALL GetSalesSumOnSection(int section, double *sum);
// One purchase (one sale line of a printed check) of the control memory,
// numbered from 1: its section, payment type (1 = non-cash), the check's
// discount percent and the sum before the discount.
VERMO100_API int VERMO100_STDCALL ReadSaleFromKL(int number, int *section, int *paymentType, int *discount,
                                                 double *sum);

// ---- Service functions (need a connection) ----
VERMO100_API int VERMO100_STDCALL RepeatCheck(void);    // prints a copy of the last check
VERMO100_API int VERMO100_STDCALL ClearIndicator(void); // clears the display
VERMO100_API int VERMO100_STDCALL Feed(int lines);      // 1 to 1220 lines
VERMO100_API int VERMO100_STDCALL Lock(void);           // locks the register's keyboard
VERMO100_API int VERMO100_STDCALL UnLock(void);
// EAN-13: 12 digits (the check digit is added) or 13 digits (checked);
// flag 1 prints the digits under the bars, 0 the bars alone.
VERMO100_API int VERMO100_STDCALL PrintBarCode(const char *digits, int flag);

#ifdef __cplusplus
}
#endif
