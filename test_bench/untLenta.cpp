#include "untLenta.h"

#include "ui_untLenta.h"

TfrmLenta::TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent)
    : SecondaryWindow(driver, dialogs, parent)
    , ui(std::make_unique<Ui::TfrmLenta>())
{
    ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmLenta::~TfrmLenta() = default;

void TfrmLenta::FormCreate()
{
    initWindow(ui->edtResultCode, ui->edtBadParam);
}
