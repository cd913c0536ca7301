#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmLenta;
}

class ReportTable;

// The record data of a dump as the driver gives it, three decimal digits a
// byte, in hexadecimal with a blank before each byte: "065066255" becomes
// " 41 42 FF". A text with anything but digits gives nothing; a trailing
// group of fewer than three digits is left out.
QString hexBytes(const QString &decimalDigits);

// The window of the register's control tape: decoded records or a dump.
class TfrmLenta : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmLenta() override;

protected:
    void readProperties() override;
    void FormShow() override;

private:
    void FormCreate();

    void chkCacheReportClick();
    void chkShowProgressClick();
    void cbReportTypeChange();
    void edtCheckNumberExit();
    void btnLentaClick();
    void btnClearClick();

    void readDecodedRecord();
    void readDumpRecord();
    void clearTables();
    void publishRows();

    std::unique_ptr<Ui::TfrmLenta> m_ui;
    ReportTable *m_records;
    ReportTable *m_dump;
};
