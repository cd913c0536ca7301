#pragma once

#include "LogicalDevices.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <functional>

namespace kkm {

// An automation error the driver raises instead of an access of a member,
// on its next access only or on every one until cleared; none while member
// is empty. It belongs to this driver object, not to the device.
struct RaisedError
{
    QString member;
    QString text;
    bool untilCleared = false;

    static constexpr int MaxTextLength = 255;
};

// What the settings dialog shows and edits, and what it does at once.
struct SettingsSession
{
    DeviceSettings settings;
    RaisedError raisedError;
    QString paperFile;
    // The driver's members, offered for the raised error.
    QStringList memberNames;
    // The register back to its factory state, the old one kept aside.
    std::function<Result(QString *keptAs)> resetToFactory;
    // Set by the dialog: the paper window is to stay open beside the program.
    bool keepPaperShown = false;
};

// The windows the driver opens on its own: the settings dialog of the
// current logical device, the paper window and the progress window of a
// report. A window belongs to the application's window handed over in
// ApplicationHandle (0: the active window).
class DriverDialogs
{
public:
    virtual ~DriverDialogs() = default;

    // False in a program without a graphical interface.
    virtual bool canShowWindows() const = 0;

    // True when the user accepted the dialog; session then holds the edits.
    virtual bool editDeviceSettings(SettingsSession &session, qint64 applicationHandle) = 0;

    // The paper the device prints, in a window that stays beside the program
    // and follows new lines until the user closes it; remembered for the
    // next start while it is open.
    virtual void showPaper(const QString &paperFile, qint64 applicationHandle) = 0;
    // Whether the paper window was open when the last program closed it.
    virtual bool paperRemembered() const = 0;

    // One progress window at a time: a new start replaces the one shown.
    virtual void startProgress(std::size_t total, qint64 applicationHandle) = 0;
    // One more record read.
    virtual void advanceProgress() = 0;
    virtual void stopProgress() = 0;
};

// The driver in a program that shows none of its windows.
class NoDriverWindows : public DriverDialogs
{
public:
    bool canShowWindows() const override { return false; }
    bool editDeviceSettings(SettingsSession &, qint64) override { return false; }
    void showPaper(const QString &, qint64) override { }
    bool paperRemembered() const override { return false; }
    void startProgress(std::size_t, qint64) override { }
    void advanceProgress() override { }
    void stopProgress() override { }
};

} // namespace kkm
