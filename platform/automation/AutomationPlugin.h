#pragma once

// The interface of an in-process automation server (a "driver plugin").
//
// A server is a shared library that exports these C functions:
//
//   int AutomationPluginAbiVersion(void);
//       Returns AUTOMATION_PLUGIN_ABI_VERSION as the plugin was built with it.
//       A library that returns another value is refused.
//
//   int AutomationRegisterServer(const char *libraryPathUtf8);
//   int AutomationUnregisterServer(const char *libraryPathUtf8);
//       Self-registration: write (or remove) the library's ProgIDs in the
//       class registry automation::ClassRegistry() registers in (the
//       per-user one, or the machine-wide one for automation-register
//       --system), pointing at libraryPathUtf8, the library's own absolute path. Return 0 on
//       success, anything else on failure, after writing the reason (the
//       registry that could not be written, and why) to the error output;
//       AUTOMATION_DEFINE_PLUGIN hands it instead to registerServerLibrary
//       or unregisterServerLibrary when they are the caller.
//
//   automation::AutomationObject *AutomationCreateObject(const char *progIdUtf8);
//       Returns a new object for the ProgID (compared case-insensitively),
//       or nullptr when the library does not serve it. The caller owns the
//       object and deletes it through its virtual destructor. The function
//       must not throw.
//
// A server links the shared library platform_automation, so objects,
// AutomationError and the registry are one and the same on both sides.
// Use AUTOMATION_DEFINE_PLUGIN for the boilerplate. See
// docs/automation-plugins.md for a complete example.

#include "AutomationObject.h"
#include "ClassRegistry.h"

#include <QString>
#include <QtGlobal>

#include <iterator>
#include <memory>

#define AUTOMATION_PLUGIN_ABI_VERSION 1

namespace automation {

// One class a plugin serves.
struct PluginClass
{
    const char *progId;
    std::unique_ptr<AutomationObject> (*create)();
};

// Shared bodies of the exported functions (used by AUTOMATION_DEFINE_PLUGIN).
AUTOMATION_EXPORT int pluginRegister(const PluginClass *classes, int count, const char *libraryPathUtf8);
AUTOMATION_EXPORT int pluginUnregister(const PluginClass *classes, int count, const char *libraryPathUtf8);
AUTOMATION_EXPORT AutomationObject *pluginCreate(const PluginClass *classes, int count, const char *progIdUtf8);

} // namespace automation

// Defines the four exported functions for a table of PluginClass entries:
//
//   static const automation::PluginClass kClasses[] = {
//       {"AddIn.Example", [] { return std::unique_ptr<automation::AutomationObject>(new Example); }},
//   };
//   AUTOMATION_DEFINE_PLUGIN(kClasses)
#define AUTOMATION_DEFINE_PLUGIN(classes)                                                                              \
  extern "C" Q_DECL_EXPORT int AutomationPluginAbiVersion()                                                            \
  {                                                                                                                    \
    return AUTOMATION_PLUGIN_ABI_VERSION;                                                                              \
  }                                                                                                                    \
  extern "C" Q_DECL_EXPORT int AutomationRegisterServer(const char *path)                                              \
  {                                                                                                                    \
    return automation::pluginRegister(classes, int(std::size(classes)), path);                                         \
  }                                                                                                                    \
  extern "C" Q_DECL_EXPORT int AutomationUnregisterServer(const char *path)                                            \
  {                                                                                                                    \
    return automation::pluginUnregister(classes, int(std::size(classes)), path);                                       \
  }                                                                                                                    \
  extern "C" Q_DECL_EXPORT automation::AutomationObject *AutomationCreateObject(const char *progId)                    \
  {                                                                                                                    \
    return automation::pluginCreate(classes, int(std::size(classes)), progId);                                         \
  }
