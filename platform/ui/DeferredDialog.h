#pragma once

#include <QDialog>

namespace ui {

// A dialog made when its program starts whose controls are built only when
// it first shows, or when its owner first fills it: a window that most runs
// never open then costs the start nothing but itself.
class DeferredDialog : public QDialog
{
public:
    using QDialog::QDialog;

    // Builds the controls now, once; showing the dialog does it before the
    // dialog is laid out.
    void buildControls();
    void setVisible(bool visible) override;

protected:
    // The dialog's form, its handlers and whatever else works on its
    // controls.
    virtual void createControls() = 0;
    // Until then a change of the dialog's font has nothing to fit.
    bool controlsBuilt() const { return m_controlsBuilt; }

private:
    bool m_controlsBuilt = false;
};

} // namespace ui
