/*
 * Turns exceptions from window handlers into an error box and names the window for the call trace.
 * A click runs its handler inside guarded, which takes the name from traceWindowOf and passes a
 * caught error's text to reportError.
 */
#include "ErrorReport.h"

#include "Dialogs.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QWidget>

namespace ui {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString traceWindowOf(const QWidget *parent)
{
    if (!parent)
        return automation::TraceOrigin::current();
    const QWidget *window = parent->window();
    QString name = QLatin1String(window->metaObject()->className());
    const QVariant page = window->property("tracePage");
    // A window of class Foo whose tracePage is 2 is named "Foo/2".
    if (page.isValid())
        name += QLatin1Char('/') + page.toString();
    return name;
}

void reportError(Dialogs &dialogs, QWidget *parent, const QString &text)
{
    dialogs.message(parent, QGuiApplication::applicationDisplayName(), text, QMessageBox::Critical, QMessageBox::Ok,
                    QMessageBox::Ok);
}

void connectGuarded(QAbstractButton *button, Dialogs &dialogs, QWidget *parent, std::function<void()> handler)
{
    // With parent as the context object, Qt drops the connection when parent is destroyed. dialogs
    // is held by reference and must outlive the connection.
    QObject::connect(button, &QAbstractButton::clicked, parent,
                     [&dialogs, parent, handler = std::move(handler)] { guarded(dialogs, parent, handler); });
}

} // namespace ui
