#include "untProg.h"

#include "ui_untProg.h"

TfrmProgramming::TfrmProgramming(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
                                 QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::SuspendedFlag, parent)
    , m_ui(std::make_unique<Ui::TfrmProgramming>())
{
    m_ui->setupUi(this);
    // Dialog border without system menu or close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmProgramming::~TfrmProgramming() = default;

void TfrmProgramming::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}
