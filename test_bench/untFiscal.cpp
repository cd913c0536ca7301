#include "untFiscal.h"

#include "ui_untFiscal.h"

#include "Common_Types.h"
#include "IndexMap.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"

namespace {

// cbReportType's items are the fiscal reports 3 to 6.
const IndexMap ReportTypeItems = IndexMap::offset(bench::report::ShortByDates);

} // namespace

TfrmFiscal::TfrmFiscal(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::SuspendedFlag, parent)
    , m_ui(std::make_unique<Ui::TfrmFiscal>())
{
    readDescription();
    // Its creation writes the design texts of its fields to the driver.
    buildControls();
}

void TfrmFiscal::createControls()
{
    m_ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    view().onExit(m_ui->edtSerialNumber, [this] { edtSerialNumberExit(); });
    view().onExit(m_ui->edtMachineNumber, [this] { edtMachineNumberExit(); });
    view().onExit(m_ui->edtINN, [this] { edtINNExit(); });
    view().onExit(m_ui->edtSession, [this] { edtSessionExit(); });
    view().onExit(m_ui->edtEndSession, [this] { edtEndSessionExit(); });
    view().onExit(m_ui->edtPassword, [this] { edtPasswordExit(); });
    view().onExit(m_ui->edtDay, [this] { edtDayExit(); });
    view().onExit(m_ui->edtMonth, [this] { edtMonthExit(); });
    view().onExit(m_ui->edtYear, [this] { edtYearExit(); });
    view().onExit(m_ui->edtEndDay, [this] { edtEndDayExit(); });
    view().onExit(m_ui->edtEndMonth, [this] { edtEndMonthExit(); });
    view().onExit(m_ui->edtEndYear, [this] { edtEndYearExit(); });
    connect(m_ui->cbReportType, &QComboBox::activated, this, &TfrmFiscal::cbReportTypeChange);
    connect(m_ui->btnReport, &QPushButton::clicked, this, &TfrmFiscal::btnReportClick);
    connect(m_ui->btnSetSerialNumber, &QPushButton::clicked, this, &TfrmFiscal::btnSetSerialNumberClick);
    connect(m_ui->btnFiscalization, &QPushButton::clicked, this, &TfrmFiscal::btnFiscalizationClick);
    connect(m_ui->btnGetRange, &QPushButton::clicked, this, &TfrmFiscal::btnGetRangeClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmFiscal::~TfrmFiscal() = default;

void TfrmFiscal::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
    // The design values reach the driver at start-up, without a refresh
    // between the writes or after them.
    view().withRefreshSuspended([this] {
        // The exit handlers serve as plain writers here, with no focus change involved. A refresh
        // after the first one would load the driver's values over the design values still waiting,
        // and the later calls would send those back instead. Session, Password, Day, Month and
        // Year are not pushed, so the driver's own values for them stand.
        edtSerialNumberExit();
        edtMachineNumberExit();
        edtINNExit();
        edtEndSessionExit();
        edtEndDayExit();
        edtEndMonthExit();
        edtEndYearExit();
    });
    widenDropDown(m_ui->cbReportType, 130);
}

void TfrmFiscal::FormShow()
{
    refreshWindow();
    m_ui->btnClose->setFocus();
}

void TfrmFiscal::readProperties()
{
    view().showText(m_ui->edtPassword, QStringLiteral("Password"));
    view().showText(m_ui->edtSerialNumber, QStringLiteral("SerialNumber"));
    view().showText(m_ui->edtMachineNumber, QStringLiteral("MachineNumber"));
    view().showText(m_ui->edtINN, QStringLiteral("INN"));
    view().showWholeNumber(m_ui->edtSession, QStringLiteral("Session"));
    view().showWholeNumber(m_ui->edtEndSession, QStringLiteral("EndSession"));
    view().showWholeNumber(m_ui->edtDay, QStringLiteral("Day"));
    view().showWholeNumber(m_ui->edtMonth, QStringLiteral("Month"));
    view().showWholeNumber(m_ui->edtYear, QStringLiteral("Year"));
    view().showWholeNumber(m_ui->edtEndDay, QStringLiteral("EndDay"));
    view().showWholeNumber(m_ui->edtEndMonth, QStringLiteral("EndMonth"));
    view().showWholeNumber(m_ui->edtEndYear, QStringLiteral("EndYear"));

    automation::AutomationObject &driver = view().driver();
    // With the reports numbered 3 to 6, 5 selects item 5 - 3 = 2. The lower bound is strict, so 3
    // takes the else branch just as 0 or 9 does: item 0 is selected and 3 is written.
    const int reportType = automation::toInt32(driver.property(QStringLiteral("ReportType")));
    // The short report by dates stands for any other value, and is written
    // back even when the driver already holds it.
    if (reportType > bench::report::ShortByDates && reportType <= bench::report::FullBySessions) {
        m_ui->cbReportType->setCurrentIndex(ReportTypeItems.itemOf(reportType, m_ui->cbReportType->count()));
    } else {
        m_ui->cbReportType->setCurrentIndex(0);
        // Written straight to the driver because this runs inside a refresh; a write that
        // refreshed would lead back here and write again. setCurrentIndex emits no activated, so
        // cbReportTypeChange does not do it.
        driver.setProperty(QStringLiteral("ReportType"), bench::report::ShortByDates);
    }
}

void TfrmFiscal::edtSerialNumberExit()
{
    view().exitText(m_ui->edtSerialNumber, QStringLiteral("SerialNumber"));
}

void TfrmFiscal::edtMachineNumberExit()
{
    view().exitText(m_ui->edtMachineNumber, QStringLiteral("MachineNumber"));
}

void TfrmFiscal::edtINNExit()
{
    view().exitText(m_ui->edtINN, QStringLiteral("INN"));
}

void TfrmFiscal::edtSessionExit()
{
    view().exitWholeNumber(m_ui->edtSession, QStringLiteral("Session"));
}

void TfrmFiscal::edtEndSessionExit()
{
    view().exitWholeNumber(m_ui->edtEndSession, QStringLiteral("EndSession"));
}

void TfrmFiscal::edtPasswordExit()
{
    view().exitTextSilently(m_ui->edtPassword, QStringLiteral("Password"));
}

void TfrmFiscal::edtDayExit()
{
    // Day, month and year are separate writes. Changing 31/1 to 28/2 month first leaves the driver
    // with 31/2 until the day field is left.
    view().exitWholeNumber(m_ui->edtDay, QStringLiteral("Day"));
}

void TfrmFiscal::edtMonthExit()
{
    view().exitWholeNumber(m_ui->edtMonth, QStringLiteral("Month"));
}

void TfrmFiscal::edtYearExit()
{
    view().exitWholeNumber(m_ui->edtYear, QStringLiteral("Year"));
}

void TfrmFiscal::edtEndDayExit()
{
    view().exitWholeNumber(m_ui->edtEndDay, QStringLiteral("EndDay"));
}

void TfrmFiscal::edtEndMonthExit()
{
    view().exitWholeNumber(m_ui->edtEndMonth, QStringLiteral("EndMonth"));
}

void TfrmFiscal::edtEndYearExit()
{
    view().exitWholeNumber(m_ui->edtEndYear, QStringLiteral("EndYear"));
}

void TfrmFiscal::cbReportTypeChange()
{
    // Item 2 gives 2 + 3 = 5. Choosing the item already shown also emits activated, so the same
    // value is then written again.
    view().writeWithoutRefresh(QStringLiteral("ReportType"),
                               ReportTypeItems.valueOf(m_ui->cbReportType->currentIndex()));
}

void TfrmFiscal::btnReportClick()
{
    // Passes no arguments: the report type, dates and sessions are whatever the driver's
    // properties hold at this moment.
    view().command(QStringLiteral("Report"));
}

void TfrmFiscal::btnSetSerialNumberClick()
{
    view().command(QStringLiteral("SetSerialNumber"));
}

void TfrmFiscal::btnFiscalizationClick()
{
    view().command(QStringLiteral("Fiscalization"));
}

void TfrmFiscal::btnGetRangeClick()
{
    // Any range the driver leaves in its properties reaches the fields through readProperties.
    view().command(QStringLiteral("GetRange"));
}
