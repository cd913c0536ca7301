#include "PaperWindow.h"
#include "ui_PaperWindow.h"

#include "PaperTapeModel.h"

#include "ui/FollowEnd.h"

#include <QCloseEvent>
#include <QDir>

namespace kkm {

PaperWindow::PaperWindow(const QString &paperFile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::PaperWindow>())
    , m_paper(paperFile)
    , m_lines(new device::PaperTapeModel(m_paper, this))
{
    m_ui->setupUi(this);
    // A window beside the program: it does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_ui->lblPaperFile->setText(QDir::toNativeSeparators(paperFile));
    m_ui->lstPaper->setModel(m_lines);
    m_ui->lstPaper->scrollToBottom();
    m_printing.setInterval(500);
    connect(&m_printing, &QTimer::timeout, this, &PaperWindow::showPrinted);
    m_printing.start();
}

PaperWindow::~PaperWindow() = default;

QString PaperWindow::paperFile() const
{
    return m_paper.filePath();
}

void PaperWindow::closeEvent(QCloseEvent *event)
{
    // The program ending deletes the window without closing it.
    QWidget::closeEvent(event);
    emit closedByUser();
}

void PaperWindow::showPrinted()
{
    ui::followEnd(m_ui->lstPaper, [this] { m_lines->refresh(); });
}

} // namespace kkm
