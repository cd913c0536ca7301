#pragma once

#include "SecondaryWindow.h"

#include <functional>
#include <memory>

namespace Ui {
class TfrmStatus;
}

// The window of the register's status, metrics and modes: each button asks
// the driver one query and decodes the answer into readable lines.
class TfrmStatus : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmStatus(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
               QWidget *parent = nullptr);
    ~TfrmStatus() override;

protected:
    void FormShow() override;

private:
    void createControls() override;
    void FormCreate();

    void btnGetStatusClick();
    void btnGetLastErrorClick();
    void btnGetSummClick();
    void btnGetDeviceMetricsClick();
    void btnGetLastSummaryClick();
    void btnGetCurrentModeClick();
    void btnGetSupportedModeClick();
    void btnCloseClick();

    // Empties Report, then runs method under the window's lock; when it
    // returns 0, appendLines reads and appends the answer.
    void query(const QString &method, const std::function<void()> &appendLines);
    void append(const QString &line);

    // Lines shared by several queries.
    QString integer(const QString &property);
    QString real(const QString &property);
    QString text(const QString &property);
    bool flag(const QString &property);
    QString modeLine();
    QString subModeLine(bool scanningCode);

    std::unique_ptr<Ui::TfrmStatus> m_ui;
};
