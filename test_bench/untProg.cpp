#include "untProg.h"

#include "ui_untProg.h"

TfrmProgramming::TfrmProgramming(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmProgramming>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmProgramming::~TfrmProgramming() = default;

void TfrmProgramming::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
