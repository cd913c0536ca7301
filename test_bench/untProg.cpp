#include "untProg.h"

#include "ui_untProg.h"

#include "Clock.h"
#include "Common_Types.h"

#include "automation/AutomationObject.h"
#include "ui/FieldHooks.h"
#include "ui/LocaleFormat.h"

TfrmProgramming::TfrmProgramming(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                                 QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::SuspendedFlag, parent)
    , m_ui(std::make_unique<Ui::TfrmProgramming>())
{
    readDescription();
    // Laid out before the bench's font comes, the window is as wide as all
    // its tabs; built later, in that font, it would be narrower and scroll
    // its tabs.
    buildControls();
}

void TfrmProgramming::createControls()
{
    m_ui->setupUi(this);
    ui::switchPagesFromTheTabs(m_ui->pages);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connectHandlers();
    FormCreate();
}

// Defaulted here and not in the header: destroying the unique_ptr needs the complete
// Ui::TfrmProgramming, which the header only forward declares.
TfrmProgramming::~TfrmProgramming() = default;

void TfrmProgramming::connectHandlers()
{
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    setCancelButton(m_ui->btnClose);

    connect(m_ui->cbCaptionPurpose, &QComboBox::activated, this, &TfrmProgramming::cbCaptionPurposeChange);
    connect(m_ui->cbValuePurpose, &QComboBox::activated, this, &TfrmProgramming::cbValuePurposeChange);
    connect(m_ui->cbTypeClose, &QComboBox::activated, this, &TfrmProgramming::cbTypeCloseChange);
    connect(m_ui->cbFieldType, &QComboBox::activated, this, &TfrmProgramming::cbFieldTypeChange);
    connect(m_ui->cbRouteType, &QComboBox::activated, this, &TfrmProgramming::cbRouteTypeChange);
    connect(m_ui->cbPointPosition, &QComboBox::activated, this, &TfrmProgramming::cbPointPositionChange);

    view().onExit(m_ui->edtCaption, [this] { edtCaptionExit(); });
    view().onExit(m_ui->edtValue, [this] { edtValueExit(); });
    view().onExit(m_ui->edtDay, [this] { edtDayExit(); });
    view().onExit(m_ui->edtMonth, [this] { edtMonthExit(); });
    view().onExit(m_ui->edtYear, [this] { edtYearExit(); });
    view().onExit(m_ui->edtHour, [this] { edtHourExit(); });
    view().onExit(m_ui->edtMinute, [this] { edtMinuteExit(); });
    view().onExit(m_ui->edtSecond, [this] { edtSecondExit(); });
    view().onExit(m_ui->edtPLUNumber, [this] { edtPLUNumberExit(); });
    view().onExit(m_ui->edtPrice, [this] { edtPriceExit(); });
    view().onExit(m_ui->edtDepartment, [this] { edtDepartmentExit(); });
    view().onExit(m_ui->edtBarcode, [this] { edtBarcodeExit(); });
    view().onExit(m_ui->edtTax, [this] { edtTaxExit(); });
    view().onExit(m_ui->edtName, [this] { edtNameExit(); });
    view().onExit(m_ui->edtQuantity, [this] { edtQuantityExit(); });
    view().onExit(m_ui->edtOrderNumber, [this] { edtOrderNumberExit(); });
    view().onExit(m_ui->edtOrderCode, [this] { edtOrderCodeExit(); });
    view().onExit(m_ui->edtCheckNumber, [this] { edtCheckNumberExit(); });
    view().onExit(m_ui->edtPrice3, [this] { edtPrice3Exit(); });
    view().onExit(m_ui->edtTable, [this] { edtTableExit(); });
    view().onExit(m_ui->edtRow, [this] { edtRowExit(); });
    view().onExit(m_ui->edtField, [this] { edtFieldExit(); });
    view().onExit(m_ui->edtCaption2, [this] { edtCaption2Exit(); });
    view().onExit(m_ui->edtRouteNumber, [this] { edtRouteNumberExit(); });
    view().onExit(m_ui->edtFirstZone, [this] { edtFirstZoneExit(); });
    view().onExit(m_ui->edtLastZone, [this] { edtLastZoneExit(); });
    view().onExit(m_ui->edtPrice2, [this] { edtPrice2Exit(); });
    view().onExit(m_ui->edtPassword, [this] { edtPasswordExit(); });

    connect(m_ui->btnGetCaption, &QPushButton::clicked, this, &TfrmProgramming::btnGetCaptionClick);
    connect(m_ui->btnSetCaption, &QPushButton::clicked, this, &TfrmProgramming::btnSetCaptionClick);
    connect(m_ui->btnGetValue, &QPushButton::clicked, this, &TfrmProgramming::btnGetValueClick);
    connect(m_ui->btnSetValue, &QPushButton::clicked, this, &TfrmProgramming::btnSetValueClick);
    connect(m_ui->btnGetDateTime, &QPushButton::clicked, this, &TfrmProgramming::btnGetDateTimeClick);
    connect(m_ui->btnSetDate, &QPushButton::clicked, this, &TfrmProgramming::btnSetDateClick);
    connect(m_ui->btnSetTime, &QPushButton::clicked, this, &TfrmProgramming::btnSetTimeClick);
    connect(m_ui->btnCurrentDateTime, &QPushButton::clicked, this, &TfrmProgramming::btnCurrentDateTimeClick);
    connect(m_ui->btnGetRecord, &QPushButton::clicked, this, &TfrmProgramming::btnGetRecordClick);
    connect(m_ui->btnSetRecord, &QPushButton::clicked, this, &TfrmProgramming::btnSetRecordClick);
    connect(m_ui->btnGetOrder, &QPushButton::clicked, this, &TfrmProgramming::btnGetOrderClick);
    connect(m_ui->btnSetOrder, &QPushButton::clicked, this, &TfrmProgramming::btnSetOrderClick);
    connect(m_ui->btnGetSettings, &QPushButton::clicked, this, &TfrmProgramming::btnGetSettingsClick);
    connect(m_ui->btnSetSettings, &QPushButton::clicked, this, &TfrmProgramming::btnSetSettingsClick);
    connect(m_ui->btnGetRoute, &QPushButton::clicked, this, &TfrmProgramming::btnGetRouteClick);
    connect(m_ui->btnSetRoute, &QPushButton::clicked, this, &TfrmProgramming::btnSetRouteClick);
    // The point position comes with the status, as the date and time do.
    connect(m_ui->btnGetPointPosition, &QPushButton::clicked, this, &TfrmProgramming::btnGetDateTimeClick);
    connect(m_ui->btnSetPointPosition, &QPushButton::clicked, this, &TfrmProgramming::btnSetPointPositionClick);
    connect(m_ui->btnGetPassword, &QPushButton::clicked, this, &TfrmProgramming::btnGetPasswordClick);
    connect(m_ui->btnSetPassword, &QPushButton::clicked, this, &TfrmProgramming::btnSetPasswordClick);
}

