#include "untMain.h"

#include "ui_untMain.h"

#include "BenchVersion.h"
#include "Common_AboutBox.h"
#include "Common_Types.h"
#include "untDevices.h"
#include "untFiscal.h"
#include "untLenta.h"
#include "untObj.h"
#include "untOrder.h"
#include "untPLU.h"
#include "untProg.h"
#include "untRoute.h"
#include "untStat.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QShowEvent>

namespace {

// The register mode whose entry the user must confirm.
constexpr int TaxInspectorMode = 5;
// A mode the bench does not offer; it is reset to the mode selection.
constexpr int UnofferedMode = 7;

// cbReportType's items write 0, 1, 2, then 7 to 11.
int reportTypeOfItem(int item)
{
    return item < 3 ? item : item + 4;
}

// The item showing a ReportType, or -1 for a value the list does not offer.
int itemOfReportType(int reportType)
{
    if (reportType >= 0 && reportType <= 2)
        return reportType;
    if (reportType >= 7 && reportType <= 11)
        return reportType - 4;
    return -1;
}

// The popup of a list is at least this wide, and never narrower than its
// longest item.
void widenDropDown(QComboBox *box, int pixels)
{
    QAbstractItemView *view = box->view();
    const int content = view->sizeHintForColumn(0) + 2 * view->frameWidth() + 4;
    view->setMinimumWidth(qMax(pixels, content));
}

} // namespace

