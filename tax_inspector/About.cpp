/*
 * Builds a fixed-size dialog from the constants below and passes the web and mail addresses
 * through one helper, which styles a label and turns it into a link. The constructor sets up
 * everything except the picture, which is loaded at the first request to show the dialog, before
 * the base class makes it visible. A showing then reaches showEvent, which moves the focus to the
 * OK button.
 */
#include "About.h"

#include "ui_About.h"

#include "ui/DesktopKeys.h"
#include "ui/LinkLabel.h"

#include <QPixmap>
#include <QUrl>

namespace {

const QString Maker = QStringLiteral("ООО «Ордис-Софт»");
const QString WebAddress = QStringLiteral("https://www.ordis-soft.example/");
const QString InfoAddress = QStringLiteral("info@ordis-soft.example");
const QString SupportAddress = QStringLiteral("support@ordis-soft.example");
// The text has three lines, and the memo's height below counts on three; a line added or removed
// here needs that factor changed too.
const QString PostalAddress = QStringLiteral("Адрес: 127000, г. Москва, ул. Примерная, д. 1\n"
                                             "Телефон: (495) 000-00-00\n"
                                             "Факс: (495) 000-00-01");

} // namespace

TfrmAbout::TfrmAbout(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmAbout>())
    , m_dialogs(dialogs)
{
    // The picture lives in this static library's resources.
    Q_INIT_RESOURCE(Nalvis);
    m_ui->setupUi(this);
    // With only the title hint given, the title bar has no close button, which leaves OK as the
    // way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_ui->Label2->setText(QStringLiteral("Разработчик: ") + Maker);
    showLink(m_ui->Label4, WebAddress, QUrl(WebAddress));
    showLink(m_ui->Label6, InfoAddress, QUrl(QStringLiteral("mailto:") + InfoAddress));
    showLink(m_ui->Label8, SupportAddress, QUrl(QStringLiteral("mailto:") + SupportAddress));
    m_ui->Label10->setText(QStringLiteral(NALVIS_VERSION));

    m_ui->Memo1->setPlainText(PostalAddress);
    QPalette memoPalette = m_ui->Memo1->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    m_ui->Memo1->setPalette(memoPalette);
    const QFontMetrics metrics(m_ui->Memo1->font());
    // Three text lines, the document margin above and below, and 4 pixels over: a line spacing of
    // 16 and a margin of 4 give 48 + 8 + 4 = 60.
    m_ui->Memo1->setFixedHeight(metrics.lineSpacing() * 3 + 2 * int(m_ui->Memo1->document()->documentMargin()) + 4);
    int widest = 0;
    for (const QString &line : PostalAddress.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    m_ui->Memo1->setMinimumWidth(widest + 2 * int(m_ui->Memo1->document()->documentMargin()) + 8);

    connect(m_ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    // No cancel button: Esc does not close the window, only OK does.
    ui::setCancelButton(this, nullptr);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::setVisible(bool visible)
{
    // Before the window's layout fixes its size for the showing.
    if (visible && m_ui->Image1->pixmap().isNull())
        m_ui->Image1->setPixmap(QPixmap(QStringLiteral(":/nalvis/logo.png")));
    QDialog::setVisible(visible);
}

void TfrmAbout::showLink(QLabel *label, const QString &text, const QUrl &url)
{
    label->setText(text);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    label->setAccessibleName(text);
    ui::makeLink(label, m_dialogs, url);
}

// The first Enter presses OK, not the link that comes first in the tab order.
void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_ui->Button1->setFocus();
}