void TfrmProgramming::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
    // The pages are listed by hand, so a page added to the form has to be added here as well to be
    // locked with the rest.
    lockPagesToo({m_ui->page1, m_ui->page2, m_ui->page3, m_ui->page4, m_ui->page5, m_ui->page6, m_ui->page7});
    widenDropDown(m_ui->cbCaptionPurpose, 260);
    widenDropDown(m_ui->cbValuePurpose, 260);
    widenDropDown(m_ui->cbTypeClose, 130);
    widenDropDown(m_ui->cbPointPosition, 130);
}

void TfrmProgramming::FormShow()
{
    // Focus starts on the close button and not in an edit, whose exit handler would run as soon as
    // the user moved on.
    m_ui->btnClose->setFocus();
    refreshWindow();
}

// Each control is paired here with the same property name that its change or exit handler writes;
// the two must stay in step, or a control would show one property and change another. The kind of
// show call also has to match the kind of write: text, whole number, decimal or item index.
void TfrmProgramming::readProperties()
{
    DriverView &v = view();
    v.showIndex(m_ui->cbTypeClose, QStringLiteral("TypeClose"));
    v.showIndex(m_ui->cbCaptionPurpose, QStringLiteral("CaptionPurpose"));
    v.showText(m_ui->edtCaption, QStringLiteral("Caption"));
    v.showText(m_ui->edtOrderCode, QStringLiteral("OrderCode"));
    v.showWholeNumber(m_ui->edtOrderNumber, QStringLiteral("OrderNumber"));
    v.showWholeNumber(m_ui->edtCheckNumber, QStringLiteral("CheckNumber"));
    v.showIndex(m_ui->cbValuePurpose, QStringLiteral("ValuePurpose"));
    v.showWholeNumber(m_ui->edtValue, QStringLiteral("Value"));
    v.showWholeNumber(m_ui->edtHour, QStringLiteral("Hour"));
    v.showWholeNumber(m_ui->edtMinute, QStringLiteral("Minute"));
    v.showWholeNumber(m_ui->edtSecond, QStringLiteral("Second"));
    v.showWholeNumber(m_ui->edtDay, QStringLiteral("Day"));
    v.showWholeNumber(m_ui->edtMonth, QStringLiteral("Month"));
    v.showWholeNumber(m_ui->edtYear, QStringLiteral("Year"));
    v.showWholeNumber(m_ui->edtPLUNumber, QStringLiteral("PLUNumber"));
    // Price is one driver property shown in three edits: edtPrice, edtPrice3 and edtPrice2.
    // Leaving any of them changes the value for all three, and the others show it after the next
    // reading.
    v.showDecimal(m_ui->edtPrice, QStringLiteral("Price"));
    v.showDecimal(m_ui->edtPrice3, QStringLiteral("Price"));
    v.showDecimal(m_ui->edtQuantity, QStringLiteral("Quantity"));
    v.showWholeNumber(m_ui->edtDepartment, QStringLiteral("Department"));
    v.showText(m_ui->edtBarcode, QStringLiteral("Barcode"));
    // The same Caption property as edtCaption shows, so the two edits follow each other.
    v.showText(m_ui->edtCaption2, QStringLiteral("Caption"));
    v.showText(m_ui->edtName, QStringLiteral("Name"));
    v.showText(m_ui->edtPassword, QStringLiteral("Password"));
    v.showWholeNumber(m_ui->edtTax, QStringLiteral("Tax"));
    v.showWholeNumber(m_ui->edtTable, QStringLiteral("Table"));
    v.showWholeNumber(m_ui->edtRow, QStringLiteral("Row"));
    v.showWholeNumber(m_ui->edtField, QStringLiteral("Field"));
    v.showIndex(m_ui->cbFieldType, QStringLiteral("FieldType"));
    v.showIndex(m_ui->cbPointPosition, QStringLiteral("PointPosition"));
    // The control is named after the route, but its property is RateType, as for cbRateType in
    // TfrmRoute.
    v.showIndex(m_ui->cbRouteType, QStringLiteral("RateType"));
    v.showWholeNumber(m_ui->edtRouteNumber, QStringLiteral("RouteNumber"));
    v.showWholeNumber(m_ui->edtFirstZone, QStringLiteral("FirstZone"));
    v.showDecimal(m_ui->edtPrice2, QStringLiteral("Price"));
    v.showWholeNumber(m_ui->edtLastZone, QStringLiteral("LastZone"));
}

