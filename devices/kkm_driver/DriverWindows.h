#pragma once

#include "DriverDialogs.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace kkm {

// The driver's windows as Qt widgets. Without a QApplication none is shown.
class DriverWindows : public DriverDialogs
{
public:
    DriverWindows();
    ~DriverWindows() override;

    bool canShowWindows() const override;
    std::optional<DeviceSettings> editDeviceSettings(const DeviceSettings &settings, const QString &paperFile,
                                                     qint64 applicationHandle) override;
    void startProgress(std::size_t total, qint64 applicationHandle) override;
    void advanceProgress() override;
    void stopProgress() override;

private:
    static QWidget *dialogParent(qint64 applicationHandle);
    // Not virtual, so that the destructor can use it.
    void closeProgress();

    QPointer<QProgressDialog> m_progress;
    // The window is updated once per hundredth of the report, not per record.
    std::size_t m_progressStep = 1;
    std::size_t m_progressCount = 0;
};

} // namespace kkm
