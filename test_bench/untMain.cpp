/*
 * Connects the controls of the main window to one driver object: edits become property writes,
 * button presses become driver calls, and a refresh copies the driver's properties back into the
 * controls. Nearly all of this traffic goes through m_view, which has no driver until FormCreate
 * hands it one. FormCreate therefore has to run after the constructor and before the window is
 * first shown, because showing it triggers a refresh. setWindows has to follow before a button
 * that opens another window is used. The font in m_font is shared too: each secondary window
 * receives it just before it opens.
 */
#include "untMain.h"

#include "ui_untMain.h"

#include "BenchVersion.h"
#include "BenchWindows.h"
#include "Common_AboutBox.h"
#include "Common_Types.h"
#include "IndexMap.h"
#include "untObj.h"

#include "automation/AutomationObject.h"
#include "automation/TraceOrigin.h"
#include "automation/Variant.h"
#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/FieldHooks.h"
#include "ui/LocaleFormat.h"
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QShowEvent>

namespace {

// The register mode whose entry the user must confirm.
constexpr int TaxInspectorMode = 5;
// A mode the bench does not offer; it is reset to the mode selection.
constexpr int UnofferedMode = 7;

// cbReportType's items write 0, 1, 2, then 7 to 11.
const IndexMap ReportTypeItems = IndexMap::table({0, 1, 2, 7, 8, 9, 10, 11});
// The item a ReportType the list does not offer is reset to.
constexpr int DefaultReportTypeItem = 1;

} // namespace

// The view gets a callback to readProperties, so a refresh requested from m_view comes back to
// this window to fill the controls. The binding and the dialogs are held by reference and must
// outlive the window. No driver exists yet, so nothing here may call driver().
TfrmMain::TfrmMain(DriverBinding &binding, ui::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TfrmMain>())
    , m_binding(binding)
    , m_dialogs(dialogs)
    , m_view(
          this, dialogs, [this] { readProperties(); }, DriverView::RefreshGuard::SuspendedFlag)
{
    // Must come first: it creates the controls that the rest of the constructor reaches through
    // m_ui.
    m_ui->setupUi(this);
    ui::switchPagesFromTheTabs(m_ui->pcMain);
    // Single fixed border with the system menu and the minimize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Sets only the text of the field; the driver receives it later, when FormCreate calls
    // edtPasswordExit.
    m_ui->edtPassword->setText(bench::defaultPassword());

    // A lock covers the controls on the window and on both pages.
    QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The search stops at direct children, so the window's own list leaves out what sits on the
    // pages. Controls on a further page would need that page added here.
    controls += m_ui->page1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    controls += m_ui->page2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    m_view.setLockedControls(controls);
    m_view.setResultPanel(m_ui->edtResultCode, m_ui->edtBadParam);

    // Connected after setupUi, since each connection needs an existing control, and before
    // FormCreate, which calls some of the same handlers directly.
    connectHandlers();
    m_ui->btnProperties->setFocus();
}

TfrmMain::~TfrmMain()
{
    // Called while Driver is still alive. Members are destroyed in reverse order of declaration,
    // so Driver goes before m_view, which was given a plain pointer to it.
    m_view.closeDown();
}

