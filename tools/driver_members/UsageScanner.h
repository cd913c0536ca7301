#pragma once

#include <QList>
#include <QSet>
#include <QString>

namespace drivermembers {

// One place where a program names a driver member.
struct MemberUse
{
    QString window;
    QString handler;
    QString member;

    friend bool operator==(const MemberUse &a, const MemberUse &b)
    {
        return a.window == b.window && a.handler == b.handler && a.member == b.member;
    }
};

// Reads one source file of a program and tells which of its handlers name
// which driver members. A name counts where a string literal spells it
// exactly; a helper's names count for every handler that calls it in the
// same file. Handlers are the functions named like events (…Click, …Exit,
// Form…) and the functions nothing else in the file calls. A name outside
// any function body (a table) counts for the file, with no handler.
class UsageScanner
{
public:
    explicit UsageScanner(QSet<QString> memberNames);

    // fileWindow stands for the file where no class does: its free
    // functions and its tables (the file's base name).
    QList<MemberUse> scan(const QString &source, const QString &fileWindow) const;

private:
    QSet<QString> m_memberNames;
};

} // namespace drivermembers
