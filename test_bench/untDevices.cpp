#include "untDevices.h"

#include "ui_untDevices.h"

#include "IndexMap.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"

namespace {

// cbDeviceNumber and cbPortNumber: item i is number i + 1.
const IndexMap NumberItems = IndexMap::offset(1);
// cbBaudRate's items are speed codes; a code it does not list shows 4800.
const IndexMap BaudRateItems = IndexMap::table({3, 4, 5, 7, 9, 12, 14, 18}).orItem(2);

// value one up or down, of the same type as the driver gave it.
QVariant stepped(const QVariant &value, int by)
{
    // The type of each return expression becomes the type of the QVariant: 2.5 stepped up is the
    // double 3.5, and a 64-bit 7 becomes a 64-bit 8. Other types go through toInt32 and come back
    // as int.
    switch (value.typeId()) {
    case QMetaType::Double: return value.toDouble() + by;
    case QMetaType::LongLong: return value.toLongLong() + by;
    default: return automation::toInt32(value) + by;
    }
}

} // namespace

TfrmDevices::TfrmDevices(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                         QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::SuspendedFlag, parent)
    , m_ui(std::make_unique<Ui::TfrmDevices>())
{
    readDescription();
}

void TfrmDevices::createControls()
{
    m_ui->setupUi(this);
    // Dialog border with only a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connectHandlers();
    FormCreate();
}

// Defined here because the header only forward-declares Ui::TfrmDevices, and unique_ptr needs the
// complete type to delete it.
TfrmDevices::~TfrmDevices() = default;

void TfrmDevices::connectHandlers()
{
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &TfrmDevices::btnAddClick);
    connect(m_ui->btnDelete, &QPushButton::clicked, this, &TfrmDevices::btnDeleteClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Qt emits activated and clicked for user actions, not for setCurrentIndex or setChecked, so
    // filling the controls during a refresh does not write the values back.
    connect(m_ui->cbDeviceIndex, &QComboBox::activated, this, &TfrmDevices::cbDeviceIndexChange);
    connect(m_ui->cbDeviceNumber, &QComboBox::activated, this, &TfrmDevices::cbDeviceNumberChange);
    connect(m_ui->cbPortNumber, &QComboBox::activated, this, &TfrmDevices::cbPortNumberChange);
    connect(m_ui->cbBaudRate, &QComboBox::activated, this, &TfrmDevices::cbBaudRateChange);
    // Every keystroke, but not the refresh putting the driver's name back.
    connect(m_ui->edtDeviceName, &QLineEdit::textEdited, this, &TfrmDevices::edtDeviceNameChange);
    connect(m_ui->udPortNumber, &ui::UpDown::clicked, this, &TfrmDevices::udPortNumberClick);
    connect(m_ui->udBaudRate, &ui::UpDown::clicked, this, &TfrmDevices::udBaudRateClick);
    connect(m_ui->chkDeviceEnabled, &QCheckBox::clicked, this, &TfrmDevices::chkDeviceEnabledClick);
    view().onExitOrEnter(m_ui->edtPortNumber, [this] { edtPortNumberExit(); });
    view().onExitOrEnter(m_ui->edtBaudRate, [this] { edtBaudRateExit(); });
    view().onExit(m_ui->edtMachineName, [this] { edtMachineNameExit(); });
}

void TfrmDevices::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}

void TfrmDevices::FormShow()
{
    refreshWindow();
    m_ui->btnClose->setFocus();
}

