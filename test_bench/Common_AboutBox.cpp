#include "Common_AboutBox.h"

#include "ui_Common_AboutBox.h"

#include "untUtil.h"

#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QUrl>

#include <functional>

namespace {

// The maker's details shown in the box.
const QString MakerLine = QStringLiteral("Разработчик: ООО «Пример-Софт»");
const QString MakerAddress = QStringLiteral("Россия, 000000, г. Примерск, ул. Образцовая, д. 1\n"
                                            "Телефон: +7 (000) 000-00-00\n"
                                            "Факс: +7 (000) 000-00-01");
const QString MakerWeb = QStringLiteral("www.example.org");
const QString MakerMail = QStringLiteral("info@example.org");
const QString MakerSupport = QStringLiteral("support@example.org");

// Runs a handler when the label is clicked.
class ClickFilter : public QObject
{
public:
    ClickFilter(QWidget *label, std::function<void()> handler)
        : QObject(label)
        , m_handler(std::move(handler))
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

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
    applyFont(&box, font);
    box.setProductName(productName);
    box.addVersionLines(lines);
    box.exec();
}

TfrmAbout::TfrmAbout(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAbout>())
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    // Dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    new ClickFilter(ui->lblWebMain, [this] { lblWebMainClick(); });
    new ClickFilter(ui->lblEMailMain, [this] { lblEMailMainClick(); });
    new ClickFilter(ui->lblEMailSupport, [this] { lblEMailSupportClick(); });
    FormCreate();
}

TfrmAbout::~TfrmAbout()
{
    FormDestroy();
}

void TfrmAbout::setProductName(const QString &productName)
{
    ui->lblProductName->setText(productName);
}

void TfrmAbout::addVersionLines(const QStringList &lines)
{
    ui->lbVersions->addItems(lines);
}

void TfrmAbout::FormCreate()
{
    m_logo = QPixmap(QStringLiteral(":/LOGOBMP"));
    ui->lblDevelopers->setText(MakerLine);
    ui->lblInfo->setText(MakerAddress);
    ui->lblWebMain->setText(MakerWeb);
    ui->lblEMailMain->setText(MakerMail);
    ui->lblEMailSupport->setText(MakerSupport);
}

void TfrmAbout::FormDestroy()
{
    m_logo = QPixmap();
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ui::centreOnScreen(this);
    FormShow();
}

void TfrmAbout::FormShow()
{
    QFont productFont = font();
    productFont.setBold(true);
    productFont.setPointSizeF(productFont.pointSizeF() + 4);
    ui->lblProductName->setFont(productFont);
    QPalette navy = ui->lblProductName->palette();
    navy.setColor(QPalette::WindowText, Qt::darkBlue);
    ui->lblProductName->setPalette(navy);

    QFont bold = font();
    bold.setBold(true);
    ui->lblDevelopers->setFont(bold);

    QFont link = font();
    link.setUnderline(true);
    QPalette blue = ui->lblWebMain->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    for (QLabel *label : {ui->lblWebMain, ui->lblEMailMain, ui->lblEMailSupport}) {
        label->setFont(link);
        label->setPalette(blue);
    }

    // Room for the version lines and one more, in the box's font.
    const int rows = qMax(ui->lbVersions->count(), 3) + 1;
    ui->lbVersions->setFixedHeight(rows * (ui->lbVersions->fontMetrics().height() + 2)
                                   + 2 * ui->lbVersions->frameWidth());
}

void TfrmAbout::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    FormPaint();
}

void TfrmAbout::FormPaint()
{
    QPainter painter(this);
    const QRect logoArea = ui->logoArea->geometry();
    painter.fillRect(logoArea, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawLine(logoArea.topLeft(), logoArea.topRight());
    painter.drawLine(logoArea.topLeft(), logoArea.bottomLeft());
    painter.drawPixmap(logoArea.topLeft() + QPoint(4, 4), m_logo);

    painter.setPen(Qt::black);
    const int left = logoArea.right() + 8;
    const int below = ui->lblProductName->geometry().bottom() + 4;
    painter.drawLine(left, below, width() - 1, below);
    painter.drawLine(left, below + 3, width() - 1, below + 3);
    const int aboveOk = ui->btnOk->geometry().top() - 6;
    painter.drawLine(0, aboveOk, width() - 1, aboveOk);
}

void TfrmAbout::lblWebMainClick()
{
    ui::guarded(m_dialogs, this, [this] { m_dialogs.openUrl(QUrl(QStringLiteral("http://") + ui->lblWebMain->text())); });
}

void TfrmAbout::lblEMailMainClick()
{
    ui::guarded(m_dialogs, this,
                [this] { m_dialogs.openUrl(QUrl(QStringLiteral("mailto:") + ui->lblEMailMain->text())); });
}

void TfrmAbout::lblEMailSupportClick()
{
    ui::guarded(m_dialogs, this,
                [this] { m_dialogs.openUrl(QUrl(QStringLiteral("mailto:") + ui->lblEMailSupport->text())); });
}
