/*
 * Holds the helpers the demo's forms share: message boxes, number formatting and two guards on
 * text edits. One guard looks at key presses before the edit sees them; the other looks at the
 * text after each change and puts back the last accepted one. Both live as long as the edit they
 * watch.
 */
#include "DemoSupport.h"

#include "CheckBaseLibrary.h"
#include "Cp1251.h"
#include "ui/Dialogs.h"
#include "ui/LocaleFormat.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <memory>

namespace demo {

namespace {

// Sits in front of an edit and asks m_accept about each printable key. Returning false lets the
// event go on to the edit; returning true swallows it.
class TypedCharacterFilter : public QObject
{
public:
    TypedCharacterFilter(QObject *parent, std::function<bool(QChar)> accept)
        : QObject(parent)
        , m_accept(std::move(accept))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only characters that would be typed; shortcuts and control keys pass.
        if (text.size() != 1 || !text.at(0).isPrint() || key->modifiers().testFlag(Qt::ControlModifier))
            return false;
        if (m_accept(text.at(0)))
            return false;
        QApplication::beep();
        return true;
    }

private:
    std::function<bool(QChar)> m_accept;
};

} // namespace

void showMessage(ui::Dialogs &dialogs, QWidget *parent, const QString &text)
{
    dialogs.message(parent, QGuiApplication::applicationDisplayName(), text, QMessageBox::NoIcon, QMessageBox::Ok,
                    QMessageBox::Ok);
}

void showLibraryError(CheckBaseLibrary &library, ui::Dialogs &dialogs, QWidget *parent)
{
    const QString text = library.GetErrorMsg();
    showMessage(dialogs, parent, text);
}

void showInputError(ui::Dialogs &dialogs, QWidget *parent, const QString &text)
{
    dialogs.message(parent, QStringLiteral("Ошибка"), text, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
}

QString formatFixed(double value, int decimals)
{
    // A value that rounds to zero shows as zero, never as "-0.00".
    if (std::abs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    // Digits 0-9 and "-" whatever the locale, with its decimal separator.
    QString text = QLocale::c().toString(value, 'f', decimals);
    text.replace(QLatin1Char('.'), ui::decimalSeparator());
    return text;
}

QString formatAmount(double value)
{
    return formatFixed(value, 2) + QStringLiteral(" р.");
}

int countSeparators(const QString &text)
{
    return int(text.count(ui::decimalSeparator()));
}

void filterTypedCharacters(QLineEdit *edit, std::function<bool(QChar)> accept)
{
    // The edit is the filter's parent, so Qt deletes the filter together with it.
    edit->installEventFilter(new TypedCharacterFilter(edit, std::move(accept)));
}

void refuseOutsideCp1251(QLineEdit *edit, ui::Dialogs &dialogs, QWidget *parent)
{
    // The lambda holds this shared text for as long as the connection exists, so it outlives the
    // function and carries the last accepted text from one change to the next.
    auto accepted = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, &dialogs, parent, accepted](const QString &text) {
        const QString outside = charactersOutsideCp1251(text);
        if (outside.isEmpty()) {
            *accepted = text;
            return;
        }
        // Moves the cursor back by as much as the text grew. If three characters are pasted at
        // position 2 of a text of four, the cursor is at 5 and the size is 7, so 5 - 3 gives 2
        // again.
        const int cursor = edit->cursorPosition() - int(text.size() - accepted->size());
        // This signals textChanged once more. When the restored text passes the test, the nested
        // call merely stores it and returns, so the message below appears once.
        edit->setText(*accepted);
        edit->setCursorPosition(qBound(0, cursor, int(accepted->size())));
        QApplication::beep();
        showInputError(
            dialogs, parent,
            QStringLiteral("Символы «%1» нельзя передать в ККМ: их нет в кодировке Windows-1251.").arg(outside));
    });
}

void focusEdit(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

} // namespace demo
