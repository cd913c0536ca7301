#pragma once

#include "SecondaryWindow.h"

#include <QAbstractItemView>
#include <QList>
#include <QString>

#include <memory>

namespace Ui {
class RecordGridWindow;
}

class QModelIndex;
class ReportTable;

// A window of one of the register's record tables: one record a row of an
// editable grid, a range of records read from the register, and every row
// written back in one batch. Each cell change writes the row left behind to
// the driver and shows back what the driver took. The window of a table
// gives its columns and the few ways in which it differs.
class RecordGridWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    // How a cell's text is written to its property and shown from it.
    enum class CellKind { WholeNumber, Decimal, Text };

    struct Column
    {
        QString heading;
        QString property;
        CellKind kind;
        int characters; // of the longest usual value, for the column's width
    };

    struct Setup
    {
        QString formName;
        QString designCaption; // after the driver's description, from " | " on
        QList<Column> columns;
        int recordType = 0; // written before BeginAdd
        int reportType = 0; // written before BeginReport
        // The driver's Name is cut to this many characters after a row
        // writes it and when the window is shown; 0 leaves it whole.
        int nameLength = 0;
        bool escapeCloses = false;
        int rangeMaxLength = 0; // of the record range edits; 0 for no limit
        QAbstractItemView::SelectionMode selection = QAbstractItemView::SingleSelection;
    };

    RecordGridWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, Setup setup,
                     QWidget *parent);
    ~RecordGridWindow() override;

protected:
    void readProperties() override;
    void FormShow() override;
    void changeEvent(QEvent *event) override;

private:
    void createControls() override;
    void FormCreate();

    void gridMainSelectCell(const QModelIndex &current);
    void gridMainExit();
    void edtFirstRecordExit();
    void edtLastRecordExit();
    void chkCacheReportClick();
    void chkShowProgressClick();
    void btnReportClick();
    void btnAddClick();
    void btnClearClick();
    void btnInsertClick();
    void btnDeleteClick();

    // Rows count from 0, the first record row.
    void showRecordInRow(int row);
    bool writeRowToDriver(int row);
    // Writes the remembered row and shows back what the driver took.
    void writeRememberedRow();
    void clearTable();
    void cutName();
    // Changes the grid without running the cell handler.
    template <typename Change>
    void changeGrid(Change &&change);
    void fitColumnsToFont();

    const Setup m_setup;
    std::unique_ptr<Ui::RecordGridWindow> m_ui;
    ReportTable *m_rows = nullptr;
    int m_rememberedRow = -1; // none
    bool m_changingGrid = false;
};
