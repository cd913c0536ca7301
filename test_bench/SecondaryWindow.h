#pragma once

#include "DriverView.h"

#include <QDialog>

class QLineEdit;
class QShowEvent;

namespace automation {
class AutomationObject;
}
namespace ui {
class Dialogs;
}

// A window that the main window shows modally, created once at start-up
// and kept for the whole run. Its caption is the driver's description
// followed by the window's design caption; showing it refreshes it.
class SecondaryWindow : public QDialog
{
    Q_OBJECT

public:
    SecondaryWindow(automation::AutomationObject &driver, ui::Dialogs &dialogs, QWidget *parent);

    // The window refresh: the result panel, then the window's properties.
    virtual void refreshWindow();

protected:
    // For the derived window once its controls exist: binds the result
    // panel and puts the driver's description before the design caption.
    void initWindow(QLineEdit *resultCode, QLineEdit *badParam);

    virtual void FormShow();
    void showEvent(QShowEvent *event) override;

    DriverView &view() { return m_view; }

private:
    DriverView m_view;
};
