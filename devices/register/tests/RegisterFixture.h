#pragma once

#include "CashRegister.h"

#include <QDateTime>
#include <QTemporaryDir>

// A register with its own folder and a clock the test moves.
struct RegisterFixture
{
    QTemporaryDir dir;
    QDateTime clock = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    device::CashRegister reg{dir.filePath(QStringLiteral("r.state")), dir.filePath(QStringLiteral("r-paper.txt")),
                             [this] { return clock; }};

    QString statePath() const { return dir.filePath(QStringLiteral("r.state")); }
};
