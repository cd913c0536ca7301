#pragma once

#include "DriverDialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// Stands in for the driver's windows: records what the driver asks for and
// answers the settings dialog from the test's script.
class FakeDriverDialogs : public kkm::DriverDialogs
{
public:
    bool canShowWindows() const override { return windowsAvailable; }

    bool editDeviceSettings(kkm::SettingsSession &session, qint64 applicationHandle) override
    {
        calls << QStringLiteral("settings %1 %2").arg(session.settings.number).arg(applicationHandle);
        shownSettings = session.settings;
        shownPaperFile = session.paperFile;
        shownRaisedError = session.raisedError;
        if (whileShown)
            whileShown(session);
        if (!answer)
            return false;
        session.settings = *answer;
        if (raisedErrorAnswer)
            session.raisedError = *raisedErrorAnswer;
        session.keepPaperShown = keepPaperShown;
        return true;
    }

    void showPaper(const QString &paperFile, qint64 applicationHandle) override
    {
        calls << QStringLiteral("paper %1 %2").arg(paperFile).arg(applicationHandle);
    }

    bool paperRemembered() const override { return paperWasOpen; }

    void startProgress(std::size_t total, qint64 applicationHandle) override
    {
        calls << QStringLiteral("start %1 %2").arg(total).arg(applicationHandle);
    }

    void advanceProgress() override { calls << QStringLiteral("advance"); }
    void stopProgress() override { calls << QStringLiteral("stop"); }

    // Takes the calls recorded so far.
    QStringList takeCalls() { return std::exchange(calls, {}); }

    bool windowsAvailable = true;
    // What the settings dialog returns: none is Cancel.
    std::optional<kkm::DeviceSettings> answer;
    std::optional<kkm::RaisedError> raisedErrorAnswer;
    bool keepPaperShown = false;
    bool paperWasOpen = false;
    // Runs while the dialog is up, as a user pressing its keys would.
    std::function<void(kkm::SettingsSession &)> whileShown;
    kkm::DeviceSettings shownSettings;
    QString shownPaperFile;
    kkm::RaisedError shownRaisedError;
    QStringList calls;
};
