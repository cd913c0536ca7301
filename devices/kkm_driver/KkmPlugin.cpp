/*
 * Offers the driver to the automation plugin machinery through a table pairing DriverProgId with a
 * factory for a KkmDriver and its windows.
 */
#include "DriverWindows.h"
#include "KkmDriver.h"
#include "KkmProgIds.h"

#include "automation/AutomationPlugin.h"

namespace {

const automation::PluginClass kClasses[] = {
    {kkm::DriverProgId,
     [] {
         return std::unique_ptr<automation::AutomationObject>(
             new kkm::KkmDriver(kkm::KkmDriver::defaultFolder(), std::make_unique<kkm::DriverWindows>()));
     }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
