#pragma once

#include "SecondaryWindow.h"

#include <memory>

namespace Ui {
class TfrmRoute;
}

// The window of the fare table of one route.
class TfrmRoute : public SecondaryWindow
{
    Q_OBJECT

public:
    TfrmRoute(automation::AutomationObject &driver, ui::Dialogs &dialogs, const Clock &clock,
              QWidget *parent = nullptr);
    ~TfrmRoute() override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmRoute> m_ui;
};
