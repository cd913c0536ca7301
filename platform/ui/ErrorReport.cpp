/*
 * Brings errors to the user as a critical message box, and wraps button handlers so that their
 * exceptions end there.
 */
#include "ErrorReport.h"

#include "Dialogs.h"

#include <QAbstractButton>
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

void connectGuarded(QAbstractButton *button, Dialogs &dialogs, QWidget *parent, std::function<void()> handler)
{
    // dialogs is captured by reference and must outlive the connection; parent is the context
    // object, which bounds the connection's life.
    QObject::connect(button, &QAbstractButton::clicked, parent,
                     [&dialogs, parent, handler = std::move(handler)] { guarded(dialogs, parent, handler); });
}

} // namespace ui
