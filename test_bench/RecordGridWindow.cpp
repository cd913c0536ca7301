/*
 * Edits driver records in a grid with one record to a row, shaped by the columns and options in
 * Setup. m_rows holds the cell texts; showRecordInRow fills a row from the driver's properties and
 * writeRowToDriver sends one back, and the report, the batch add and the cell handler are built on
 * these two. m_rememberedRow names the row to write when the current cell changes or the grid is
 * left, and m_changingGrid silences the cell handler while rows come and go. Construction only
 * reads the driver's description; createControls builds the form later and ends with FormCreate.
 */
#include "RecordGridWindow.h"

#include "ui_RecordGridWindow.h"

#include "ReportTable.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/LocaleFormat.h"

#include <QHeaderView>
#include <QScrollBar>

#include <optional>

namespace {

const QString Name = QStringLiteral("Name");

// The cell text as the value its property takes; none when it does not convert.
std::optional<QVariant> cellValue(RecordGridWindow::CellKind kind, const QString &text)
{
    switch (kind) {
    case RecordGridWindow::CellKind::WholeNumber:
        if (const std::optional<qint32> value = ui::parseInt32(text))
            return QVariant(*value);
        return std::nullopt;
    case RecordGridWindow::CellKind::Decimal:
        if (const std::optional<double> value = ui::parseDecimal(text))
            return QVariant(*value);
        return std::nullopt;
    case RecordGridWindow::CellKind::Text: break;
    }
    // Reached for Text alone, as the number kinds return inside the switch. A text always
    // converts, even an empty one.
    return QVariant(text);
}

// Rows that the grid's fixed height has room for; further rows are reached by scrolling.
constexpr int VisibleRows = 12;

} // namespace

RecordGridWindow::RecordGridWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                                   Setup setup, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_setup(std::move(setup))
    , m_ui(std::make_unique<Ui::RecordGridWindow>())
{
    setObjectName(m_setup.formName);
    readDescription();
}

// The order matters: setupUi must have made the widgets before they are configured or connected,
// and the design caption must be set before FormCreate, because initWindow puts the driver's
// description in front of the title it finds.
void RecordGridWindow::createControls()
{
    m_ui->setupUi(this);
    setWindowTitle(m_setup.designCaption);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_ui->gridMain->setSelectionMode(m_setup.selection);
    m_ui->gridMain->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A length of 0 leaves the edits with the limit the form gives them.
    if (m_setup.rangeMaxLength > 0) {
        m_ui->edtFirstRecord->setMaxLength(m_setup.rangeMaxLength);
        m_ui->edtLastRecord->setMaxLength(m_setup.rangeMaxLength);
    }

    view().onLeave(m_ui->gridMain, [this] { gridMainExit(); });
    view().onExit(m_ui->edtFirstRecord, [this] { edtFirstRecordExit(); });
    view().onExit(m_ui->edtLastRecord, [this] { edtLastRecordExit(); });
    connect(m_ui->chkCacheReport, &QCheckBox::clicked, this, &RecordGridWindow::chkCacheReportClick);
    connect(m_ui->chkShowProgress, &QCheckBox::clicked, this, &RecordGridWindow::chkShowProgressClick);
    connect(m_ui->btnReport, &QPushButton::clicked, this, &RecordGridWindow::btnReportClick);
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &RecordGridWindow::btnAddClick);
    connect(m_ui->btnClear, &QPushButton::clicked, this, &RecordGridWindow::btnClearClick);
    connect(m_ui->btnInsert, &QPushButton::clicked, this, &RecordGridWindow::btnInsertClick);
    connect(m_ui->btnDelete, &QPushButton::clicked, this, &RecordGridWindow::btnDeleteClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    if (m_setup.escapeCloses)
        setCancelButton(m_ui->btnClose);
    FormCreate();
}

// Defined here, where ui_RecordGridWindow.h makes the form class complete; the header only
// declares it, and unique_ptr needs the full type to delete it.
RecordGridWindow::~RecordGridWindow() = default;

void RecordGridWindow::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
    QStringList headings;
    for (const Column &column : m_setup.columns)
        headings << column.heading;
    m_rows = new ReportTable(headings, this);
    m_rows->setEditable(true);
    m_rows->appendRow();
    m_rows->publish();
    m_ui->gridMain->setModel(m_rows);
    // Connected after setModel, because setting a model gives the view a new selection model and a
    // connection to the earlier one would be lost.
    connect(m_ui->gridMain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RecordGridWindow::gridMainSelectCell);
    fitColumnsToFont();
}

