#include "untLenta.h"

#include "ui_untLenta.h"

#include "Common_Types.h"
#include "IndexMap.h"
#include "TapeDumpTable.h"
#include "TapeRecordTable.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/FieldHooks.h"

#include <QHeaderView>

namespace {

// cbReportType's items are the report types 12 to 15.
const IndexMap ReportTypeItems = IndexMap::offset(bench::report::WholeTape);

const QStringList DumpHeadings{QStringLiteral("Чек"), QStringLiteral("Данные записей контрольной ленты")};

void showAsList(QTableView *view, RowBatchModel *table)
{
    view->setModel(table);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
}

} // namespace

const QStringList &TfrmLenta::propertiesOf(int column)
{
    static const QStringList Summ{QStringLiteral("Summ")};
    static const QStringList Department{QStringLiteral("Department")};
    static const QStringList Quantity{QStringLiteral("Quantity")};
    static const QStringList Percents{QStringLiteral("Percents")};
    static const QStringList Code{QStringLiteral("PLUNumber")};
    static const QStringList Date{QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year")};
    static const QStringList Time{QStringLiteral("Hour"), QStringLiteral("Minute")};
    static const QStringList Cashier{QStringLiteral("Operator")};
    static const QStringList None;
    switch (column) {
    case TapeRecordTable::SummColumn: return Summ;
    case TapeRecordTable::DepartmentColumn: return Department;
    case TapeRecordTable::QuantityColumn: return Quantity;
    case TapeRecordTable::PercentsColumn: return Percents;
    case TapeRecordTable::CodeColumn: return Code;
    case TapeRecordTable::DateColumn: return Date;
    case TapeRecordTable::TimeColumn: return Time;
    case TapeRecordTable::CashierColumn: return Cashier;
    default: return None;
    }
}

TfrmLenta::TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmLenta>())
    , m_records(new TapeRecordTable(this))
    , m_dump(new TapeDumpTable(DumpHeadings, this))
{
    readDescription();
}

void TfrmLenta::createControls()
{
    m_ui->setupUi(this);
    ui::switchPagesFromTheTabs(m_ui->pages);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    showAsList(m_ui->gridReport, m_records);
    showAsList(m_ui->memoReport, m_dump);

    connect(m_ui->chkCacheReport, &QCheckBox::clicked, this, &TfrmLenta::chkCacheReportClick);
    connect(m_ui->chkShowProgress, &QCheckBox::clicked, this, &TfrmLenta::chkShowProgressClick);
    connect(m_ui->cbReportType, &QComboBox::activated, this, &TfrmLenta::cbReportTypeChange);
    view().onExit(m_ui->edtCheckNumber, [this] { edtCheckNumberExit(); });
    connect(m_ui->btnLenta, &QPushButton::clicked, this, &TfrmLenta::btnLentaClick);
    connect(m_ui->btnClear, &QPushButton::clicked, this, &TfrmLenta::btnClearClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setCancelButton(m_ui->btnClose);
    FormCreate();
}

TfrmLenta::~TfrmLenta() = default;

void TfrmLenta::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
    m_ui->cbReportType->setCurrentIndex(0);
    widenDropDown(m_ui->cbReportType, 210);
}

void TfrmLenta::FormShow()
{
    refreshWindow();
    m_ui->btnClose->setFocus();
}

void TfrmLenta::readProperties()
{
    automation::AutomationObject &driver = view().driver();
    int reportType = automation::toInt32(driver.property(QStringLiteral("ReportType")));
    // itemOf is negative for a type without an item. Type 14 selects item 14 - 12 = 2; type 5 is
    // replaced by 12, in the driver as well, so the combo and the next report agree.
    if (ReportTypeItems.itemOf(reportType, m_ui->cbReportType->count()) < 0) {
        reportType = bench::report::WholeTape;
        driver.setProperty(QStringLiteral("ReportType"), reportType);
    }
    m_ui->cbReportType->setCurrentIndex(ReportTypeItems.itemOf(reportType, m_ui->cbReportType->count()));
    view().showFlag(m_ui->chkCacheReport, QStringLiteral("CacheReport"));
    view().showFlag(m_ui->chkShowProgress, QStringLiteral("ShowProgress"));
    view().showWholeNumber(m_ui->edtCheckNumber, QStringLiteral("CheckNumber"));
}

