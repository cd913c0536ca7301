/*
 * Opens the driver's windows on widgets and holds at most one paper window and one progress window
 * at a time. The settings dialog is modal and lives for a single call, while the other two outlive
 * the call that opened them and are replaced or deleted through their member pointers. Whether the
 * paper was open is kept in an ini file, so it carries over to the next start.
 */
#include "DriverWindows.h"

#include "DeviceSettingsDialog.h"
#include "PaperWindow.h"

#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>

namespace kkm {

namespace {

// Each call makes a fresh object, and a change is written out at the latest when that temporary is
// destroyed.
QSettings paperSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zelta"), QStringLiteral("Zelta1C"));
}

} // namespace

DriverWindows::DriverWindows() = default;

DriverWindows::~DriverWindows()
{
    closeProgress();
    // Closed with the program, not by the user: it opens again next time.
    delete m_paper.data();
}

bool DriverWindows::canShowWindows() const
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// QWidget::find knows only widgets of this process, so any other handle falls through to the
// active window, then to a visible ordinary window. The paper window is passed over in that last
// search; null means no parent.
QWidget *DriverWindows::dialogParent(qint64 applicationHandle)
{
    // The application's window as handed over in ApplicationHandle, else the active one.
    QWidget *window = applicationHandle != 0 ? QWidget::find(WId(applicationHandle)) : nullptr;
    if (window)
        return window->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // Without a window manager nothing may be active yet.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<PaperWindow *>(top) && top->windowType() == Qt::Window)
            return top;
    return nullptr;
}

bool DriverWindows::editDeviceSettings(SettingsSession &session, qint64 applicationHandle)
{
    DeviceSettingsDialog dialog(session, dialogParent(applicationHandle));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The session is touched only after acceptance, so a cancelled dialog leaves the caller's
    // values as they were.
    session.settings = dialog.settings();
    session.raisedError = dialog.raisedError();
    session.keepPaperShown = dialog.keepPaperShown();
    return true;
}

void DriverWindows::showPaper(const QString &paperFile, qint64 applicationHandle)
{
    if (!canShowWindows())
        return;
    // The tests below rely on m_paper reading null once its window is deleted.
    if (m_paper && m_paper->paperFile() != paperFile)
        delete m_paper.data();
    rememberPaper(true);
    if (m_paper) {
        m_paper->raise();
        return;
    }
    m_paper = new PaperWindow(paperFile);
    m_paper->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(m_paper.data(), &PaperWindow::closedByUser, [] { rememberPaper(false); });
    // Shown once the program's own window is up: at a start the driver is
    // made before it.
    QTimer::singleShot(0, m_paper.data(), [paper = m_paper.data(), applicationHandle] {
        // Shown first: its frame is known only then.
        paper->show();
        // The parent is looked up here, not when showPaper() is called, as the program's window
        // may not exist until then. The paper window is the timer's context, so deleting it
        // earlier cancels this call.
        ui::placeBeside(paper, dialogParent(applicationHandle));
    });
}

bool DriverWindows::paperRemembered() const
{
    return paperSettings().value(QStringLiteral("paperShown"), false).toBool();
}

void DriverWindows::rememberPaper(bool shown)
{
    paperSettings().setValue(QStringLiteral("paperShown"), shown);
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
    // Without this and the next setting the window would hide itself on reaching the total, before
    // stopProgress().
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->show();
    // Limits redraws to about a hundred: 1000 records give a step of 10. Below 100 the division
    // gives 0, and the minimum of 1 keeps the modulo in advanceProgress() valid.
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
