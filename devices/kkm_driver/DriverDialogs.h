#pragma once

#include "LogicalDevices.h"

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <optional>

namespace kkm {

// The windows the driver opens on its own: the settings dialog of the
// current logical device and the progress window of a report. A window
// belongs to the application's window handed over in ApplicationHandle
// (0: the active window).
class DriverDialogs
{
public:
    virtual ~DriverDialogs() = default;

    // False in a program without a graphical interface.
    virtual bool canShowWindows() const = 0;

    // The settings as the user accepted them; none when the user cancelled.
    virtual std::optional<DeviceSettings> editDeviceSettings(const DeviceSettings &settings, const QString &paperFile,
                                                             qint64 applicationHandle)
        = 0;

    // One progress window at a time: a new start replaces the one shown.
    virtual void startProgress(std::size_t total, qint64 applicationHandle) = 0;
    // One more record read.
    virtual void advanceProgress() = 0;
    virtual void stopProgress() = 0;
};

} // namespace kkm