// The name is cut before clearTable, since clearTable fills row 0 from the driver and a Name
// column should show the shortened text.
void RecordGridWindow::FormShow()
{
    refreshWindow();
    if (m_setup.nameLength > 0)
        cutName();
    clearTable();
    m_ui->btnClose->setFocus();
}

void RecordGridWindow::readProperties()
{
    view().showFlag(m_ui->chkCacheReport, QStringLiteral("CacheReport"));
    view().showFlag(m_ui->chkShowProgress, QStringLiteral("ShowProgress"));
    view().showWholeNumber(m_ui->edtFirstRecord, QStringLiteral("FirstRecord"));
    view().showWholeNumber(m_ui->edtLastRecord, QStringLiteral("LastRecord"));
}

void RecordGridWindow::changeEvent(QEvent *event)
{
    SecondaryWindow::changeEvent(event);
    // A font change can arrive before the form exists; the grid is then measured by FormCreate
    // instead.
    if (event->type() == QEvent::FontChange && controlsBuilt())
        fitColumnsToFont();
}

// Every change of cell, also within the row and also with nothing edited,
// writes the row left behind.
void RecordGridWindow::gridMainSelectCell(const QModelIndex &current)
{
    // Rows are being added or removed by code, so a move of the current cell is not the user
    // leaving a row.
    if (m_changingGrid)
        return;
    // An error stops the handler: the row stays remembered and is written
    // again at the next change.
    if (!view().guarded([this] { writeRememberedRow(); }))
        return;
    // Taken over after the old row has been written. An invalid index has row -1, which means that
    // no row is remembered.
    m_rememberedRow = current.row();
}

void RecordGridWindow::gridMainExit()
{
    // The row stays remembered, so coming back and changing cell writes it again.
    view().guarded([this] { writeRememberedRow(); });
}

void RecordGridWindow::edtFirstRecordExit()
{
    view().exitWholeNumber(m_ui->edtFirstRecord, QStringLiteral("FirstRecord"));
}

void RecordGridWindow::edtLastRecordExit()
{
    view().exitWholeNumber(m_ui->edtLastRecord, QStringLiteral("LastRecord"));
}

void RecordGridWindow::chkCacheReportClick()
{
    view().write(QStringLiteral("CacheReport"), m_ui->chkCacheReport->isChecked());
}

void RecordGridWindow::chkShowProgressClick()
{
    view().write(QStringLiteral("ShowProgress"), m_ui->chkShowProgress->isChecked());
}

void RecordGridWindow::btnReportClick()
{
    view().locked([this] {
        // Whatever ends the report, the rows read so far are shown.
        struct PublishRows
        {
            ReportTable *rows;
            ~PublishRows() { rows->publish(); }
        } publishAtEnd{m_rows};
        int lastRow = 0;
        bool first = true;
        view().readReport(
            m_setup.reportType, [this] { clearTable(); },
            [this, &lastRow, &first] {
                // clearTable has left row 0 in place, so the first record fills it and later ones
                // append: three records end up in rows 0, 1 and 2.
                if (!first)
                    lastRow = m_rows->appendRow();
                first = false;
                view().processPendingEvents([this] { m_rows->publish(); });
                showRecordInRow(lastRow);
            });
    });
}

void RecordGridWindow::btnAddClick()
{
    view().locked([this] {
        // The && keeps SetRecord from being called for a row that did not convert or was refused.
        // A row counts as added when SetRecord returns 0.
        view().addRecords(m_setup.recordType, m_rows->rowCount(), [this](int row) {
            return writeRowToDriver(row) && automation::toInt32(view().driver().call(QStringLiteral("SetRecord"))) == 0;
        });
    });
}

void RecordGridWindow::btnClearClick()
{
    view().guarded([this] { clearTable(); });
}

// The new row goes at the end, whatever cell is selected.
void RecordGridWindow::btnInsertClick()
{
    view().guarded([this] {
        int row = 0;
        changeGrid([this, &row] {
            row = m_rows->appendRow();
            m_rows->publish();
        });
        // The new row starts with the driver's present values, not blank. It is filled after
        // changeGrid has returned and the row number is known.
        showRecordInRow(row);
    });
}

// The last row goes, whatever cell is selected; the only row stays.
void RecordGridWindow::btnDeleteClick()
{
    const int rows = m_rows->rowCount();
    if (rows <= 1)
        return;
    // Removing the current row makes the view move its current cell; without changeGrid the
    // handler would then try to write a row that is gone.
    changeGrid([this] { m_rows->removeLastRow(); });
    // With three rows, row 2 is removed: a remembered 2 is forgotten, while 0 or 1 still names an
    // existing row.
    if (m_rememberedRow == rows - 1)
        m_rememberedRow = -1;
}

