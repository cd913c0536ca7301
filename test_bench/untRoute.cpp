#include "untRoute.h"

#include "ui_untRoute.h"

TfrmRoute::TfrmRoute(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : SecondaryWindow(driver, dialogs, clock, DriverView::RefreshGuard::None, parent)
    , m_ui(std::make_unique<Ui::TfrmRoute>())
{
    m_ui->setupUi(this);
    // Sizeable border with system menu and maximize box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // It cannot be made smaller than its initial outer size.
    setMinimumSize(617, 443);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

TfrmRoute::~TfrmRoute() = default;

void TfrmRoute::FormCreate()
{
    initWindow(m_ui->edtResultCode, m_ui->edtBadParam);
}
