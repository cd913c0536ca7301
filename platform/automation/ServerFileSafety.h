#pragma once

#include <QString>

namespace automation {

// Why code in the server file must not run as this user: the file, or a
// folder above it, can be changed by someone else (it is owned by another
// user than this one and root, or others than its owner may write it), so
// another user on the machine could put code of their own in its place, as
// ssh judges a user's keys; a folder with the sticky bit (as /tmp), where
// others cannot rename or remove this user's files, is safe. Empty when the
// server is safe to register and to load, or missing. In Russian, naming
// the file or folder and what may come of it.
QString serverFileUnsafeReason(const QString &serverPath);

} // namespace automation
