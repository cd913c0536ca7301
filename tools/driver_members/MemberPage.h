#pragma once

#include "UsageScanner.h"

#include "automation/DispatchObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace drivermembers {

// The reference page of the driver members the programs use: for each
// driver, every member some program names, with its type, its direction
// and the handlers that name it, in Markdown.
class MemberPage
{
public:
    struct ProgramUse
    {
        QString program;
        MemberUse use;
    };

    struct Driver
    {
        QString title;
        // The programs whose sources were read for this driver's names.
        QStringList programs;
        std::vector<automation::DispatchObject::MemberInfo> members;
        QList<ProgramUse> uses;
    };

    static QString render(const QList<Driver> &drivers);
};

} // namespace drivermembers
