/*
 * Shows the emulated register's display and paper tape and passes the operator's actions on to the
 * library and the register. The constructor fills the view from the current state and then follows
 * the register's signals; showPrinted adds whatever the paper has gained since its last run. The
 * library and the register are held by reference, so both must outlive the window.
 */
#include "RegisterWindow.h"

#include "ui_RegisterWindow.h"

#include "CheckLibrary.h"
#include "EmulatedRegister.h"

#include "Barcode.h"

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

constexpr int TapeWidth = 24;
constexpr int ModuleWidth = 2;
constexpr int BarHeight = 48;
// The view keeps the tape's last lines; the whole tape stays in its file.
constexpr int ShownLines = 5000;

// Draws one column of ModuleWidth pixels for each character, black for '1': 95 modules make an
// image 190 pixels wide.
QImage barcodeImage(const QString &digits)
{
    const QString modules = device::ean13Modules(digits);
    QImage image(int(modules.size()) * ModuleWidth, BarHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the gaps between bars must be painted too.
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
    , m_ui(std::make_unique<Ui::RegisterWindow>())
    , m_library(library)
    , m_device(device)
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("ККМ на порту COM%1 (эмуляция)").arg(library.port()));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_ui->TapeView->setFont(fixed);
    m_ui->TapeView->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(TapeWidth + 4, QLatin1Char('0')))
                                    + 24);
    m_ui->TapeView->document()->setMaximumBlockCount(ShownLines);
    // Starts reading at the last ShownLines lines; older ones would be inserted only to be dropped
    // by the block limit.
    m_paperOffset = device.paper().offsetOfLast(ShownLines);
    m_ui->DisplayLabel->setText(device.display());
    // Set before the signals are connected, so that showing the state does not count as a change.
    m_ui->DiscountModeCheckBox->setChecked(device.discountMode());

    connect(m_ui->RequestKeyButton, &QPushButton::clicked, this, [this] { m_library.pressRequestKey(); });
    // Any change of the switch (mouse, Space, an assistive tool) sets the mode;
    // the register's own change comes back equal and stops there.
    connect(m_ui->DiscountModeCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_device.setDiscountMode(on); });
    connect(&device, &EmulatedRegister::discountModeChanged, m_ui->DiscountModeCheckBox, &QCheckBox::setChecked);
    connect(&device, &EmulatedRegister::displayChanged, m_ui->DisplayLabel, &QLabel::setText);
    connect(&device, &EmulatedRegister::printed, this, &RegisterWindow::showPrinted);
    // The first call shows the tape printed before the window existed.
    showPrinted();

    // Beside the program that drives it, at the right edge of the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Resized before the move, which needs the final width to keep 16 pixels from the edge.
        resize(sizeHint().expandedTo(size()));
        move(area.right() - width() - 16, area.top() + 40);
    }
}

// Defined here, where Ui::RegisterWindow is complete, as unique_ptr needs to delete it.
RegisterWindow::~RegisterWindow() = default;

// linesFrom moves m_paperOffset on past the lines it returns, so each call adds only new ones.
void RegisterWindow::showPrinted()
{
    QTextCursor cursor(m_ui->TapeView->document());
    cursor.movePosition(QTextCursor::End);
    // Plain lines go in together, as one insertion: a long tape opens at once.
    QString text;
    for (const QString &line : m_device.paper().linesFrom(m_paperOffset)) {
        // The separator goes before a line, not after it, so the view has no empty last line. The
        // count runs across calls, so only the very first line goes without.
        if (m_shown++ > 0)
            text += QChar::ParagraphSeparator;
        const QString barcode = device::barcodeInLine(line);
        if (barcode.isEmpty()) {
            text += line;
            continue;
        }
        // The collected text goes in before the image to keep the tape's order; it already ends
        // with the image's own line break.
        cursor.insertText(text);
        text.clear();
        // Each image needs its own name, since a resource added under a used name replaces the
        // earlier one.
        const QUrl name(QStringLiteral("barcode:%1").arg(++m_barcodes));
        m_ui->TapeView->document()->addResource(QTextDocument::ImageResource, name, barcodeImage(barcode));
        QTextImageFormat image;
        image.setName(name.toString());
        cursor.insertImage(image);
    }
    cursor.insertText(text);
    QScrollBar *bar = m_ui->TapeView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace vermo100
