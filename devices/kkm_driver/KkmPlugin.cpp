#include "KkmDriver.h"

#include "automation/AutomationPlugin.h"

namespace {

const automation::PluginClass kClasses[] = {
    {kkm::KkmDriver::progId(),
     [] { return std::unique_ptr<automation::AutomationObject>(new kkm::KkmDriver(kkm::KkmDriver::defaultFolder())); }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