// Ties each control to its handler, once, from the constructor; a second call would connect the
// signals twice and run each handler twice per click.
void TfrmMain::connectHandlers()
{
    // Text fields are written when the user leaves them rather than on each keystroke, so a
    // half-typed number does not reach the driver.
    m_view.onExit(m_ui->edtName, [this] { edtNameExit(); });
    m_view.onExit(m_ui->edtCaption, [this] { edtCaptionExit(); });
    m_view.onExit(m_ui->edtSumm, [this] { edtSummExit(); });
    m_view.onExit(m_ui->edtPercents, [this] { edtPercentsExit(); });
    m_view.onExit(m_ui->edtPrice, [this] { edtPriceExit(); });
    m_view.onExit(m_ui->edtQuantity, [this] { edtQuantityExit(); });
    m_view.onExit(m_ui->edtRouteCode, [this] { edtRouteCodeExit(); });
    m_view.onExit(m_ui->edtPassword, [this] { edtPasswordExit(); });
    m_view.onExit(m_ui->edtTimeout, [this] { edtTimeoutExit(); });

    // activated is emitted for a choice by the user, not for setCurrentIndex. That lets
    // readProperties fill the lists without writing the same values back to the driver.
    connect(m_ui->cbDepartment, &QComboBox::activated, this, &TfrmMain::cbDepartmentChange);
    connect(m_ui->cbTypeClose, &QComboBox::activated, this, &TfrmMain::cbTypeCloseChange);
    connect(m_ui->cbDestination, &QComboBox::activated, this, &TfrmMain::cbDestinationChange);
    connect(m_ui->cbMode, &QComboBox::activated, this, &TfrmMain::cbModeChange);
    connect(m_ui->cbReportType, &QComboBox::activated, this, &TfrmMain::cbReportTypeChange);
    connect(m_ui->cbTestMode, &QComboBox::activated, this, &TfrmMain::cbTestModeChange);
    connect(m_ui->cbEnableCheckSumm, &QComboBox::activated, this, &TfrmMain::cbEnableCheckSummChange);
    // clicked has the same property for check boxes: setting the state from code does not emit it,
    // so a refresh does not turn into a write.
    connect(m_ui->chkDeviceEnabled, &QCheckBox::clicked, this, &TfrmMain::chkDeviceEnabledClick);
    connect(m_ui->chkLockdevices, &QCheckBox::clicked, this, &TfrmMain::chkLockdevicesClick);
    connect(m_ui->chkDisableParamWindow, &QCheckBox::clicked, this, &TfrmMain::chkDisableParamWindowClick);
    connect(m_ui->chkDisablePasswordSettings, &QCheckBox::clicked, this, &TfrmMain::chkDisablePasswordSettingsClick);

    // A new push button needs a row here, or pressing it does nothing. The handlers take no
    // arguments; Qt drops the checked flag that clicked carries.
    const std::pair<QPushButton *, void (TfrmMain::*)()> buttons[] = {
        {m_ui->btnRegistration, &TfrmMain::btnRegistrationClick},
        {m_ui->btnStorno, &TfrmMain::btnStornoClick},
        {m_ui->btnAnnulate, &TfrmMain::btnAnnulateClick},
        {m_ui->btnReturn, &TfrmMain::btnReturnClick},
        {m_ui->btnCashIncome, &TfrmMain::btnCashIncomeClick},
        {m_ui->btnCashOutcome, &TfrmMain::btnCashOutcomeClick},
        {m_ui->btnPercentsDiscount, &TfrmMain::btnPercentsDiscountClick},
        {m_ui->btnPercentsCharge, &TfrmMain::btnPercentsChargeClick},
        {m_ui->btnSummDiscount, &TfrmMain::btnSummDiscountClick},
        {m_ui->btnSummCharge, &TfrmMain::btnSummChargeClick},
        {m_ui->btnPrintString, &TfrmMain::btnPrintStringClick},
        {m_ui->btnPrinterWrite, &TfrmMain::btnPrinterWriteClick},
        {m_ui->btnCloseCheck, &TfrmMain::btnCloseCheckClick},
        {m_ui->btnDelivery, &TfrmMain::btnDeliveryClick},
        {m_ui->btnDisplayDraw, &TfrmMain::btnDisplayDrawClick},
        {m_ui->btnDisplayWrite, &TfrmMain::btnDisplayWriteClick},
        {m_ui->btnCancelCheck, &TfrmMain::btnCancelCheckClick},
        {m_ui->btnResetChargeDiscount, &TfrmMain::btnResetChargeDiscountClick},
        {m_ui->btnInputRoute, &TfrmMain::btnInputRouteClick},
        {m_ui->btnBeep, &TfrmMain::btnBeepClick},
        {m_ui->btnSetMode, &TfrmMain::btnSetModeClick},
        {m_ui->btnReport, &TfrmMain::btnReportClick},
        {m_ui->btnOpenDrawer, &TfrmMain::btnOpenDrawerClick},
        {m_ui->btnSubResult, &TfrmMain::btnSubResultClick},
        {m_ui->btnLockKeyboard, &TfrmMain::btnLockKeyboardClick},
        {m_ui->btnUnlockKeyboard, &TfrmMain::btnUnlockKeyboardClick},
        {m_ui->btnPrintHeader, &TfrmMain::btnPrintHeaderClick},
        {m_ui->btnPrintFooter, &TfrmMain::btnPrintFooterClick},
        {m_ui->btnFullCut, &TfrmMain::btnFullCutClick},
        {m_ui->btnPartialCut, &TfrmMain::btnPartialCutClick},
        {m_ui->btnTestDevice, &TfrmMain::btnTestDeviceClick},
        {m_ui->btnResetSummary, &TfrmMain::btnResetSummaryClick},
        {m_ui->btnInitSettings, &TfrmMain::btnInitSettingsClick},
        {m_ui->btnResetSettings, &TfrmMain::btnResetSettingsClick},
        {m_ui->btnProperties, &TfrmMain::btnPropertiesClick},
        {m_ui->btnStatus, &TfrmMain::btnStatusClick},
        {m_ui->btnAdvanced, &TfrmMain::btnAdvancedClick},
        {m_ui->btnLenta, &TfrmMain::btnLentaClick},
        {m_ui->btnProgramming, &TfrmMain::btnProgrammingClick},
        {m_ui->btnFiscal, &TfrmMain::btnFiscalClick},
        {m_ui->btnRoute, &TfrmMain::btnRouteClick},
        {m_ui->btnOrders, &TfrmMain::btnOrdersClick},
        {m_ui->btnRecords, &TfrmMain::btnRecordsClick},
        {m_ui->btnFont, &TfrmMain::btnFontClick},
        {m_ui->btnAbout, &TfrmMain::btnAboutClick},
        {m_ui->btnClose, &TfrmMain::btnCloseClick},
    };
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, handler);
}

