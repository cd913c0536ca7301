#include "untLenta.h"

#include "ui_untLenta.h"

#include "Common_Types.h"
#include "IndexMap.h"
#include "ReportTable.h"
#include "TapeDumpTable.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/FieldHooks.h"
#include "ui/LocaleFormat.h"

#include <QHeaderView>

#include <functional>

namespace {

// cbReportType's items are the report types 12 to 15.
const IndexMap ReportTypeItems = IndexMap::offset(bench::report::WholeTape);

// The columns of a decoded record.
enum Column {
    CheckColumn,
    TypeColumn,
    SummColumn,
    DepartmentColumn,
    QuantityColumn,
    PercentsColumn,
    CodeColumn,
    DateColumn,
    TimeColumn,
    CashierColumn
};

const QStringList RecordHeadings{QStringLiteral("Чек"),   QStringLiteral("Тип"),    QStringLiteral("Сумма"),
                                 QStringLiteral("Отдел"), QStringLiteral("Кол-во"), QStringLiteral("%"),
                                 QStringLiteral("Код"),   QStringLiteral("Дата"),   QStringLiteral("Время"),
                                 QStringLiteral("Кассир")};
const QStringList DumpHeadings{QStringLiteral("Чек"), QStringLiteral("Данные записей контрольной ленты")};

// Which columns each kind of record fills, left to right; other kinds fill
// none.
struct RecordColumns
{
    QList<int> transactionTypes;
    QList<Column> columns;
};
const RecordColumns ColumnsOfType[] = {
    {{1, 2, 21, 22}, {SummColumn, DepartmentColumn}},
    {{3, 4, 5, 6, 23, 24, 35, 36}, {SummColumn}},
    {{7, 8, 37, 38}, {PercentsColumn}},
    {{11, 12, 13, 14}, {QuantityColumn, CodeColumn}},
    {{50, 51}, {SummColumn, DateColumn, TimeColumn, CashierColumn}},
    {{55}, {DateColumn, TimeColumn, CashierColumn}},
};

QList<Column> columnsOf(int transactionType)
{
    for (const RecordColumns &kind : ColumnsOfType)
        if (kind.transactionTypes.contains(transactionType))
            return kind.columns;
    return {};
}

// A column's text, read from the driver when the column is filled.
QString columnText(const DriverView &view, Column column)
{
    switch (column) {
    case SummColumn: return view.decimalText(QStringLiteral("Summ"));
    case DepartmentColumn: return view.wholeNumberText(QStringLiteral("Department"));
    case QuantityColumn: return view.decimalText(QStringLiteral("Quantity"));
    case PercentsColumn: return view.decimalText(QStringLiteral("Percents"));
    case CodeColumn: return view.wholeNumberText(QStringLiteral("PLUNumber"));
    case DateColumn: {
        // One read per statement: the order of the operands of + is open.
        const QString day = view.wholeNumberText(QStringLiteral("Day"));
        const QString month = view.wholeNumberText(QStringLiteral("Month"));
        const QString year = view.wholeNumberText(QStringLiteral("Year"));
        return day + QLatin1Char('/') + month + QLatin1Char('/') + year;
    }
    case TimeColumn: {
        const QString hour = view.wholeNumberText(QStringLiteral("Hour"));
        const QString minute = view.wholeNumberText(QStringLiteral("Minute"));
        return hour + QLatin1Char(':') + minute;
    }
    case CashierColumn: return view.wholeNumberText(QStringLiteral("Operator"));
    case CheckColumn:
    case TypeColumn: break;
    }
    return {};
}

void showAsList(QTableView *view, RowBatchModel *table)
{
    view->setModel(table);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
}

} // namespace

TfrmLenta::TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmLenta>())
    , m_records(new ReportTable(RecordHeadings, this))
    , m_dump(new TapeDumpTable(DumpHeadings, this))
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
    view().locked([this] {
        clearTables();
        // Whatever ends the report, the rows read so far are shown.
        struct PublishRows
        {
            TfrmLenta *window;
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
    const int row = m_records->appendRow();
    view().processPendingEvents([this] { publishRows(); });
    m_records->setCell(row, CheckColumn, checkNumberText());
    const int transactionType = automation::toInt32(driver.property(QStringLiteral("TransactionType")));
    m_records->setCell(row, TypeColumn, ui::formatInteger(transactionType));
    for (const Column column : columnsOf(transactionType))
        m_records->setCell(row, column, columnText(view(), column));
}

void TfrmLenta::readDumpRecord()
{
    automation::AutomationObject &driver = view().driver();
    view().processPendingEvents([this] { publishRows(); });
    // One read per statement: the order of a call's arguments is open.
    const qint32 checkNumber = automation::toInt32(driver.property(QStringLiteral("CheckNumber")));
    const QString recordData = automation::toString(driver.property(QStringLiteral("Caption")));
    m_dump->appendRow(checkNumber, recordData);
}

QString TfrmLenta::checkNumberText()
{
    const qint32 checkNumber = automation::toInt32(view().driver().property(QStringLiteral("CheckNumber")));
    if (checkNumber != m_lastCheckNumber || m_lastCheckNumberText.isNull()) {
        m_lastCheckNumber = checkNumber;
        m_lastCheckNumberText = ui::formatInteger(checkNumber);
    }
    return m_lastCheckNumberText;
}

void TfrmLenta::btnClearClick()
{
    clearTables();
}

void TfrmLenta::publishRows()
{
    m_records->publish();
    m_dump->publish();
}

void TfrmLenta::clearTables()
{
    m_records->clear();
    m_dump->clear();
    m_lastCheckNumberText.clear();
}
