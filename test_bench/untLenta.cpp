#include "untLenta.h"

#include "ui_untLenta.h"

TfrmLenta::TfrmLenta(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmLenta>())
{
    m_ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmLenta::~TfrmLenta() = default;

void TfrmLenta::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}