// The item index is written as the property's value, with no map between them. The order of the
// items in the form thus decides what the driver gets: choosing the third item writes 2. The other
// combo boxes of this window work alike.
void TfrmProgramming::cbCaptionPurposeChange()
{
    view().write(QStringLiteral("CaptionPurpose"), m_ui->cbCaptionPurpose->currentIndex());
}

void TfrmProgramming::edtCaptionExit()
{
    view().exitText(m_ui->edtCaption, QStringLiteral("Caption"));
}

void TfrmProgramming::cbValuePurposeChange()
{
    view().write(QStringLiteral("ValuePurpose"), m_ui->cbValuePurpose->currentIndex());
}

void TfrmProgramming::edtValueExit()
{
    view().exitWholeNumber(m_ui->edtValue, QStringLiteral("Value"));
}

void TfrmProgramming::edtDayExit()
{
    view().exitWholeNumber(m_ui->edtDay, QStringLiteral("Day"));
}

void TfrmProgramming::edtMonthExit()
{
    view().exitWholeNumber(m_ui->edtMonth, QStringLiteral("Month"));
}

void TfrmProgramming::edtYearExit()
{
    view().exitWholeNumber(m_ui->edtYear, QStringLiteral("Year"));
}

void TfrmProgramming::edtHourExit()
{
    view().exitWholeNumber(m_ui->edtHour, QStringLiteral("Hour"));
}

void TfrmProgramming::edtMinuteExit()
{
    view().exitWholeNumber(m_ui->edtMinute, QStringLiteral("Minute"));
}

void TfrmProgramming::edtSecondExit()
{
    view().exitWholeNumber(m_ui->edtSecond, QStringLiteral("Second"));
}