TfrmMain::TfrmMain(DriverBinding &binding, ui::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmMain>())
    , m_binding(binding)
    , m_dialogs(dialogs)
    , m_view(this, dialogs, [this] { refreshWindow(); })
{
    ui->setupUi(this);
    // Single fixed border with the system menu and the minimize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui->edtPassword->setText(bench::defaultPassword());

    // A lock covers the controls on the window and on both pages.
    QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    controls += ui->page1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    controls += ui->page2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    m_view.setLockedControls(controls);
    m_view.setResultPanel(ui->edtResultCode, ui->edtBadParam);

    connectHandlers();
    ui->btnProperties->setFocus();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::connectHandlers()
{
    m_view.onExit(ui->edtName, [this] { edtNameExit(); });
    m_view.onExit(ui->edtCaption, [this] { edtCaptionExit(); });
    m_view.onExit(ui->edtSumm, [this] { edtSummExit(); });
    m_view.onExit(ui->edtPercents, [this] { edtPercentsExit(); });
    m_view.onExit(ui->edtPrice, [this] { edtPriceExit(); });
    m_view.onExit(ui->edtQuantity, [this] { edtQuantityExit(); });
    m_view.onExit(ui->edtRouteCode, [this] { edtRouteCodeExit(); });
    m_view.onExit(ui->edtPassword, [this] { edtPasswordExit(); });
    m_view.onExit(ui->edtTimeout, [this] { edtTimeoutExit(); });

    connect(ui->cbDepartment, &QComboBox::activated, this, &TfrmMain::cbDepartmentChange);
    connect(ui->cbTypeClose, &QComboBox::activated, this, &TfrmMain::cbTypeCloseChange);
    connect(ui->cbDestination, &QComboBox::activated, this, &TfrmMain::cbDestinationChange);
    connect(ui->cbMode, &QComboBox::activated, this, &TfrmMain::cbModeChange);
    connect(ui->cbReportType, &QComboBox::activated, this, &TfrmMain::cbReportTypeChange);
    connect(ui->cbTestMode, &QComboBox::activated, this, &TfrmMain::cbTestModeChange);
    connect(ui->cbEnableCheckSumm, &QComboBox::activated, this, &TfrmMain::cbEnableCheckSummChange);
    connect(ui->chkDeviceEnabled, &QCheckBox::clicked, this, &TfrmMain::chkDeviceEnabledClick);
    connect(ui->chkLockdevices, &QCheckBox::clicked, this, &TfrmMain::chkLockdevicesClick);
    connect(ui->chkDisableParamWindow, &QCheckBox::clicked, this, &TfrmMain::chkDisableParamWindowClick);
    connect(ui->chkDisablePasswordSettings, &QCheckBox::clicked, this, &TfrmMain::chkDisablePasswordSettingsClick);

    const std::pair<QPushButton *, void (TfrmMain::*)()> buttons[] = {
        {ui->btnRegistration, &TfrmMain::btnRegistrationClick},
        {ui->btnStorno, &TfrmMain::btnStornoClick},
        {ui->btnAnnulate, &TfrmMain::btnAnnulateClick},
        {ui->btnReturn, &TfrmMain::btnReturnClick},
        {ui->btnCashIncome, &TfrmMain::btnCashIncomeClick},
        {ui->btnCashOutcome, &TfrmMain::btnCashOutcomeClick},
        {ui->btnPercentsDiscount, &TfrmMain::btnPercentsDiscountClick},
        {ui->btnPercentsCharge, &TfrmMain::btnPercentsChargeClick},
        {ui->btnSummDiscount, &TfrmMain::btnSummDiscountClick},
        {ui->btnSummCharge, &TfrmMain::btnSummChargeClick},
        {ui->btnPrintString, &TfrmMain::btnPrintStringClick},
        {ui->btnPrinterWrite, &TfrmMain::btnPrinterWriteClick},
        {ui->btnCloseCheck, &TfrmMain::btnCloseCheckClick},
        {ui->btnDelivery, &TfrmMain::btnDeliveryClick},
        {ui->btnDisplayDraw, &TfrmMain::btnDisplayDrawClick},
        {ui->btnDisplayWrite, &TfrmMain::btnDisplayWriteClick},
        {ui->btnCancelCheck, &TfrmMain::btnCancelCheckClick},
        {ui->btnResetChargeDiscount, &TfrmMain::btnResetChargeDiscountClick},
        {ui->btnInputRoute, &TfrmMain::btnInputRouteClick},
        {ui->btnBeep, &TfrmMain::btnBeepClick},
        {ui->btnSetMode, &TfrmMain::btnSetModeClick},
        {ui->btnReport, &TfrmMain::btnReportClick},
        {ui->btnOpenDrawer, &TfrmMain::btnOpenDrawerClick},
        {ui->btnSubResult, &TfrmMain::btnSubResultClick},
        {ui->btnLockKeyboard, &TfrmMain::btnLockKeyboardClick},
        {ui->btnUnlockKeyboard, &TfrmMain::btnUnlockKeyboardClick},
        {ui->btnPrintHeader, &TfrmMain::btnPrintHeaderClick},
        {ui->btnPrintFooter, &TfrmMain::btnPrintFooterClick},
        {ui->btnFullCut, &TfrmMain::btnFullCutClick},
        {ui->btnPartialCut, &TfrmMain::btnPartialCutClick},
        {ui->btnTestDevice, &TfrmMain::btnTestDeviceClick},
        {ui->btnResetSummary, &TfrmMain::btnResetSummaryClick},
        {ui->btnInitSettings, &TfrmMain::btnInitSettingsClick},
        {ui->btnResetSettings, &TfrmMain::btnResetSettingsClick},
        {ui->btnProperties, &TfrmMain::btnPropertiesClick},
        {ui->btnStatus, &TfrmMain::btnStatusClick},
        {ui->btnAdvanced, &TfrmMain::btnAdvancedClick},
        {ui->btnLenta, &TfrmMain::btnLentaClick},
        {ui->btnProgramming, &TfrmMain::btnProgrammingClick},
        {ui->btnFiscal, &TfrmMain::btnFiscalClick},
        {ui->btnRoute, &TfrmMain::btnRouteClick},
        {ui->btnOrders, &TfrmMain::btnOrdersClick},
        {ui->btnRecords, &TfrmMain::btnRecordsClick},
        {ui->btnFont, &TfrmMain::btnFontClick},
        {ui->btnAbout, &TfrmMain::btnAboutClick},
        {ui->btnClose, &TfrmMain::btnCloseClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
}

TfrmMain::StartUp TfrmMain::FormCreate()
{
    // The design texts 12 and 43 become 12.1 and 43.2 in the user's notation.
    const QChar separator = ui::decimalSeparator();
    ui->edtPercents->setText(QStringLiteral("12") + separator + QLatin1Char('1'));
    ui->edtPrice->setText(QStringLiteral("43") + separator + QLatin1Char('2'));
    m_refreshSuspended.clear();

    BenchFont font;
    LoadFont(font);
    setBenchFont(font);

    // The window is not shown yet: the start-up boxes stand on their own.
    Driver = CreateDriver(m_binding, m_dialogs, nullptr, bench::DriverProgId, bench::DriverFileName,
                          bench::ServerFileName);
    if (!Driver)
        return StartUp::Quit;
    m_view.setDriver(Driver.get());

    // Only a driver at least as new as the bench takes OutboundStream.
    try {
        Driver->setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000"));
    } catch (const std::exception &) {
        m_dialogs.inform(nullptr, QGuiApplication::applicationDisplayName(),
                         QStringLiteral("Этот тест предназначен для более поздней версии драйвера. Запуск "
                                        "невозможен. Обновите драйвер."),
                         QMessageBox::Information);
        return StartUp::Refused;
    }

    // Push the defaults under one refresh.
    m_refreshSuspended.set();
    ui->cbReportType->setCurrentIndex(1);
    edtTimeoutExit();
    edtRouteCodeExit();
    edtNameExit();
    edtCaptionExit();
    edtSummExit();
    edtPercentsExit();
    edtPriceExit();
    edtQuantityExit();
    edtPasswordExit();
    cbReportTypeChange();
    m_refreshSuspended.clear();
    m_view.guarded([this] { refreshWindow(); });

    m_view.guarded([this] { Driver->setProperty(QStringLiteral("ApplicationHandle"), applicationHandle()); });
    // The application title is the name, not a display name: the window
    // system would append a display name to every window's caption.
    QCoreApplication::setApplicationName(bench::MainCaption);
    return StartUp::Run;
}

automation::AutomationObject &TfrmMain::driver() const
{
    return m_view.driver();
}

void TfrmMain::setWindows(const Windows &windows)
{
    m_windows = windows;
}

int TfrmMain::applicationHandle()
{
    // Without a window system there is no handle to give.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return 0;
    return int(winId());
}

void TfrmMain::setBenchFont(const BenchFont &font)
{
    m_font = font;
    applyFont(this, m_font);
    widenDropDowns();
}

void TfrmMain::widenDropDowns()
{
    widenDropDown(ui->cbMode, 220);
    widenDropDown(ui->cbReportType, 180);
}

void TfrmMain::refreshWindow()
{
    m_refreshSuspended.runRefresh([this] {
        automation::AutomationObject &d = driver();
        m_view.showResult();
        m_view.showText(ui->edtName, QStringLiteral("Name"));
        m_view.showText(ui->edtCaption, QStringLiteral("Caption"));
        m_view.showWholeNumber(ui->edtRouteCode, QStringLiteral("RouteCode"));
        m_view.showDecimal(ui->edtSumm, QStringLiteral("Summ"));
        m_view.showDecimal(ui->edtPercents, QStringLiteral("Percents"));
        m_view.showIndex(ui->cbDepartment, QStringLiteral("Department"));
        m_view.showDecimal(ui->edtPrice, QStringLiteral("Price"));
        m_view.showDecimal(ui->edtQuantity, QStringLiteral("Quantity"));
        m_view.showIndex(ui->cbTypeClose, QStringLiteral("TypeClose"));
        m_view.showIndex(ui->cbDestination, QStringLiteral("Destination"));

        if (automation::toInt32(d.property(QStringLiteral("Mode"))) == UnofferedMode)
            d.setProperty(QStringLiteral("Mode"), 0);
        m_view.showIndex(ui->cbMode, QStringLiteral("Mode"));

        m_view.showText(ui->edtPassword, QStringLiteral("Password"));
        m_view.showFlag(ui->chkDisableParamWindow, QStringLiteral("DisableParamWindow"));
        m_view.showFlag(ui->chkDisablePasswordSettings, QStringLiteral("DisablePasswordSettings"));
        m_view.showFlag(ui->chkLockdevices, QStringLiteral("LockDevices"));
        m_view.showFlag(ui->chkDeviceEnabled, QStringLiteral("DeviceEnabled"));

        const int item = itemOfReportType(automation::toInt32(d.property(QStringLiteral("ReportType"))));
        if (item >= 0) {
            ui->cbReportType->setCurrentIndex(item);
        } else {
            ui->cbReportType->setCurrentIndex(1);
            d.setProperty(QStringLiteral("ReportType"), reportTypeOfItem(1));
        }

        ui->cbTestMode->setCurrentIndex(automation::toBool(d.property(QStringLiteral("TestMode"))) ? 1 : 0);
        ui->cbEnableCheckSumm->setCurrentIndex(automation::toBool(d.property(QStringLiteral("EnableCheckSumm"))) ? 0
                                                                                                                 : 1);
    });
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (!m_centred) {
        m_centred = true;
        ui::centreOnScreen(this);
    }
    FormShow();
}

void TfrmMain::FormShow()
{
    m_view.guarded([this] { refreshWindow(); });
}

bool TfrmMain::confirm(const QString &text)
{
    return m_dialogs.message(this, QGuiApplication::applicationDisplayName(), text, QMessageBox::Warning,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void TfrmMain::showWindow(SecondaryWindow *window)
{
    m_view.guarded([&] {
        applyFont(window, m_font);
        window->exec();
        refreshWindow();
    });
}

// Fields.

void TfrmMain::edtNameExit()
{
    m_view.exitText(ui->edtName, QStringLiteral("Name"));
}

void TfrmMain::edtCaptionExit()
{
    m_view.exitText(ui->edtCaption, QStringLiteral("Caption"));
}

void TfrmMain::edtSummExit()
{
    m_view.exitDecimal(ui->edtSumm, QStringLiteral("Summ"));
}

void TfrmMain::edtPercentsExit()
{
    m_view.exitDecimal(ui->edtPercents, QStringLiteral("Percents"));
}

void TfrmMain::edtPriceExit()
{
    m_view.exitDecimal(ui->edtPrice, QStringLiteral("Price"));
}

void TfrmMain::edtQuantityExit()
{
    m_view.exitDecimal(ui->edtQuantity, QStringLiteral("Quantity"));
}

void TfrmMain::edtRouteCodeExit()
{
    m_view.exitWholeNumber(ui->edtRouteCode, QStringLiteral("RouteCode"));
}

void TfrmMain::edtPasswordExit()
{
    m_view.exitText(ui->edtPassword, QStringLiteral("Password"));
}

void TfrmMain::edtTimeoutExit()
{
    m_view.exitWholeNumber(ui->edtTimeout, QStringLiteral("Timeout"));
}

void TfrmMain::cbDepartmentChange()
{
    m_view.write(QStringLiteral("Department"), ui->cbDepartment->currentIndex());
}

void TfrmMain::cbTypeCloseChange()
{
    m_view.write(QStringLiteral("TypeClose"), ui->cbTypeClose->currentIndex());
}

void TfrmMain::cbDestinationChange()
{
    m_view.write(QStringLiteral("Destination"), ui->cbDestination->currentIndex());
}

void TfrmMain::cbModeChange()
{
    m_view.write(QStringLiteral("Mode"), ui->cbMode->currentIndex());
}

void TfrmMain::cbReportTypeChange()
{
    m_view.write(QStringLiteral("ReportType"), reportTypeOfItem(ui->cbReportType->currentIndex()));
}

void TfrmMain::cbTestModeChange()
{
    m_view.write(QStringLiteral("TestMode"), ui->cbTestMode->currentIndex() != 0);
}

void TfrmMain::cbEnableCheckSummChange()
{
    m_view.write(QStringLiteral("EnableCheckSumm"), ui->cbEnableCheckSumm->currentIndex() == 0);
}

void TfrmMain::chkDeviceEnabledClick()
{
    m_view.write(QStringLiteral("DeviceEnabled"), ui->chkDeviceEnabled->isChecked());
}

void TfrmMain::chkLockdevicesClick()
{
    m_view.write(QStringLiteral("LockDevices"), ui->chkLockdevices->isChecked());
}

void TfrmMain::chkDisableParamWindowClick()
{
    m_view.write(QStringLiteral("DisableParamWindow"), ui->chkDisableParamWindow->isChecked());
}

void TfrmMain::chkDisablePasswordSettingsClick()
{
    m_view.write(QStringLiteral("DisablePasswordSettings"), ui->chkDisablePasswordSettings->isChecked());
}

// Check operations.

void TfrmMain::btnRegistrationClick()
{
    m_view.command(QStringLiteral("Registration"));
}

void TfrmMain::btnStornoClick()
{
    m_view.command(QStringLiteral("Storno"));
}

void TfrmMain::btnAnnulateClick()
{
    m_view.command(QStringLiteral("Annulate"));
}

void TfrmMain::btnReturnClick()
{
    m_view.command(QStringLiteral("Return"));
}

void TfrmMain::btnCashIncomeClick()
{
    m_view.command(QStringLiteral("CashIncome"));
}

void TfrmMain::btnCashOutcomeClick()
{
    m_view.command(QStringLiteral("CashOutcome"));
}

void TfrmMain::btnPercentsDiscountClick()
{
    m_view.command(QStringLiteral("PercentsDiscount"));
}

void TfrmMain::btnPercentsChargeClick()
{
    m_view.command(QStringLiteral("PercentsCharge"));
}

void TfrmMain::btnSummDiscountClick()
{
    m_view.command(QStringLiteral("SummDiscount"));
}

void TfrmMain::btnSummChargeClick()
{
    m_view.command(QStringLiteral("SummCharge"));
}

void TfrmMain::btnPrintStringClick()
{
    m_view.command(QStringLiteral("PrintString"));
}

void TfrmMain::btnPrinterWriteClick()
{
    m_view.command(QStringLiteral("PrinterWrite"));
}

void TfrmMain::btnCloseCheckClick()
{
    m_view.command(QStringLiteral("CloseCheck"));
}

void TfrmMain::btnDeliveryClick()
{
    m_view.command(QStringLiteral("Delivery"));
}

void TfrmMain::btnDisplayDrawClick()
{
    m_view.command(QStringLiteral("DisplayDraw"));
}

void TfrmMain::btnDisplayWriteClick()
{
    m_view.command(QStringLiteral("DisplayWrite"));
}

void TfrmMain::btnCancelCheckClick()
{
    m_view.command(QStringLiteral("CancelCheck"));
}

void TfrmMain::btnResetChargeDiscountClick()
{
    m_view.command(QStringLiteral("ResetChargeDiscount"));
}

void TfrmMain::btnInputRouteClick()
{
    m_view.command(QStringLiteral("InputRoute"));
}

void TfrmMain::btnBeepClick()
{
    m_view.command(QStringLiteral("Beep"));
}

// Modes, reports and service commands.

void TfrmMain::btnSetModeClick()
{
    m_view.guarded([this] {
        if (automation::toInt32(driver().property(QStringLiteral("Mode"))) == TaxInspectorMode
            && !confirm(QStringLiteral("Вы подтверждаете переход в режим налогового инспектора?")))
            return;
        m_view.command(QStringLiteral("SetMode"));
    });
}

void TfrmMain::btnReportClick()
{
    m_view.command([this] {
        // A long report runs with the disabled controls already on screen.
        repaint();
        driver().call(QStringLiteral("Report"));
    });
}

void TfrmMain::btnOpenDrawerClick()
{
    m_view.command(QStringLiteral("OpenDrawer"));
}

void TfrmMain::btnSubResultClick()
{
    m_view.command(QStringLiteral("SubResult"));
}

void TfrmMain::btnLockKeyboardClick()
{
    m_view.command(QStringLiteral("LockKeyboard"));
}

void TfrmMain::btnUnlockKeyboardClick()
{
    m_view.command(QStringLiteral("UnlockKeyboard"));
}

void TfrmMain::btnPrintHeaderClick()
{
    m_view.command(QStringLiteral("PrintHeader"));
}

void TfrmMain::btnPrintFooterClick()
{
    m_view.command(QStringLiteral("PrintFooter"));
}

void TfrmMain::btnFullCutClick()
{
    m_view.command(QStringLiteral("FullCut"));
}

void TfrmMain::btnPartialCutClick()
{
    m_view.command(QStringLiteral("PartialCut"));
}

void TfrmMain::btnTestDeviceClick()
{
    m_view.command(QStringLiteral("TestDevice"));
}

void TfrmMain::btnResetSummaryClick()
{
    m_view.command(QStringLiteral("ResetSummary"));
}

void TfrmMain::btnInitSettingsClick()
{
    if (confirm(QStringLiteral("Вы подтверждаете инициализацию таблиц ККМ?")))
        m_view.command(QStringLiteral("InitSettings"));
}

void TfrmMain::btnResetSettingsClick()
{
    if (confirm(QStringLiteral("Вы подтверждаете технологическое обнуление ККМ?")))
        m_view.command(QStringLiteral("ResetSettings"));
}

void TfrmMain::btnPropertiesClick()
{
    m_view.guarded([this] {
        driver().call(QStringLiteral("ShowProperties"));
        refreshWindow();
    });
}

// Other windows.

void TfrmMain::btnStatusClick()
{
    showWindow(m_windows.status);
}

void TfrmMain::btnAdvancedClick()
{
    showWindow(m_windows.devices);
}

void TfrmMain::btnLentaClick()
{
    showWindow(m_windows.lenta);
}

void TfrmMain::btnProgrammingClick()
{
    showWindow(m_windows.programming);
}

void TfrmMain::btnFiscalClick()
{
    showWindow(m_windows.fiscal);
}

void TfrmMain::btnRouteClick()
{
    showWindow(m_windows.route);
}

void TfrmMain::btnOrdersClick()
{
    showWindow(m_windows.order);
}

void TfrmMain::btnRecordsClick()
{
    showWindow(m_windows.plu);
}

void TfrmMain::btnFontClick()
{
    m_view.guarded([this] {
        const std::optional<QFont> chosen = m_dialogs.chooseFont(this, m_font.font);
        if (!chosen)
            return;
        BenchFont font = m_font;
        font.font = *chosen;
        setBenchFont(font);
        SaveFont(m_font);
    });
}

void TfrmMain::btnAboutClick()
{
    m_view.guarded([this] {
        automation::AutomationObject &d = driver();
        QStringList lines;
        lines << QStringLiteral("Версия теста: ") + fileVersion(QStringLiteral(ZELTA_T_VERSION));
        lines << QStringLiteral("Версия драйвера: ") + automation::toString(d.property(QStringLiteral("Version")));
        lines << QStringLiteral("Версия сервера оборудования: ")
                     + automation::toString(d.property(QStringLiteral("ServerVersion")));
        const QString description = automation::toString(d.property(QStringLiteral("DeviceDescription")));
        ShowAboutBox(this, description, m_font, lines, m_dialogs);
    });
}

void TfrmMain::btnCloseClick()
{
    close();
}
