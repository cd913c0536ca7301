#pragma once

#include "RegisterInputs.h"

#include <QString>

namespace device {

// What the register knows of the models it emulates.

QString modelName(int model);
// What the device says it is: a register of its model, or a device of
// another type.
QString deviceDescription(int deviceType, int model);

TableCapacity tableCapacity(int model);

} // namespace device