void TfrmProgramming::edtPLUNumberExit()
{
    view().exitWholeNumber(m_ui->edtPLUNumber, QStringLiteral("PLUNumber"));
}

void TfrmProgramming::edtPriceExit()
{
    view().exitDecimal(m_ui->edtPrice, QStringLiteral("Price"));
}

void TfrmProgramming::edtDepartmentExit()
{
    view().exitWholeNumber(m_ui->edtDepartment, QStringLiteral("Department"));
}

// The silent variant is used for the barcode alone; the other text edits go through exitText.
void TfrmProgramming::edtBarcodeExit()
{
    view().exitTextSilently(m_ui->edtBarcode, QStringLiteral("Barcode"));
}

void TfrmProgramming::edtTaxExit()
{
    view().exitWholeNumber(m_ui->edtTax, QStringLiteral("Tax"));
}

void TfrmProgramming::edtNameExit()
{
    view().exitText(m_ui->edtName, QStringLiteral("Name"));
}

void TfrmProgramming::edtQuantityExit()
{
    view().exitDecimal(m_ui->edtQuantity, QStringLiteral("Quantity"));
}

void TfrmProgramming::edtOrderNumberExit()
{
    view().exitWholeNumber(m_ui->edtOrderNumber, QStringLiteral("OrderNumber"));
}

void TfrmProgramming::edtOrderCodeExit()
{
    view().exitText(m_ui->edtOrderCode, QStringLiteral("OrderCode"));
}

void TfrmProgramming::edtCheckNumberExit()
{
    view().exitWholeNumber(m_ui->edtCheckNumber, QStringLiteral("CheckNumber"));
}

// Writes the same Price as edtPriceExit and edtPrice2Exit, so the last of the three edits to be
// left decides the price that a following SetRecord finds.
void TfrmProgramming::edtPrice3Exit()
{
    view().exitDecimal(m_ui->edtPrice3, QStringLiteral("Price"));
}

void TfrmProgramming::cbTypeCloseChange()
{
    view().write(QStringLiteral("TypeClose"), m_ui->cbTypeClose->currentIndex());
}

void TfrmProgramming::edtTableExit()
{
    view().exitWholeNumber(m_ui->edtTable, QStringLiteral("Table"));
}

void TfrmProgramming::edtRowExit()
{
    view().exitWholeNumber(m_ui->edtRow, QStringLiteral("Row"));
}

void TfrmProgramming::edtFieldExit()
{
    view().exitWholeNumber(m_ui->edtField, QStringLiteral("Field"));
}

void TfrmProgramming::cbFieldTypeChange()
{
    view().write(QStringLiteral("FieldType"), m_ui->cbFieldType->currentIndex());
}

// Overwrites the Caption that edtCaptionExit writes; the driver keeps one text for both edits.
void TfrmProgramming::edtCaption2Exit()
{
    view().exitText(m_ui->edtCaption2, QStringLiteral("Caption"));
}

void TfrmProgramming::edtRouteNumberExit()
{
    view().exitWholeNumber(m_ui->edtRouteNumber, QStringLiteral("RouteNumber"));
}

void TfrmProgramming::cbRouteTypeChange()
{
    view().write(QStringLiteral("RateType"), m_ui->cbRouteType->currentIndex());
}

void TfrmProgramming::edtFirstZoneExit()
{
    view().exitWholeNumber(m_ui->edtFirstZone, QStringLiteral("FirstZone"));
}

void TfrmProgramming::edtLastZoneExit()
{
    view().exitWholeNumber(m_ui->edtLastZone, QStringLiteral("LastZone"));
}

void TfrmProgramming::edtPrice2Exit()
{
    view().exitDecimal(m_ui->edtPrice2, QStringLiteral("Price"));
}

void TfrmProgramming::cbPointPositionChange()
{
    view().write(QStringLiteral("PointPosition"), m_ui->cbPointPosition->currentIndex());
}

void TfrmProgramming::edtPasswordExit()
{
    view().exitText(m_ui->edtPassword, QStringLiteral("Password"));
}

// Both steps run inside one command, so an exception from setProperty skips the call and the
// method cannot run with the type left by an earlier button. The lambda holds the parameters by
// reference and must therefore be run before this method returns.
void TfrmProgramming::commandAfterWriting(const QString &property, int value, const QString &method)
{
    view().command([&] {
        view().driver().setProperty(property, value);
        view().driver().call(method);
    });
}

void TfrmProgramming::btnGetCaptionClick()
{
    view().command(QStringLiteral("GetCaption"));
}