void RecordGridWindow::showRecordInRow(int row)
{
    const DriverView &v = view();
    for (int column = 0; column < m_setup.columns.size(); ++column) {
        const Column &shown = m_setup.columns.at(column);
        switch (shown.kind) {
        case CellKind::WholeNumber: m_rows->setCell(row, column, v.wholeNumberText(shown.property)); break;
        case CellKind::Decimal: m_rows->setCell(row, column, v.decimalText(shown.property)); break;
        case CellKind::Text:
            m_rows->setCell(row, column, automation::toString(v.driver().property(shown.property)));
            break;
        }
    }
}

// Column by column; a text that does not convert or a value the driver
// refuses ends the write there.
bool RecordGridWindow::writeRowToDriver(int row)
{
    automation::AutomationObject &driver = view().driver();
    for (int column = 0; column < m_setup.columns.size(); ++column) {
        const Column &written = m_setup.columns.at(column);
        const std::optional<QVariant> value = cellValue(written.kind, m_rows->cell(row, column));
        // Columns to the left have already been written and stay in the driver; nothing is rolled
        // back.
        if (!value)
            return false;
        driver.setProperty(written.property, *value);
        // Read after each property, so that a refusal is noticed before the next write can replace
        // the code.
        if (automation::toInt32(driver.property(QStringLiteral("ResultCode"))) != 0)
            return false;
        // The name is shortened in the driver, not in the cell; the cell shows the cut text once
        // showRecordInRow reads it back.
        if (m_setup.nameLength > 0 && written.property == Name)
            cutName();
    }
    return true;
}

void RecordGridWindow::writeRememberedRow()
{
    if (m_rememberedRow < 0)
        return;
    // A failure leaves the row showing what the driver holds.
    writeRowToDriver(m_rememberedRow);
    showRecordInRow(m_rememberedRow);
}

void RecordGridWindow::clearTable()
{
    changeGrid([this] {
        m_rows->clear();
        m_rows->appendRow();
        m_rows->publish();
    });
    // The old row numbers mean nothing now; a kept one could make the next cell change write a row
    // that no longer exists.
    m_rememberedRow = -1;
    showRecordInRow(0);
}

// Writes only when the name is too long: with a nameLength of 3, "abcde" becomes "abc" and "ab" is
// left alone.
void RecordGridWindow::cutName()
{
    automation::AutomationObject &driver = view().driver();
    const QString name = automation::toString(driver.property(Name));
    if (name.size() > m_setup.nameLength)
        driver.setProperty(Name, name.left(m_setup.nameLength));
}

// The flag is cleared by a destructor, so the handler works again even if change throws. Calls
// must not be nested, as the inner one would clear the flag while the outer change is still
// running.
template <typename Change>
void RecordGridWindow::changeGrid(Change &&change)
{
    m_changingGrid = true;
    struct Resume
    {
        bool &changing;
        ~Resume() { changing = false; }
    } resume{m_changingGrid};
    change();
}

// Headings and the usual cell texts fit in the window's font, with room for
// the cell editor.
void RecordGridWindow::fitColumnsToFont()
{
    QTableView *grid = m_ui->gridMain;
    QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(grid->font());
    // Room for the editor's frame and caret.
    const int editorMargins = metrics.horizontalAdvance(QStringLiteral("00"));
    int width = 0;
    for (int column = 0; column < m_setup.columns.size(); ++column) {
        const int characters = m_setup.columns.at(column).characters;
        const int cellWidth = metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + editorMargins;
        // The wider of heading and cell wins. If a digit is 7 pixels wide, the margins are 14; ten
        // characters then need 84, and a heading of 60 needs 67, so the column gets 84.
        const int columnWidth = qMax(header->sectionSizeHint(column) + editorMargins / 2, cellWidth);
        header->resizeSection(column, columnWidth);
        width += columnWidth;
    }
    const int rowHeight = metrics.height() + 10;
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int frame = 2 * grid->frameWidth();
    // The scroll bar's width is always included, so that its appearance after the twelfth row does
    // not cover part of the last column.
    grid->setFixedSize(width + frame + grid->verticalScrollBar()->sizeHint().width(),
                       header->sizeHint().height() + VisibleRows * rowHeight + frame);
}
