#pragma once

#include "DriverDialogs.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Stands in for the driver's windows: records what the driver asks for and
// answers the settings dialog from the test's script.
class FakeDriverDialogs : public kkm::DriverDialogs
{
public:
    bool canShowWindows() const override { return windowsAvailable; }

    std::optional<kkm::DeviceSettings> editDeviceSettings(const kkm::DeviceSettings &settings, const QString &paperFile,
                                                          qint64 applicationHandle) override
    {
        calls << QStringLiteral("settings %1 %2").arg(settings.number).arg(applicationHandle);
        shownSettings = settings;
        shownPaperFile = paperFile;
        return answer;
    }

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
    kkm::DeviceSettings shownSettings;
    QString shownPaperFile;
    QStringList calls;
};
