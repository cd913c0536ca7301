/*
 * Turns a label into a link by putting an event filter on it: events that count as activation open
 * the URL inside guarded(), and the rest pass through. The filter is a child of the label and is
 * deleted with it, while Dialogs is held by reference and must outlive the label.
 */
#include "LinkLabel.h"

#include "Dialogs.h"
#include "ErrorReport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace ui {

namespace {

// Opens the link when the label it watches is activated by mouse or keyboard.
class LinkActivation : public QObject
{
public:
    LinkActivation(QLabel *label, Dialogs &dialogs, const QUrl &url)
        : QObject(label)
        , m_label(label)
        , m_dialogs(dialogs)
        , m_url(url)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isActivation(event))
            return QObject::eventFilter(watched, event);
        guarded(m_dialogs, m_label->window(), [this] { m_dialogs.openUrl(m_url); });
        // The event is consumed, so Enter does not travel on to the window's default button.
        return true;
    }

private:
    static bool isActivation(const QEvent *event)
    {
        if (event->type() == QEvent::MouseButtonRelease)
            return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Holding a key down opens the link once, not once per repeat.
        if (key->isAutoRepeat())
            return false;
        return key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    }

    QLabel *m_label;
    Dialogs &m_dialogs;
    QUrl m_url;
};

} // namespace

void makeLink(QLabel *label, Dialogs &dialogs, const QUrl &url)
{
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::TabFocus);
    label->installEventFilter(new LinkActivation(label, dialogs, url));
}

} // namespace ui
