#include "untRoute.h"

#include "ui_untRoute.h"

#include "Common_Types.h"
#include "IndexMap.h"
#include "RatesFile.h"

#include "automation/AutomationObject.h"
#include "automation/Variant.h"
#include "text/FileError.h"
#include "ui/Dialogs.h"
#include "ui/LocaleFormat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include <stdexcept>
#include <utility>

namespace {

constexpr int ZoneCount = RatesFile::ZoneCount;
// The pairs with last zone >= first zone.
constexpr int ZonePairCount = ZoneCount * (ZoneCount + 1) / 2;

// cbRouteNumber's items are the routes 1 to 10.
const IndexMap RouteItems = IndexMap::offset(1);

const QString ReadFailed = QStringLiteral("В процессе чтения файла произошёл сбой");

// The zone pair of the index-th record of a table written row by row.
std::pair<int, int> zonePair(int index)
{
    int firstZone = 0;
    while (index >= ZoneCount - firstZone) {
        index -= ZoneCount - firstZone;
        ++firstZone;
    }
    return {firstZone, firstZone + index};
}

bool inGrid(int zone)
{
    return zone >= 0 && zone < ZoneCount;
}

ui::FileDialogOptions ratesFileDialog(const QString &folder)
{
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("Файлы *.rat (*.rat);;Все файлы (*)");
    options.defaultExtension = QStringLiteral("rat");
    options.directory = folder;
    return options;
}

} // namespace

TfrmRoute::TfrmRoute(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmRoute>())
{
    readDescription();
}

void TfrmRoute::createControls()
{
    m_ui->setupUi(this);
    // Sizeable border with system menu and maximize box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // It cannot be made smaller than its initial outer size.
    setMinimumSize(617, 443);

    // The cell editor opens as soon as a cell becomes current.
    m_ui->boxWork->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_ui->boxWork->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_ui->boxWork->selectionModel(), &QItemSelectionModel::currentChanged, this, &TfrmRoute::boxWorkSelectCell);
    view().onLeave(m_ui->boxWork, [this] { boxWorkExit(); });
    connect(m_ui->chkCacheReport, &QCheckBox::clicked, this, &TfrmRoute::chkCacheReportClick);
    connect(m_ui->chkShowProgress, &QCheckBox::clicked, this, &TfrmRoute::chkShowProgressClick);
    connect(m_ui->cbRouteNumber, &QComboBox::activated, this, &TfrmRoute::cbRouteNumberChange);
    connect(m_ui->cbRateType, &QComboBox::activated, this, &TfrmRoute::cbRateTypeChange);
    connect(m_ui->btnAdd, &QPushButton::clicked, this, &TfrmRoute::btnAddClick);
    connect(m_ui->btnReport, &QPushButton::clicked, this, &TfrmRoute::btnReportClick);
    connect(m_ui->btnLoad, &QPushButton::clicked, this, &TfrmRoute::btnLoadClick);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &TfrmRoute::btnSaveClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    setCancelButton(m_ui->btnClose);
    setSizeable();
    FormCreate();
    // Built in the bench's font, which came before the controls.
    fitToFont();
}

TfrmRoute::~TfrmRoute() = default;

void TfrmRoute::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
    view().setLockEmptiesResultPanel(false);

    QStringList zoneLabels;
    for (int zone = 0; zone < ZoneCount; ++zone)
        zoneLabels << QStringLiteral("Зона ") + ui::formatInteger(zone);
    m_ui->boxWork->setHorizontalHeaderLabels(zoneLabels);
    m_ui->boxWork->setVerticalHeaderLabels(zoneLabels);
    const QString initialFare = QStringLiteral("1") + ui::decimalSeparator() + QStringLiteral("1");
    const QBrush buttonFace = palette().button();
    for (int firstZone = 0; firstZone < ZoneCount; ++firstZone) {
        for (int lastZone = 0; lastZone < ZoneCount; ++lastZone) {
            auto *item = new QTableWidgetItem(initialFare);
            // A journey cannot end in a zone before its first: such cells
            // cannot be chosen and show plain, their text kept unseen.
            if (lastZone < firstZone) {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(buttonFace);
                item->setForeground(buttonFace);
            }
            m_ui->boxWork->setItem(firstZone, lastZone, item);
        }
    }
    m_programFolder = QCoreApplication::applicationDirPath();
}

