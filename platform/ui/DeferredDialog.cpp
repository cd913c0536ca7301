/*
 * Builds a dialog's controls at most once, on its first show or on an earlier explicit request.
 */
#include "DeferredDialog.h"

namespace ui {

void DeferredDialog::buildControls()
{
    if (m_controlsBuilt)
        return;
    // Set before the call, so that a createControls which shows the dialog does not build again.
    m_controlsBuilt = true;
    createControls();
}

void DeferredDialog::setVisible(bool visible)
{
    if (visible)
        buildControls();
    QDialog::setVisible(visible);
}

} // namespace ui