// Start-up runs in a fixed order: field texts and font, creation of the driver, the version test,
// the defaults, one refresh, and last the application handle and name. Quit returns with no driver
// bound, while Refused returns with one, so driver() can be used after Refused but not after Quit.
TfrmMain::StartUp TfrmMain::FormCreate()
{
    // The call trace names this window for what its creation asks of the driver.
    const automation::TraceOrigin origin(ui::traceWindowOf(this));
    // The design texts 12 and 43 become 12.1 and 43.2 in the user's notation.
    const QChar separator = ui::decimalSeparator();
    // These texts have to be in place before edtPercentsExit and edtPriceExit send them further
    // down. With a comma as the separator the fields hold 12,1 and 43,2.
    m_ui->edtPercents->setText(QStringLiteral("12") + separator + QLatin1Char('1'));
    m_ui->edtPrice->setText(QStringLiteral("43") + separator + QLatin1Char('2'));

    // The font is loaded and applied before the driver is created, as this needs nothing from the
    // driver.
    BenchFont font;
    LoadFont(font);
    setBenchFont(font);

    // The window is not shown yet: the start-up boxes stand on their own.
    Driver = CreateDriver(m_binding, m_dialogs, nullptr, bench::DriverProgId, bench::DriverFileName,
                          bench::ServerFileName);
    // A null driver means the user cancelled a registration dialog. Nothing after this point can
    // work without a driver, so start-up stops here.
    if (!Driver)
        return StartUp::Quit;
    // The view borrows the pointer and Driver keeps ownership. From here on driver() and the field
    // handlers may be used.
    m_view.setDriver(Driver.get());

    // Only a driver at least as new as the bench takes OutboundStream.
    try {
        // Written straight to the driver and not through m_view, so that the exception arrives
        // here and can decide the result of start-up.
        Driver->setProperty(QStringLiteral("OutboundStream"), QStringLiteral("000"));
    } catch (const std::exception &) {
        m_dialogs.inform(nullptr, QGuiApplication::applicationDisplayName(),
                         QStringLiteral("Этот тест предназначен для более поздней версии драйвера. Запуск "
                                        "невозможен. Обновите драйвер."),
                         QMessageBox::Information);
        // Driver stays bound on this path, because the windows created after a refusal still need
        // it.
        return StartUp::Refused;
    }

    // Push the defaults under one refresh.
    m_view.withRefreshSuspended([this] {
        // Choosing the item from code does not emit activated, so cbReportTypeChange is called by
        // hand at the end of this block to send the value.
        m_ui->cbReportType->setCurrentIndex(DefaultReportTypeItem);
        // The calls below run the same handlers that run when the user leaves a field, so defaults
        // and typed values take one path to the driver.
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
    });
    // One refresh after all the writes shows what the driver now holds, instead of one refresh per
    // property with later defaults still unsent.
    m_view.guarded([this] { refreshWindow(); });

    m_view.guarded([this] { Driver->setProperty(QStringLiteral("ApplicationHandle"), applicationHandle()); });
    // The application title is the name, not a display name: the window
    // system would append a display name to every window's caption.
    QCoreApplication::setApplicationName(bench::MainCaption);
    // Reached even if the refresh or the handle write reported an error: only a missing or refused
    // driver prevents the bench from running.
    return StartUp::Run;
}

