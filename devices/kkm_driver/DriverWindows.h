#pragma once

#include "DriverDialogs.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace kkm {

class PaperWindow;

// The driver's windows as Qt widgets. Without a QApplication none is shown.
class DriverWindows : public DriverDialogs
{
public:
    DriverWindows();
    ~DriverWindows() override;

    bool canShowWindows() const override;
    bool editDeviceSettings(SettingsSession &session, qint64 applicationHandle) override;
    void showPaper(const QString &paperFile, qint64 applicationHandle) override;
    bool paperRemembered() const override;
    void startProgress(std::size_t total, qint64 applicationHandle) override;
    void advanceProgress() override;
    void stopProgress() override;

private:
    static QWidget *dialogParent(qint64 applicationHandle);
    // Not virtual, so that the destructor can use it.
    void closeProgress();
    static void rememberPaper(bool shown);

    QPointer<QProgressDialog> m_progress;
    QPointer<PaperWindow> m_paper;
    // The window is updated once per hundredth of the report, not per record.
    std::size_t m_progressStep = 1;
    std::size_t m_progressCount = 0;
};

} // namespace kkm
