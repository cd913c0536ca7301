#pragma once

#include "FakeAutomationObject.h"

#include <QString>

namespace testsupport {

// The members a program touched on a fake driver, for a page of the
// documentation: a paragraph per kind of access ("Read", "Written",
// "Called"), each member once, in the order the program first touched it.
QString memberSection(const FakeAutomationObject &driver);

// Compares the part of the page between the lines "<!-- begin NAME -->" and
// "<!-- end NAME -->" with content; with the environment variable
// ZELTA_UPDATE_DOCS set, writes content there instead. Returns what is
// wrong (no such part, another content, a failed write), empty when all is
// well.
QString checkPageSection(const QString &pagePath, const QString &name, const QString &content);

} // namespace testsupport
