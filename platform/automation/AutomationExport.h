/*
 * Marks symbols as exported while the library is built, imported elsewhere.
 */
#pragma once

#include <QtGlobal>

#if defined(AUTOMATION_BUILDING_LIBRARY)
#  define AUTOMATION_EXPORT Q_DECL_EXPORT
#else
#  define AUTOMATION_EXPORT Q_DECL_IMPORT
#endif
