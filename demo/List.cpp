#include "List.h"

#include "ui_List.h"

#include "ui/DesktopKeys.h"
#include "ui/WindowPlacement.h"

TListForm::TListForm(QWidget *parent)
    : DeferredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::ListForm>())
{
    // Named from its creation; its form comes with its first showing.
    setObjectName(QStringLiteral("ListForm"));
}

void TListForm::createControls()
{
    m_ui->setupUi(this);
    // No button of the window is named for Esc.
    ui::setCancelButton(this, nullptr);
    // The user can widen any column; the list scrolls when they no longer fit.
    QHeaderView *header = m_ui->ListView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    m_ui->ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedSize(sizeHint());
    connect(m_ui->CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

TListForm::~TListForm() = default;

void TListForm::clearList()
{
    buildControls();
    m_ui->ListView->clear();
}

void TListForm::addRow(const QStringList &columns)
{
    buildControls();
    auto *item = new QTreeWidgetItem(m_ui->ListView, columns);
    for (int column : {0, 2, 3})
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // A name of 51 characters is wider than its column: hovering shows it whole.
    for (int column = 0; column < columns.size(); ++column)
        item->setToolTip(column, columns.at(column));
}

void TListForm::fitColumns()
{
    QTreeWidget *list = m_ui->ListView;
    int numbers = 0;
    for (int column : {0, 2, 3}) {
        list->resizeColumnToContents(column);
        numbers += list->columnWidth(column);
    }
    // The name gets what the numbers leave: in a view 400 wide with 180 taken, it gets 220. It
    // never gets less than its heading needs, and the list then scrolls sideways.
    list->setColumnWidth(1, qMax(list->header()->sectionSizeHint(1), list->viewport()->width() - numbers));
}

void TListForm::setCredit(const QString &text)
{
    buildControls();
    m_ui->CreditLabel->setText(text);
}

void TListForm::setDiscount(const QString &text)
{
    buildControls();
    m_ui->DiscountLabel->setText(text);
}

void TListForm::setType(const QString &text)
{
    buildControls();
    m_ui->TypePanel->setText(text);
}

void TListForm::showEvent(QShowEvent *event)
{
    ui::centreOnScreen(this);
    QDialog::showEvent(event);
    // Runs on each showing, so widths the user dragged are replaced the next time the list opens.
    fitColumns();
}
