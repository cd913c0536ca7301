#include "untDevices.h"

#include "ui_untDevices.h"

TfrmDevices::TfrmDevices(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmDevices>())
{
    ui->setupUi(this);
    // Dialog border with only a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmDevices::~TfrmDevices() = default;

void TfrmDevices::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