void TfrmLenta::chkCacheReportClick()
{
    view().write(QStringLiteral("CacheReport"), m_ui->chkCacheReport->isChecked());
}

void TfrmLenta::chkShowProgressClick()
{
    view().write(QStringLiteral("ShowProgress"), m_ui->chkShowProgress->isChecked());
}

void TfrmLenta::cbReportTypeChange()
{
    view().writeWithoutRefresh(QStringLiteral("ReportType"),
                               ReportTypeItems.valueOf(m_ui->cbReportType->currentIndex()));
}

void TfrmLenta::edtCheckNumberExit()
{
    view().exitWholeNumber(m_ui->edtCheckNumber, QStringLiteral("CheckNumber"));
}

void TfrmLenta::btnLentaClick()
{
    // Events are processed while records arrive, so the lock has to span the whole run; a second
    // click could otherwise clear the tables under a running report.
    view().locked([this] {
        clearTables();
        // Whatever ends the report, the rows read so far are shown.
        struct PublishRows
        {
            TfrmLenta *window;
            // Runs on normal return and when an exception unwinds the lambda. A destructor is
            // noexcept by default, so an exception leaving publishRows would end the program.
            ~PublishRows() { window->publishRows(); }
        } publishAtEnd{this};
        const int reportType = automation::toInt32(view().driver().property(QStringLiteral("ReportType")));
        const auto nothing = [] {};
        if (reportType == bench::report::WholeTape || reportType == bench::report::OneCheck)
            view().readReport(std::nullopt, nothing, [this] { readDecodedRecord(); });
        else
            view().readReport(
                std::nullopt, [this] { clearTables(); }, [this] { readDumpRecord(); });
    });
}

void TfrmLenta::readDecodedRecord()
{
    automation::AutomationObject &driver = view().driver();
    m_records->appendRow();
    view().processPendingEvents([this] { publishRows(); });
    // The row shows what was read before an error, so it is kept after each
    // column.
    TapeRecordTable::Record record;
    record.checkNumber = automation::toInt32(driver.property(QStringLiteral("CheckNumber")));
    record.filledColumns = 1;
    m_records->setLastRow(record);
    record.transactionType = automation::toInt32(driver.property(QStringLiteral("TransactionType")));
    record.filledColumns = 2;
    m_records->setLastRow(record);
    for (const TapeRecordTable::Column column : TapeRecordTable::columnsOf(record.transactionType)) {
        const bool real = TapeRecordTable::isReal(column);
        for (const QString &property : propertiesOf(column)) {
            const QVariant value = driver.property(property);
            if (real)
                record.real = automation::toDouble(value);
            else
                record.addWhole(automation::toInt32(value));
        }
        ++record.filledColumns;
        m_records->setLastRow(record);
    }
}

void TfrmLenta::readDumpRecord()
{
    automation::AutomationObject &driver = view().driver();
    view().processPendingEvents([this] { publishRows(); });
    // One read per statement: the order of a call's arguments is open.
    const qint32 checkNumber = automation::toInt32(driver.property(QStringLiteral("CheckNumber")));
    const QString digits = automation::toString(driver.property(QStringLiteral("Caption")));
    m_dump->appendRow(checkNumber, digits);
}

void TfrmLenta::btnClearClick()
{
    clearTables();
}

void TfrmLenta::publishRows()
{
    // Both are published without asking which one the report filled; the other was emptied at the
    // start.
    m_records->publish();
    m_dump->publish();
}

void TfrmLenta::clearTables()
{
    m_records->clear();
    m_dump->clear();
}