// Valid only once FormCreate has passed the driver to the view; the windows created afterwards use
// it to share the same instance.
automation::AutomationObject &TfrmMain::driver() const
{
    return m_view.driver();
}

// Only the pointer is stored, so the caller keeps ownership. It starts as null and the show
// handlers dereference it without a test, so it must be set before the user can press a button.
void TfrmMain::setWindows(BenchWindows *windows)
{
    m_windows = windows;
}

// Gives the driver a window handle as a plain integer, or 0 on the offscreen platform.
int TfrmMain::applicationHandle()
{
    // Without a window system there is no handle to give.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return 0;
    // winId() makes Qt create the native window if there is none yet, which can happen here before
    // the first show. The result is narrowed to int for the driver's property.
    return int(winId());
}

// Used both at start-up and after a font choice. The font is stored as well as applied, because
// showWindow, the About box and SaveFont take it from m_font later.
void TfrmMain::setBenchFont(const BenchFont &font)
{
    m_font = font;
    applyFont(this, m_font);
    widenDropDowns();
}

void TfrmMain::widenDropDowns()
{
    widenDropDown(m_ui->cbMode, 220);
    widenDropDown(m_ui->cbReportType, 180);
}

// Goes through the view, which calls readProperties back. Calling readProperties directly would
// bypass withRefreshSuspended, and the defaults pushed by FormCreate could be overwritten halfway.
void TfrmMain::refreshWindow()
{
    m_view.refresh();
}

// Fills the controls from the driver, but is not a pure read: a Mode or ReportType that the window
// cannot offer is replaced in the driver as well. Timeout is not read back, so its field keeps
// what was typed.
void TfrmMain::readProperties()
{
    automation::AutomationObject &d = driver();
    m_view.showText(m_ui->edtName, QStringLiteral("Name"));
    m_view.showText(m_ui->edtCaption, QStringLiteral("Caption"));
    m_view.showWholeNumber(m_ui->edtRouteCode, QStringLiteral("RouteCode"));
    m_view.showDecimal(m_ui->edtSumm, QStringLiteral("Summ"));
    m_view.showDecimal(m_ui->edtPercents, QStringLiteral("Percents"));
    m_view.showIndex(m_ui->cbDepartment, QStringLiteral("Department"));
    m_view.showDecimal(m_ui->edtPrice, QStringLiteral("Price"));
    m_view.showDecimal(m_ui->edtQuantity, QStringLiteral("Quantity"));
    m_view.showIndex(m_ui->cbTypeClose, QStringLiteral("TypeClose"));
    m_view.showIndex(m_ui->cbDestination, QStringLiteral("Destination"));

    // Done before the list is filled: a driver in mode 7 is set to 0, and showIndex then reads
    // that 0 and selects the first item. Other modes pass through unchanged.
    if (automation::toInt32(d.property(QStringLiteral("Mode"))) == UnofferedMode)
        d.setProperty(QStringLiteral("Mode"), 0);
    m_view.showIndex(m_ui->cbMode, QStringLiteral("Mode"));

    m_view.showText(m_ui->edtPassword, QStringLiteral("Password"));
    m_view.showFlag(m_ui->chkDisableParamWindow, QStringLiteral("DisableParamWindow"));
    m_view.showFlag(m_ui->chkDisablePasswordSettings, QStringLiteral("DisablePasswordSettings"));
    m_view.showFlag(m_ui->chkLockdevices, QStringLiteral("LockDevices"));
    m_view.showFlag(m_ui->chkDeviceEnabled, QStringLiteral("DeviceEnabled"));

    // The list position is not the value. A ReportType of 8 selects item 4, while a 5 is not in
    // the table and leaves no item selected, which the next test catches.
    m_view.showMapped(m_ui->cbReportType, QStringLiteral("ReportType"), ReportTypeItems);
    if (m_ui->cbReportType->currentIndex() < 0) {
        m_ui->cbReportType->setCurrentIndex(DefaultReportTypeItem);
        // The driver is corrected along with the list, otherwise the list would show item 1 while
        // the driver still held the value that was not offered. Item 1 stands for value 1.
        d.setProperty(QStringLiteral("ReportType"), ReportTypeItems.valueOf(DefaultReportTypeItem));
    }

    // The two lists run in opposite directions: a true TestMode is item 1, but a true
    // EnableCheckSumm is item 0. The change handlers apply the same rules in reverse, so both
    // sides must be edited together.
    m_ui->cbTestMode->setCurrentIndex(automation::toBool(d.property(QStringLiteral("TestMode"))) ? 1 : 0);
    m_ui->cbEnableCheckSumm->setCurrentIndex(automation::toBool(d.property(QStringLiteral("EnableCheckSumm"))) ? 0 : 1);
}

