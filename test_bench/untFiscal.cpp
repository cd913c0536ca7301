#include "untFiscal.h"

#include "ui_untFiscal.h"

TfrmFiscal::TfrmFiscal(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmFiscal>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmFiscal::~TfrmFiscal() = default;

void TfrmFiscal::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
