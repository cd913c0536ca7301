/*
 * Shows a modal box with the product name, version lines, maker's details and a logo. ShowAboutBox
 * builds the dialog, gives it the font and texts, then runs it. The constructor fills the fixed
 * texts and links; fonts, colours and the list height wait for the first show, because they depend
 * on the font and lines set in between. The logo and separator lines are painted straight onto the
 * dialog, at positions read from its child widgets.
 */
#include "Common_AboutBox.h"

#include "ui_Common_AboutBox.h"

#include "untUtil.h"

#include "ui/LinkLabel.h"
#include "ui/WindowPlacement.h"

#include <QPainter>
#include <QShowEvent>
#include <QUrl>

namespace {

// The maker's details shown in the box.
const QString MakerLine = QStringLiteral("Разработчик: ООО «Пример-Софт»");
const QString MakerAddress = QStringLiteral("Россия, 000000, г. Примерск, ул. Образцовая, д. 1\n"
                                            "Телефон: +7 (000) 000-00-00\n"
                                            "Факс: +7 (000) 000-00-01");
const QString MakerWeb = QStringLiteral("www.example.org");
const QString MakerMail = QStringLiteral("info@example.org");
const QString MakerSupport = QStringLiteral("support@example.org");

} // namespace

QString fileVersion(const QString &buildVersion)
{
    QStringList numbers = buildVersion.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return QStringLiteral("0.0.0.0");
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.mid(0, 4).join(QLatin1Char('.'));
}

void ShowAboutBox(QWidget *parent, const QString &productName, const BenchFont &font, const QStringList &lines,
                  ui::Dialogs &dialogs)
{
    TfrmAbout box(dialogs, parent);
    // Font and lines must be set before exec, since FormShow derives the label fonts and the list
    // height from them.
    applyFont(&box, font);
    box.setProductName(productName);
    box.addVersionLines(lines);
    box.exec();
}

TfrmAbout::TfrmAbout(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmAbout>())
    , m_dialogs(dialogs)
{
    m_ui->setupUi(this);
    // Dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
    ui::makeLink(m_ui->lblWebMain, m_dialogs, QUrl(QStringLiteral("http://") + MakerWeb));
    ui::makeLink(m_ui->lblEMailMain, m_dialogs, QUrl(QStringLiteral("mailto:") + MakerMail));
    ui::makeLink(m_ui->lblEMailSupport, m_dialogs, QUrl(QStringLiteral("mailto:") + MakerSupport));
}

// Defined where the generated ui header is included, since deleting the Ui object needs its
// complete type.
TfrmAbout::~TfrmAbout()
{
    FormDestroy();
}

void TfrmAbout::setProductName(const QString &productName)
{
    m_ui->lblProductName->setText(productName);
}

void TfrmAbout::addVersionLines(const QStringList &lines)
{
    m_ui->lbVersions->addItems(lines);
}

void TfrmAbout::FormCreate()
{
    m_logo = QPixmap(QStringLiteral(":/LOGOBMP"));
    m_ui->lblDevelopers->setText(MakerLine);
    m_ui->lblInfo->setText(MakerAddress);
    m_ui->lblWebMain->setText(MakerWeb);
    m_ui->lblEMailMain->setText(MakerMail);
    m_ui->lblEMailSupport->setText(MakerSupport);
}

void TfrmAbout::FormDestroy()
{
    m_logo = QPixmap();
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; the box
    // then keeps its place and styling.
    if (event->spontaneous())
        return;
    ui::centreOnScreen(this);
    FormShow();
}

void TfrmAbout::FormShow()
{
    // Starts from the dialog's font, not the label's, so showing the box again does not enlarge
    // the name further.
    QFont productFont = font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() + 4);
    m_ui->lblProductName->setFont(productFont);
    QPalette navy = m_ui->lblProductName->palette();
    navy.setColor(QPalette::WindowText, Qt::darkBlue);
    m_ui->lblProductName->setPalette(navy);

    QFont bold = font();
    bold.setBold(true);
    m_ui->lblDevelopers->setFont(bold);

    QFont link = font();
    link.setUnderline(true);
    QPalette blue = m_ui->lblWebMain->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    for (QLabel *label : {m_ui->lblWebMain, m_ui->lblEMailMain, m_ui->lblEMailSupport}) {
        label->setFont(link);
        label->setPalette(blue);
    }

    // Room for the version lines and one more, in the box's font.
    const int rows = qMax(m_ui->lbVersions->count(), 3) + 1;
    // Two extra pixels per row, plus the frame at top and bottom. No lines still give 4 rows; five
    // lines give 6.
    m_ui->lbVersions->setFixedHeight(rows * (m_ui->lbVersions->fontMetrics().height() + 2)
                                     + 2 * m_ui->lbVersions->frameWidth());
}

void TfrmAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    FormPaint();
}

void TfrmAbout::FormPaint()
{
    QPainter painter(this);
    // Geometry is read on each paint, so the drawing follows the current layout.
    const QRect logoArea = m_ui->logoArea->geometry();
    painter.fillRect(logoArea, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawLine(logoArea.topLeft(), logoArea.topRight());
    painter.drawLine(logoArea.topLeft(), logoArea.bottomLeft());
    // The offset of 4 pixels keeps the logo off the grey edge lines.
    painter.drawPixmap(logoArea.topLeft() + QPoint(4, 4), m_logo);

    painter.setPen(Qt::black);
    const int left = logoArea.right() + 8;
    const int below = m_ui->lblProductName->geometry().bottom() + 4;
    painter.drawLine(left, below, width() - 1, below);
    painter.drawLine(left, below + 3, width() - 1, below + 3);
    const int aboveOk = m_ui->btnOk->geometry().top() - 6;
    painter.drawLine(0, aboveOk, width() - 1, aboveOk);
}