// Tells a show made by the program from one made by the window system. Only the former centres the
// window and refreshes it.
void TfrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimized window is
    // restored. Leaving here avoids a round of driver reads each time.
    if (event->spontaneous())
        return;
    // Centred on the first show only, so a later show leaves the window where the user has moved
    // it.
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

// True only for an explicit Yes. No is the default button, so pressing Enter by habit does not
// start the operation.
bool TfrmMain::confirm(const QString &text)
{
    return m_dialogs.message(this, QGuiApplication::applicationDisplayName(), text, QMessageBox::Warning,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// Common path of the buttons that open secondary windows; exec blocks until the window is closed.
void TfrmMain::showWindow(SecondaryWindow *window)
{
    m_view.guarded([&] {
        // Applied on every opening, so a font chosen since the last one takes effect without the
        // windows being told about the change.
        window->applyBenchFont(m_font);
        window->exec();
        // The secondary windows work on the same driver and may have changed its properties, so
        // the controls are read again once the window closes.
        refreshWindow();
    });
}

// Fields.

void TfrmMain::edtNameExit()
{
    // Like the other exit handlers called in FormCreate, this runs in two cases: when the user
    // leaves the field, and once at start-up to send the default. The property name must match the
    // one in readProperties.
    m_view.exitText(m_ui->edtName, QStringLiteral("Name"));
}

void TfrmMain::edtCaptionExit()
{
    m_view.exitText(m_ui->edtCaption, QStringLiteral("Caption"));
}

// The text is read as a decimal, matching showDecimal on the way back; Percents, Price and
// Quantity work the same way.
void TfrmMain::edtSummExit()
{
    m_view.exitDecimal(m_ui->edtSumm, QStringLiteral("Summ"));
}

void TfrmMain::edtPercentsExit()
{
    m_view.exitDecimal(m_ui->edtPercents, QStringLiteral("Percents"));
}

void TfrmMain::edtPriceExit()
{
    m_view.exitDecimal(m_ui->edtPrice, QStringLiteral("Price"));
}

void TfrmMain::edtQuantityExit()
{
    m_view.exitDecimal(m_ui->edtQuantity, QStringLiteral("Quantity"));
}

void TfrmMain::edtRouteCodeExit()
{
    m_view.exitWholeNumber(m_ui->edtRouteCode, QStringLiteral("RouteCode"));
}

void TfrmMain::edtPasswordExit()
{
    m_view.exitText(m_ui->edtPassword, QStringLiteral("Password"));
}

// Has no counterpart in readProperties, so a refresh does not show the Timeout the driver holds.
void TfrmMain::edtTimeoutExit()
{
    m_view.exitWholeNumber(m_ui->edtTimeout, QStringLiteral("Timeout"));
}

// The list position itself is the value, counted from 0. Reordering the items in the form would
// therefore change what is sent; TypeClose, Destination and Mode follow the same rule.
void TfrmMain::cbDepartmentChange()
{
    m_view.write(QStringLiteral("Department"), m_ui->cbDepartment->currentIndex());
}

void TfrmMain::cbTypeCloseChange()
{
    m_view.write(QStringLiteral("TypeClose"), m_ui->cbTypeClose->currentIndex());
}

void TfrmMain::cbDestinationChange()
{
    m_view.write(QStringLiteral("Destination"), m_ui->cbDestination->currentIndex());
}

// Only sets the Mode property. The SetMode command is sent separately by btnSetModeClick.
void TfrmMain::cbModeChange()
{
    m_view.write(QStringLiteral("Mode"), m_ui->cbMode->currentIndex());
}

// Here the position differs from the value: choosing item 3 writes 7, as given by ReportTypeItems.
// Also called by FormCreate to send the default.
void TfrmMain::cbReportTypeChange()
{
    m_view.writeMapped(m_ui->cbReportType, QStringLiteral("ReportType"), ReportTypeItems);
}

void TfrmMain::cbTestModeChange()
{
    // Item 0 writes false and item 1 writes true.
    m_view.write(QStringLiteral("TestMode"), m_ui->cbTestMode->currentIndex() != 0);
}

void TfrmMain::cbEnableCheckSummChange()
{
    // Reversed compared with TestMode: item 0 writes true.
    m_view.write(QStringLiteral("EnableCheckSumm"), m_ui->cbEnableCheckSumm->currentIndex() == 0);
}

void TfrmMain::chkDeviceEnabledClick()
{
    m_view.write(QStringLiteral("DeviceEnabled"), m_ui->chkDeviceEnabled->isChecked());
}

void TfrmMain::chkLockdevicesClick()
{
    m_view.write(QStringLiteral("LockDevices"), m_ui->chkLockdevices->isChecked());
}

void TfrmMain::chkDisableParamWindowClick()
{
    m_view.write(QStringLiteral("DisableParamWindow"), m_ui->chkDisableParamWindow->isChecked());
}

void TfrmMain::chkDisablePasswordSettingsClick()
{
    m_view.write(QStringLiteral("DisablePasswordSettings"), m_ui->chkDisablePasswordSettings->isChecked());
}

// Check operations.

void TfrmMain::btnRegistrationClick()
{
    // The text is the name of the driver method, looked up at run time, so a misspelling compiles
    // and fails only when the button is pressed. No arguments are passed: the values the operation
    // needs have to be in the driver's properties beforehand.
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
    // The mode is read from the driver and not from the list, so the question concerns the value
    // the driver actually holds. Only mode 5 asks; for other modes the first condition is false
    // and confirm is not called. Answering No leaves the lambda before SetMode is sent.
    m_view.guarded([this] {
        if (automation::toInt32(driver().property(QStringLiteral("Mode"))) == TaxInspectorMode
            && !confirm(QStringLiteral("Вы подтверждаете переход в режим налогового инспектора?")))
            return;
        m_view.command(QStringLiteral("SetMode"));
    });
}

void TfrmMain::btnReportClick()
{
    // Passes a function instead of a method name so that the repaint can run between the locking
    // of the controls and the call. repaint() draws at once, whereas update() would wait for the
    // event loop, which the call blocks.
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
    // The question comes before the command, so answering No sends nothing to the driver.
    if (confirm(QStringLiteral("Вы подтверждаете инициализацию таблиц ККМ?")))
        m_view.command(QStringLiteral("InitSettings"));
}

void TfrmMain::btnResetSettingsClick()
{
    // Asks first for the same reason as btnInitSettingsClick; the answer applies to this one press
    // and is not remembered.
    if (confirm(QStringLiteral("Вы подтверждаете технологическое обнуление ККМ?")))
        m_view.command(QStringLiteral("ResetSettings"));
}

void TfrmMain::btnPropertiesClick()
{
    // The refresh follows the call because the properties may differ after it. If the call throws,
    // the refresh is skipped and the guard receives the exception.
    m_view.guarded([this] {
        driver().call(QStringLiteral("ShowProperties"));
        refreshWindow();
    });
}

// Other windows.

void TfrmMain::btnStatusClick()
{
    // Takes the address of a member of BenchWindows, so the window object is reused at each
    // opening and keeps its state in between. The handlers below do the same with their own
    // windows.
    showWindow(&m_windows->status);
}

void TfrmMain::btnAdvancedClick()
{
    showWindow(&m_windows->devices);
}

void TfrmMain::btnLentaClick()
{
    showWindow(&m_windows->lenta);
}

void TfrmMain::btnProgrammingClick()
{
    showWindow(&m_windows->programming);
}

void TfrmMain::btnFiscalClick()
{
    showWindow(&m_windows->fiscal);
}

void TfrmMain::btnRouteClick()
{
    showWindow(&m_windows->route);
}

void TfrmMain::btnOrdersClick()
{
    showWindow(&m_windows->order);
}

void TfrmMain::btnRecordsClick()
{
    showWindow(&m_windows->plu);
}

void TfrmMain::btnFontClick()
{
    // Cancelling the dialog returns no value, and then neither the window nor the saved font
    // changes.
    m_view.guarded([this] {
        const ui::FontChoice offered = fontChoice(m_font);
        const std::optional<ui::FontChoice> chosen = m_dialogs.chooseFont(this, offered);
        if (!chosen)
            return;
        // Must precede SaveFont, which stores m_font: setBenchFont is what puts the new choice
        // there. Secondary windows pick it up at their next opening.
        setBenchFont(chosenFont(m_font, offered, *chosen));
        SaveFont(m_font);
    });
}

void TfrmMain::btnAboutClick()
{
    // All the driver properties are read before the box opens, so a failing read leads to the
    // guard's error handling and not to a box with missing lines.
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
    // Closes the window without releasing the driver; that happens when the window object is
    // destroyed.
    close();
}
