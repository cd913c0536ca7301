// Any sequence of the check base's calls with any texts and numbers a
// program can pass: texts in Windows-1251 of any length and content, prices,
// quantities, cash and percentages of any value. Nothing may crash or write
// past a caller's buffer; what was accepted reads back within its limits,
// and the totals stay finite.
//
// Input: operations one after another, each an operation byte followed by
// its arguments: a text is a length byte and that many bytes, a number is
// 8 bytes of a double, a small number one byte.

#include "vermo100.h"

#include "EmptyCheckBase.h"
#include "FuzzInput.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads into a buffer of exactly the documented size; the sanitizer sees any
// write past it. The text read back is terminated and fits.
void readLine(int (*get)(int, char **), int index, std::size_t size)
{
    std::vector<char> buffer(size, '\x7f');
    char *text = buffer.data();
    if (get(index, &text) == 1)
        check(std::memchr(buffer.data(), '\0', size) != nullptr);
}

void readSale(int index)
{
    std::vector<char> buffer(VERMO100_NAME_BUFFER, '\x7f');
    char *name = buffer.data();
    double price = 0;
    double quantity = 0;
    int section = 0;
    if (cbGetSale(index, &name, &price, &quantity, &section) == 1) {
        check(std::memchr(buffer.data(), '\0', buffer.size()) != nullptr);
        check(std::isfinite(price) && price >= 0);
        check(std::isfinite(quantity) && quantity > 0);
        check(section >= 1);
    }
}

void checkTotals()
{
    check(std::isfinite(cbGetSum()));
    check(std::isfinite(cbGetCash()) && cbGetCash() >= 0);
    const int discount = cbGetDiscountValue();
    check(discount >= -99 && discount <= 99);
    const int lines = cbGetLinesInSale();
    check(lines >= 0 && lines <= 3);
    check(cbGetTitleLinesCount() >= 0 && cbGetBottomLinesCount() >= 0 && cbGetSalesCount() >= 0);
    check(GetErrorMsg() != nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    emptyCheckBase();
    FuzzInput input(data, size);
    while (!input.atEnd()) {
        switch (input.byte() % 14) {
        case 0: {
            const int before = cbGetTitleLinesCount();
            const std::string line = input.text();
            if (cbAddTitleLine(line.c_str()) == 1)
                check(cbGetTitleLinesCount() == before + 1);
            break;
        }
        case 1: {
            const int before = cbGetBottomLinesCount();
            const std::string line = input.text();
            if (cbAddBottomLine(line.c_str()) == 1)
                check(cbGetBottomLinesCount() == before + 1);
            break;
        }
        case 2: {
            const std::string name = input.text();
            const double price = input.number();
            const double quantity = input.number();
            const int before = cbGetSalesCount();
            if (cbAddSale(name.c_str(), price, quantity, input.small()) == 1)
                check(cbGetSalesCount() == before + 1);
            break;
        }
        case 3: readLine(cbGetTitleLine, input.small(), VERMO100_LINE_BUFFER); break;
        case 4: readLine(cbGetBottomLine, input.small(), VERMO100_LINE_BUFFER); break;
        case 5: readSale(input.small()); break;
        case 6: cbSetCash(input.number()); break;
        case 7: cbSetDiscountValue(input.small()); break;
        case 8: cbSetLinesInSale(input.small()); break;
        case 9: cbSetReturnMode(input.small()); break;
        case 10: cbSetCreditMode(input.small()); break;
        case 11: SetSupplierCode(input.text().c_str()); break;
        case 12: {
            // Not connected: refused before the digits reach a register.
            const std::string digits = input.text();
            check(PrintBarCode(digits.c_str(), input.small()) == 0);
            break;
        }
        default: cbClearSales(); break;
        }
        checkTotals();
    }
    return 0;
}
