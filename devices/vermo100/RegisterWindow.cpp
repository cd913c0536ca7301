#include "RegisterWindow.h"

#include "ui_RegisterWindow.h"

#include "CheckLibrary.h"
#include "EmulatedRegister.h"
#include "TapeLineDelegate.h"

#include "PaperTapeModel.h"

#include "ui/FollowEnd.h"

#include <QFontDatabase>

namespace vermo100 {

namespace {

constexpr int TapeWidth = 24;
constexpr int OtherPrintingInterval = 500; // ms

} // namespace

RegisterWindow::RegisterWindow(CheckLibrary &library, EmulatedRegister &device, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::RegisterWindow>())
    , m_library(library)
    , m_device(device)
    , m_tape(new device::PaperTapeModel(device.paper(), this))
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("ККМ на порту COM%1 (эмуляция)").arg(library.port()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_ui->TapeView->setFont(fixed);
    m_ui->TapeView->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(TapeWidth + 4, QLatin1Char('0')))
                                    + 24);
    m_ui->TapeView->setItemDelegate(new TapeLineDelegate(m_ui->TapeView));
    m_ui->TapeView->setModel(m_tape);
    m_ui->TapeView->scrollToBottom();
    m_ui->DisplayLabel->setText(device.display());
    m_ui->DiscountModeCheckBox->setChecked(device.discountMode());

    connect(m_ui->RequestKeyButton, &QPushButton::clicked, this, [this] { m_library.pressRequestKey(); });
    // Any change of the switch (mouse, Space, an assistive tool) sets the mode;
    // the register's own change comes back equal and stops there.
    connect(m_ui->DiscountModeCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_device.setDiscountMode(on); });
    connect(&device, &EmulatedRegister::discountModeChanged, m_ui->DiscountModeCheckBox, &QCheckBox::setChecked);
    connect(&device, &EmulatedRegister::displayChanged, m_ui->DisplayLabel, &QLabel::setText);
    connect(&device, &EmulatedRegister::printed, this, &RegisterWindow::showPrinted);
    m_otherPrinting.setInterval(OtherPrintingInterval);
    connect(&m_otherPrinting, &QTimer::timeout, this, &RegisterWindow::showPrinted);
    resize(sizeHint().expandedTo(size()));
}

// Defined here, where Ui::RegisterWindow is complete, as unique_ptr needs to delete it.
RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    showPrinted();
    m_otherPrinting.start();
}

void RegisterWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_otherPrinting.stop();
}

void RegisterWindow::showPrinted()
{
    ui::followEnd(m_ui->TapeView, [this] { m_tape->refresh(); });
}

} // namespace vermo100
