#include "RegisterWindow.h"

#include "ui_RegisterWindow.h"

#include "CheckLibrary.h"
#include "EmulatedRegister.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace vermo100 {

namespace {

constexpr int ModuleWidth = 2;
constexpr int BarHeight = 48;

QImage barcodeImage(const QString &digits)
{
    const QString modules = ean13Modules(digits);
    QImage image(int(modules.size()) * ModuleWidth, BarHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int i = 0; i < modules.size(); ++i) {
        if (modules.at(i) == QLatin1Char('1'))
            painter.fillRect(i * ModuleWidth, 0, ModuleWidth, BarHeight, Qt::black);
    }
    return image;
}

} // namespace

RegisterWindow::RegisterWindow(CheckLibrary &library, EmulatedRegister &device, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::RegisterWindow>())
    , m_library(library)
    , m_device(device)
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("ККМ на порту COM%1 (эмуляция)").arg(library.port()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui->TapeView->setFont(fixed);
    ui->TapeView->setMinimumWidth(
        QFontMetrics(fixed).horizontalAdvance(QString(EmulatedRegister::TapeWidth + 4, QLatin1Char('0'))) + 24);
    ui->DisplayLabel->setText(device.display());
    ui->DiscountModeCheckBox->setChecked(device.discountMode());

    connect(ui->RequestKeyButton, &QPushButton::clicked, this, [this] { m_library.pressRequestKey(); });
    connect(ui->DiscountModeCheckBox, &QCheckBox::clicked, this, [this](bool on) { m_device.setDiscountMode(on); });
    connect(&device, &EmulatedRegister::discountModeChanged, ui->DiscountModeCheckBox, &QCheckBox::setChecked);
    connect(&device, &EmulatedRegister::displayChanged, ui->DisplayLabel, &QLabel::setText);
    connect(&device, &EmulatedRegister::printed, this, &RegisterWindow::showPrinted);
    showPrinted();

    // Beside the program that drives it, at the right edge of the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(sizeHint().expandedTo(size()));
        move(area.right() - width() - 16, area.top() + 40);
    }
}

RegisterWindow::~RegisterWindow() = default;

void RegisterWindow::showPrinted()
{
    const QList<TapeEntry> &tape = m_device.paperTape();
    for (; m_shown < tape.size(); ++m_shown)
        append(tape.at(m_shown));
    QScrollBar *bar = ui->TapeView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void RegisterWindow::append(const TapeEntry &entry)
{
    QTextCursor cursor(ui->TapeView->document());
    cursor.movePosition(QTextCursor::End);
    if (!ui->TapeView->document()->isEmpty())
        cursor.insertBlock();
    if (entry.kind == TapeEntry::Kind::Text) {
        cursor.insertText(entry.text);
        return;
    }
    const QUrl name(QStringLiteral("barcode:%1").arg(++m_barcodes));
    ui->TapeView->document()->addResource(QTextDocument::ImageResource, name, barcodeImage(entry.text));
    QTextImageFormat image;
    image.setName(name.toString());
    cursor.insertImage(image);
    if (entry.withDigits) {
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("   ") + entry.text);
    }
}

} // namespace vermo100
