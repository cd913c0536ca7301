#include "untPLU.h"

#include "ui_untPLU.h"

TfrmPLU::TfrmPLU(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmPLU>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmPLU::~TfrmPLU() = default;

void TfrmPLU::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
