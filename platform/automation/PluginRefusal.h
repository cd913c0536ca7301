#pragma once

#include <QString>

namespace automation {

// While one lives, a plugin entry point that refuses on this thread hands
// its reason to the host here instead of writing it to the error output, so
// the host can show it with its own message.
class PluginRefusal
{
public:
    explicit PluginRefusal(QString *reason);
    ~PluginRefusal();
    PluginRefusal(const PluginRefusal &) = delete;
    PluginRefusal &operator=(const PluginRefusal &) = delete;

    // Where a refusal now goes: the reason of the innermost PluginRefusal,
    // or null for the error output.
    static QString *taker();

private:
    QString *m_previous;
};

} // namespace automation
