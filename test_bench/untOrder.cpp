#include "untOrder.h"

#include "ui_untOrder.h"

TfrmOrder::TfrmOrder(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmOrder>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmOrder::~TfrmOrder() = default;

void TfrmOrder::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
