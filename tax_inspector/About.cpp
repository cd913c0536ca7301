#include "About.h"

#include "ui_About.h"

#include "ui/Dialogs.h"
#include "ui/ErrorReport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

namespace {

const QString Maker = QStringLiteral("ООО «Ордис-Софт»");
const QString WebAddress = QStringLiteral("https://www.ordis-soft.example/");
const QString InfoAddress = QStringLiteral("info@ordis-soft.example");
const QString SupportAddress = QStringLiteral("support@ordis-soft.example");
const QString PostalAddress = QStringLiteral("Адрес: 127000, г. Москва, ул. Примерная, д. 1\n"
                                             "Телефон: (495) 000-00-00\n"
                                             "Факс: (495) 000-00-01");

} // namespace

TfrmAbout::TfrmAbout(ui::Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmAbout>())
    , m_dialogs(dialogs)
{
    // The picture lives in this static library's resources.
    Q_INIT_RESOURCE(Nalvis);
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    ui->Label2->setText(QStringLiteral("Разработчик: ") + Maker);
    makeLink(ui->Label4, WebAddress);
    makeLink(ui->Label6, InfoAddress);
    makeLink(ui->Label8, SupportAddress);
    ui->Label10->setText(QStringLiteral(NALVIS_VERSION));

    ui->Memo1->setPlainText(PostalAddress);
    QPalette memoPalette = ui->Memo1->palette();
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    ui->Memo1->setPalette(memoPalette);
    const QFontMetrics metrics(ui->Memo1->font());
    ui->Memo1->setFixedHeight(metrics.lineSpacing() * 3 + 2 * int(ui->Memo1->document()->documentMargin()) + 4);
    int widest = 0;
    for (const QString &line : PostalAddress.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    ui->Memo1->setMinimumWidth(widest + 2 * int(ui->Memo1->document()->documentMargin()) + 8);

    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::makeLink(QLabel *label, const QString &text)
{
    label->setText(text);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: blue;"));
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::TabFocus);
    label->setAccessibleName(text);
    label->installEventFilter(this);
}

bool TfrmAbout::eventFilter(QObject *watched, QEvent *event)
{
    bool activated = false;
    if (event->type() == QEvent::MouseButtonRelease)
        activated = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    else if (event->type() == QEvent::KeyPress)
        activated = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    if (activated) {
        if (watched == ui->Label4)
            Label4Click();
        else if (watched == ui->Label6)
            Label6Click();
        else if (watched == ui->Label8)
            Label8Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The window has no cancel button: Escape does not close it, only OK does.
void TfrmAbout::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAbout::Label4Click()
{
    ui::guarded(m_dialogs, this, [&] { m_dialogs.openUrl(QUrl(WebAddress)); });
}

void TfrmAbout::Label6Click()
{
    ui::guarded(m_dialogs, this, [&] { m_dialogs.openUrl(QUrl(QStringLiteral("mailto:") + InfoAddress)); });
}

void TfrmAbout::Label8Click()
{
    ui::guarded(m_dialogs, this, [&] { m_dialogs.openUrl(QUrl(QStringLiteral("mailto:") + SupportAddress)); });
}
