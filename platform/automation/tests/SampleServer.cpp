// A minimal automation server: one class with a property and a method.
#include "automation/AutomationPlugin.h"
#include "automation/DispatchObject.h"
#include "automation/Variant.h"

namespace {

// Total changes in Advance alone, by the Step held at that moment: Step 5 and two calls give 10.
class Counter : public automation::DispatchObject
{
public:
    Counter()
    {
        addProperty(
            QStringLiteral("Step"), [this] { return m_step; },
            [this](const QVariant &v) { m_step = automation::toInt32(v); });
        addProperty(
            QStringLiteral("Total"), [this] { return m_total; }, nullptr);
        // With no getter a read of Secret raises, and the setter drops what is written.
        addProperty(QStringLiteral("Secret"), nullptr, [](const QVariant &) {});
        addMethod(QStringLiteral("Advance"), [this] {
            m_total += m_step;
            return 0;
        });
    }

private:
    int m_step = 1;
    int m_total = 0;
};

// Each creation makes a new Counter, so no two objects share a Step or a Total.
const automation::PluginClass kClasses[] = {
    {"Sample.Counter", [] { return std::unique_ptr<automation::AutomationObject>(new Counter); }},
};

} // namespace

AUTOMATION_DEFINE_PLUGIN(kClasses)
