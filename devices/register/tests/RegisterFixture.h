#pragma once

#include "CashRegister.h"
#include "SettingsTables.h"

#include <QDateTime>
#include <QTemporaryDir>

// A register with its own folder and a clock the test moves.
struct RegisterFixture
{
    QTemporaryDir dir;
    QDateTime clock = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    device::CashRegister reg{dir.filePath(QStringLiteral("r.state")), [this] { return clock; }};

    QString statePath() const { return dir.filePath(QStringLiteral("r.state")); }

    // A stored state with a sale check open in mode 1 and no lines yet, for a
    // test to fill in and save as an earlier build or the running register could.
    device::RegisterState openSaleCheck() const
    {
        device::RegisterState state;
        device::settings::applyDefaults(state);
        state.mode = device::Mode::Registration;
        state.operatorNumber = device::kSystemAdministrator;
        state.sessionOpen = true;
        state.sessionOpenedAt = clock;
        state.documentNumber = 1;
        state.check.kind = device::CheckKind::Sale;
        return state;
    }
};
