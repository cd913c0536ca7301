#pragma once

namespace kkm {

// The driver's class, and the class of its equipment server, which the
// driver looks for before it reports a ServerVersion.
constexpr char DriverProgId[] = "AddIn.Zelta45";
constexpr char EquipmentServerProgId[] = "ZeltaLS.Application";

} // namespace kkm
