#include "untStat.h"

#include "ui_untStat.h"

TfrmStatus::TfrmStatus(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmStatus>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmStatus::~TfrmStatus() = default;

void TfrmStatus::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