void TfrmRoute::FormShow()
{
    // Sized when first seen, not at the program's start, which makes every
    // window.
    if (!m_columnsFitted) {
        m_ui->boxWork->resizeColumnsToContents();
        m_columnsFitted = true;
    }
    refreshWindow();
    m_ui->btnClose->setFocus();
    m_rememberedCell.reset();
}

void TfrmRoute::changeEvent(QEvent *event)
{
    SecondaryWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange && controlsBuilt())
        fitToFont();
}

void TfrmRoute::fitToFont()
{
    if (m_columnsFitted)
        m_ui->boxWork->resizeColumnsToContents();
    // The design size leaves a larger font's result fields a few letters
    // wide: grow to what the controls ask for.
    resize(size().expandedTo(sizeHint()));
}

void TfrmRoute::readProperties()
{
    view().showFlag(m_ui->chkCacheReport, QStringLiteral("CacheReport"));
    view().showFlag(m_ui->chkShowProgress, QStringLiteral("ShowProgress"));
    view().showMapped(m_ui->cbRouteNumber, QStringLiteral("RouteNumber"), RouteItems);
    view().showIndex(m_ui->cbRateType, QStringLiteral("RateType"));
}

QTableWidgetItem &TfrmRoute::fareCell(int firstZone, int lastZone) const
{
    return *m_ui->boxWork->item(firstZone, lastZone);
}

bool TfrmRoute::writePrice(const QTableWidgetItem &cell)
{
    const std::optional<double> price = ui::parseDecimal(cell.text());
    if (!price)
        return false;
    automation::AutomationObject &driver = view().driver();
    try {
        driver.setProperty(QStringLiteral("Price"), *price);
    } catch (const std::exception &) {
        return false;
    }
    return automation::toInt32(driver.property(QStringLiteral("ResultCode"))) == 0;
}

void TfrmRoute::boxWorkSelectCell(const QModelIndex &current)
{
    // Cells below the diagonal are disabled, so the grid never makes one
    // current: the refusal needs no check here.
    if (!current.isValid())
        return;
    if (m_rememberedCell) {
        QTableWidgetItem &remembered = fareCell(m_rememberedCell->y(), m_rememberedCell->x());
        // Every change of cell writes the fare, edited or not; a fare the
        // driver does not take shows the driver's, without a report.
        view().guarded([&] {
            if (!writePrice(remembered))
                remembered.setText(view().decimalText(QStringLiteral("Price")));
        });
    }
    m_rememberedCell = QPoint(current.column(), current.row());
}

void TfrmRoute::boxWorkExit()
{
    if (!m_rememberedCell)
        return;
    QTableWidgetItem &remembered = fareCell(m_rememberedCell->y(), m_rememberedCell->x());
    view().guarded([&] {
        automation::AutomationObject &driver = view().driver();
        if (const std::optional<double> price = ui::parseDecimal(remembered.text())) {
            try {
                driver.setProperty(QStringLiteral("Price"), *price);
            } catch (const std::exception &) {
                // Judged by ResultCode below, like a refusal.
            }
        }
        // Unlike a change of cell, only the driver's verdict counts here,
        // even when it is left from an earlier call.
        if (automation::toInt32(driver.property(QStringLiteral("ResultCode"))) != 0)
            remembered.setText(view().decimalText(QStringLiteral("Price")));
    });
}

void TfrmRoute::chkCacheReportClick()
{
    view().write(QStringLiteral("CacheReport"), m_ui->chkCacheReport->isChecked());
}

void TfrmRoute::chkShowProgressClick()
{
    view().write(QStringLiteral("ShowProgress"), m_ui->chkShowProgress->isChecked());
}

void TfrmRoute::cbRouteNumberChange()
{
    view().writeWithoutRefresh(QStringLiteral("RouteNumber"), RouteItems.valueOf(m_ui->cbRouteNumber->currentIndex()));
}

void TfrmRoute::cbRateTypeChange()
{
    view().writeWithoutRefresh(QStringLiteral("RateType"), m_ui->cbRateType->currentIndex());
}

