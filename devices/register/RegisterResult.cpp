#include "RegisterResult.h"

namespace device {

std::optional<Error> errorOfNumber(int number)
{
    if (number < int(Error::None) || number > int(Error::NoControlPaper))
        return std::nullopt;
    return Error(number);
}

} // namespace device
