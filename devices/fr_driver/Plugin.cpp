// The in-process automation server of the FR driver.

#include "FrDriver.h"

#include "automation/AutomationPlugin.h"

namespace {

const automation::PluginClass kClasses[] = {
    {"addin.mirel", [] { return std::unique_ptr<automation::AutomationObject>(new frdriver::FrDriver); }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