void TfrmProgramming::btnSetCaptionClick()
{
    view().command(QStringLiteral("SetCaption"));
}

void TfrmProgramming::btnGetValueClick()
{
    view().command(QStringLiteral("GetValue"));
}

void TfrmProgramming::btnSetValueClick()
{
    view().command(QStringLiteral("SetValue"));
}

void TfrmProgramming::btnGetDateTimeClick()
{
    // The status leaves the date, the time and the point position behind.
    view().command(QStringLiteral("GetStatus"));
}

void TfrmProgramming::btnSetDateClick()
{
    view().command(QStringLiteral("SetDate"));
}

void TfrmProgramming::btnSetTimeClick()
{
    view().command(QStringLiteral("SetTime"));
}

// Fills the driver's date and time properties from the clock but does not call SetDate or SetTime;
// those remain with their own buttons.
void TfrmProgramming::btnCurrentDateTimeClick()
{
    // The clock is read once, so that all six values belong to the same moment. Separate readings
    // around midnight could join the time 23:59:59 to the date of the next day.
    const QDateTime now = clock().now();
    const auto put = [](QLineEdit *edit, int value) { edit->setText(ui::formatInteger(value)); };
    // Six writes under one refresh, so that the edits not yet written keep
    // the clock's values.
    view().withRefreshSuspended([&] {
        // Setting the text from code does not move the focus, so the exit handler is called by
        // hand. The value then takes the same path to the driver as one typed by the user.
        put(m_ui->edtHour, now.time().hour());
        edtHourExit();
        put(m_ui->edtMinute, now.time().minute());
        edtMinuteExit();
        put(m_ui->edtSecond, now.time().second());
        edtSecondExit();
        put(m_ui->edtYear, now.date().year());
        edtYearExit();
        put(m_ui->edtMonth, now.date().month());
        edtMonthExit();
        put(m_ui->edtDay, now.date().day());
        edtDayExit();
    });
    // Placed after the block, when all six properties have been written, so that the edits show
    // what the driver holds.
    view().guarded([this] { refreshWindow(); });
}

// Goods, orders and routes share the driver's GetRecord and SetRecord; only the type written
// beforehand tells them apart. Reading is chosen by ReportType and writing by RecordType, which
// are separate properties with separate constants.
void TfrmProgramming::btnGetRecordClick()
{
    commandAfterWriting(QStringLiteral("ReportType"), bench::report::Goods, QStringLiteral("GetRecord"));
}

void TfrmProgramming::btnSetRecordClick()
{
    commandAfterWriting(QStringLiteral("RecordType"), bench::record::Goods, QStringLiteral("SetRecord"));
}

void TfrmProgramming::btnGetOrderClick()
{
    commandAfterWriting(QStringLiteral("ReportType"), bench::report::Order, QStringLiteral("GetRecord"));
}

// Writes RecordType anew at each click, since the goods and route buttons leave their own value in
// the same property.
void TfrmProgramming::btnSetOrderClick()
{
    commandAfterWriting(QStringLiteral("RecordType"), bench::record::Order, QStringLiteral("SetRecord"));
}

void TfrmProgramming::btnGetSettingsClick()
{
    view().command(QStringLiteral("GetSettings"));
}

void TfrmProgramming::btnSetSettingsClick()
{
    view().command(QStringLiteral("SetSettings"));
}

void TfrmProgramming::btnGetRouteClick()
{
    commandAfterWriting(QStringLiteral("ReportType"), bench::report::Route, QStringLiteral("GetRecord"));
}

// The number, zones, rate type and price are not passed here; they are properties written earlier
// by the controls' own handlers.
void TfrmProgramming::btnSetRouteClick()
{
    commandAfterWriting(QStringLiteral("RecordType"), bench::record::Route, QStringLiteral("SetRecord"));
}

// Choosing an item in cbPointPosition only stores the index in the property; this button is what
// calls the driver's method.
void TfrmProgramming::btnSetPointPositionClick()
{
    view().command(QStringLiteral("SetPointPosition"));
}

void TfrmProgramming::btnGetPasswordClick()
{
    view().command(QStringLiteral("GetPassword"));
}

// Takes the text from the Password property, which edtPasswordExit writes when the edit is left,
// and not from the edit itself.
void TfrmProgramming::btnSetPasswordClick()
{
    view().command(QStringLiteral("SetPassword"));
}