void TfrmDevices::readProperties()
{
    view().showMapped(m_ui->cbPortNumber, QStringLiteral("PortNumber"), NumberItems);
    view().showWholeNumber(m_ui->edtPortNumber, QStringLiteral("PortNumber"));
    // Code 5 selects item 2, and so does an unlisted code such as 10; edtBaudRate shows the raw
    // code and tells the two apart.
    view().showMapped(m_ui->cbBaudRate, QStringLiteral("BaudRate"), BaudRateItems);
    view().showWholeNumber(m_ui->edtBaudRate, QStringLiteral("BaudRate"));
    view().showText(m_ui->edtMachineName, QStringLiteral("MachineName"));
    view().showIndex(m_ui->cbDeviceIndex, QStringLiteral("CurrentDeviceIndex"));
    view().showMapped(m_ui->cbDeviceNumber, QStringLiteral("CurrentDeviceNumber"), NumberItems);
    view().showWholeNumber(m_ui->edtDeviceCount, QStringLiteral("DeviceCount"));
    view().showText(m_ui->edtDeviceName, QStringLiteral("CurrentDeviceName"));
    view().showFlag(m_ui->chkDeviceEnabled, QStringLiteral("DeviceEnabled"));
}

void TfrmDevices::callAndRefresh(const QString &method)
{
    view().guarded([&] {
        view().driver().call(method);
        refreshWindow();
    });
}

void TfrmDevices::step(const QString &property, ui::UpDown::Button button)
{
    // Read, write and refresh share one guarded block, so a failed read writes nothing. With
    // PortNumber at 3, Up reads 3 and writes 4, and the refresh then shows 4 in the edit and item
    // 3 in the combo.
    view().guarded([&] {
        const QVariant value = view().driver().property(property);
        view().driver().setProperty(property, stepped(value, button == ui::UpDown::Button::Up ? 1 : -1));
        refreshWindow();
    });
}

void TfrmDevices::btnAddClick()
{
    callAndRefresh(QStringLiteral("AddDevice"));
}

void TfrmDevices::btnDeleteClick()
{
    callAndRefresh(QStringLiteral("DeleteDevice"));
}

void TfrmDevices::cbDeviceIndexChange()
{
    // Written without a map, since item i is index i: the first item writes 0 here but 1 in
    // cbDeviceNumberChange.
    view().write(QStringLiteral("CurrentDeviceIndex"), m_ui->cbDeviceIndex->currentIndex());
}

void TfrmDevices::cbDeviceNumberChange()
{
    view().writeMapped(m_ui->cbDeviceNumber, QStringLiteral("CurrentDeviceNumber"), NumberItems);
}

void TfrmDevices::edtDeviceNameChange()
{
    view().write(QStringLiteral("CurrentDevicename"), m_ui->edtDeviceName->text());
}

void TfrmDevices::cbPortNumberChange()
{
    view().writeMapped(m_ui->cbPortNumber, QStringLiteral("PortNumber"), NumberItems);
}

void TfrmDevices::edtPortNumberExit()
{
    view().exitWholeNumber(m_ui->edtPortNumber, QStringLiteral("PortNumber"));
}

void TfrmDevices::udPortNumberClick(ui::UpDown::Button button)
{
    step(QStringLiteral("PortNumber"), button);
}

void TfrmDevices::cbBaudRateChange()
{
    view().writeMapped(m_ui->cbBaudRate, QStringLiteral("BaudRate"), BaudRateItems);
}

void TfrmDevices::edtBaudRateExit()
{
    view().exitWholeNumber(m_ui->edtBaudRate, QStringLiteral("BaudRate"));
}

void TfrmDevices::udBaudRateClick(ui::UpDown::Button button)
{
    // Steps the code by one, not along the combo's list: Up from 5 writes 6, which BaudRateItems
    // lacks, so the combo stays on item 2 while the edit shows 6.
    step(QStringLiteral("BaudRate"), button);
}

void TfrmDevices::edtMachineNameExit()
{
    view().exitText(m_ui->edtMachineName, QStringLiteral("MachineName"));
}

void TfrmDevices::chkDeviceEnabledClick()
{
    // clicked arrives after the box has toggled, so isChecked is already the new state.
    view().write(QStringLiteral("DeviceEnabled"), m_ui->chkDeviceEnabled->isChecked());
}
