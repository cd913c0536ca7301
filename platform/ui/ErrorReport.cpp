#include "ErrorReport.h"

#include "Dialogs.h"

#include <QGuiApplication>

namespace ui {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

void reportError(Dialogs &dialogs, QWidget *parent, const QString &text)
{
    dialogs.message(parent, QGuiApplication::applicationDisplayName(), text, QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::Ok);
}

} // namespace ui