void TfrmRoute::btnReportClick()
{
    view().setLockedControls(lockOrder(),
                             {m_ui->btnAdd, m_ui->btnLoad, m_ui->btnSave, m_ui->btnReport, m_ui->chkCacheReport,
                              m_ui->chkShowProgress, m_ui->cbRouteNumber, m_ui->cbRateType, m_ui->btnClose});
    view().locked([this] {
        view().readReport(
            bench::report::Route, [] {}, [this] { readFare(); });
    });
}

void TfrmRoute::readFare()
{
    automation::AutomationObject &driver = view().driver();
    const QString fare = view().decimalText(QStringLiteral("Price"));
    const int firstZone = automation::toInt32(driver.property(QStringLiteral("FirstZone")));
    const int lastZone = automation::toInt32(driver.property(QStringLiteral("LastZone")));
    // The grid holds zones 0 to 19 only.
    if (inGrid(firstZone) && inGrid(lastZone))
        fareCell(firstZone, lastZone).setText(fare);
    // The window repaints after the record is read, not before: a fare the
    // user leaves meanwhile writes Price, which must not be taken for the
    // record's.
    view().processPendingEvents();
}

void TfrmRoute::btnAddClick()
{
    view().setLockedControls(lockOrder(),
                             {m_ui->btnLoad, m_ui->btnSave, m_ui->btnAdd, m_ui->btnReport, m_ui->chkCacheReport,
                              m_ui->chkShowProgress, m_ui->cbRouteNumber, m_ui->cbRateType, m_ui->btnClose});
    view().locked([this] {
        view().addRecords(bench::record::Route, ZonePairCount, [this](int index) { return addFare(index); });
    });
}

bool TfrmRoute::addFare(int index)
{
    automation::AutomationObject &driver = view().driver();
    const auto [firstZone, lastZone] = zonePair(index);
    driver.setProperty(QStringLiteral("FirstZone"), firstZone);
    driver.setProperty(QStringLiteral("LastZone"), lastZone);
    // A fare that does not parse stops the batch here.
    driver.setProperty(QStringLiteral("Price"), ui::toDecimal(fareCell(firstZone, lastZone).text()));
    driver.call(QStringLiteral("SetRecord"));
    return true;
}

QList<QWidget *> TfrmRoute::lockOrder() const
{
    return {m_ui->btnAdd,     m_ui->btnReport, m_ui->chkCacheReport, m_ui->chkShowProgress, m_ui->cbRouteNumber,
            m_ui->cbRateType, m_ui->btnClose,  m_ui->btnLoad,        m_ui->btnSave};
}

void TfrmRoute::btnLoadClick()
{
    const std::optional<QString> fileName = view().dialogs().openFileName(this, ratesFileDialog(m_programFolder));
    if (!fileName)
        return;
    QFile file(*fileName);
    const bool read = file.open(QIODevice::ReadOnly) && RatesFile::read(file, [this](const RatesFile::Fare &fare) {
                          fareCell(fare.firstZone, fare.lastZone).setText(fare.text);
                      });
    if (!read)
        view().dialogs().message(this, QGuiApplication::applicationDisplayName(), ReadFailed, QMessageBox::Warning,
                                 QMessageBox::Ok, QMessageBox::Ok);
}

void TfrmRoute::btnSaveClick()
{
    // A file chosen is overwritten without asking.
    ui::FileDialogOptions options = ratesFileDialog(m_programFolder);
    options.confirmOverwrite = false;
    const std::optional<QString> fileName = view().dialogs().saveFileName(this, options);
    if (!fileName)
        return;
    view().guarded([&] {
        QList<RatesFile::Fare> fares;
        for (int index = 0; index < ZonePairCount; ++index) {
            const auto [firstZone, lastZone] = zonePair(index);
            fares.append({firstZone, lastZone, fareCell(firstZone, lastZone).text()});
        }
        // The user's earlier file stays whole unless the new one is written
        // to its end.
        QSaveFile file(*fileName);
        if (file.open(QIODevice::WriteOnly)) {
            RatesFile::write(file, fares);
            if (file.commit())
                return;
        }
        throw std::runtime_error(QStringLiteral("Не удалось записать файл %1: %2")
                                     .arg(*fileName, platform::fileErrorReason(file.errorString()))
                                     .toStdString());
    });
}
