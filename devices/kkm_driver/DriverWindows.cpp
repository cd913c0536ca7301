#include "DriverWindows.h"

#include "DeviceSettingsDialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace kkm {

DriverWindows::DriverWindows() = default;

DriverWindows::~DriverWindows()
{
    closeProgress();
}

bool DriverWindows::canShowWindows() const
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

QWidget *DriverWindows::dialogParent(qint64 applicationHandle)
{
    // The application's window as handed over in ApplicationHandle, else the active one.
    QWidget *window = applicationHandle != 0 ? QWidget::find(WId(applicationHandle)) : nullptr;
    return window ? window->window() : QApplication::activeWindow();
}

std::optional<DeviceSettings> DriverWindows::editDeviceSettings(const DeviceSettings &settings,
                                                                const QString &paperFile, qint64 applicationHandle)
{
    DeviceSettingsDialog dialog(settings, paperFile, dialogParent(applicationHandle));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.settings();
}

void DriverWindows::startProgress(std::size_t total, qint64 applicationHandle)
{
    closeProgress();
    if (!canShowWindows())
        return;
    m_progress = new QProgressDialog(QStringLiteral("Получение записей"), QString(), 0, int(total),
                                     dialogParent(applicationHandle));
    m_progress->setWindowTitle(QStringLiteral("Общий драйвер ККМ"));
    m_progress->setCancelButton(nullptr);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->show();
    m_progressStep = qMax<std::size_t>(1, total / 100);
    m_progressCount = 0;
}

void DriverWindows::advanceProgress()
{
    if (m_progress && ++m_progressCount % m_progressStep == 0)
        m_progress->setValue(int(m_progressCount));
}

void DriverWindows::stopProgress()
{
    closeProgress();
}

void DriverWindows::closeProgress()
{
    delete m_progress.data();
}

} // namespace kkm
