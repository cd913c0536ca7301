#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmLenta;
}

class TapeDumpTable;
class TapeRecordTable;

// The window of the register's control tape: decoded records or a dump.
class TfrmLenta : public SecondaryWindow
{
    Q_OBJECT

public:
    // The driver's properties that make up a column of a decoded record, in
    // the order they are read.
    static const QStringList &propertiesOf(int column);

    TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmLenta() override;

protected:
    void readProperties() override;
    void FormShow() override;

private:
    void createControls() override;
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
    TapeRecordTable *m_records;
    TapeDumpTable *m_dump;
};
