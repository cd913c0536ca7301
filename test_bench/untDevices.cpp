#include "untDevices.h"

#include "ui_untDevices.h"

TfrmDevices::TfrmDevices(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                         QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::SuspendedFlag, parent)
    , m_ui(std::make_unique<Ui::TfrmDevices>())
{
    m_ui->setupUi(this);
    // Dialog border with only a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmDevices::~TfrmDevices() = default;

void TfrmDevices::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}
