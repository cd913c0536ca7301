#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace ui {

struct FileDialogOptions
{
    QString title;            // empty: the toolkit's own title
    QString filter;           // Qt form: "Драйвер (*.dll)"; several separated by ";;"
    QString defaultExtension; // without the dot, added when the user types none
    QString fileName;         // preset file name
    QString directory;        // starting folder; empty: the current one
    // Whether a save dialog asks before it lets an existing file be chosen.
    bool confirmOverwrite = true;
};

// A font as the platform's font dialog offers it: face, size and styles,
// the text colour (invalid: the system's colour of window text) and the
// character set (a Windows code: 204 Cyrillic, 0 Western European, ...).
struct FontChoice
{
    static constexpr int Cyrillic = 204;

    // Implicit from a font: a choice that leaves colour and set as they are.
    FontChoice(const QFont &chosenFont = QFont(), const QColor &chosenColor = QColor(), int chosenCharset = Cyrillic);

    QFont font;
    QColor color;
    int charset = Cyrillic;
};

// Every prompt a program shows goes through this seam, so that tests can
// answer them from a script.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message box: caption, text, icon, buttons, default button; returns
    // the button pressed (Escape or closing gives the escape button Qt picks).
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                                QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
        = 0;

    // The chosen file, or nothing when cancelled.
    virtual std::optional<QString> openFileName(QWidget *parent, const FileDialogOptions &options) = 0;
    virtual std::optional<QString> saveFileName(QWidget *parent, const FileDialogOptions &options) = 0;

    // The chosen font, colour and character set, or nothing when cancelled.
    virtual std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial) = 0;

    // The desktop shell's open action (web address, mailto: link).
    virtual bool openUrl(const QUrl &url) = 0;

    // Shorthand for an OK box.
    void inform(QWidget *parent, const QString &caption, const QString &text,
                QMessageBox::Icon icon = QMessageBox::Information);
};

// A message text as a message box shows it. Texts break lines with CR LF,
// and some with LF CR, each pair one break, while Qt breaks at every CR and
// LF: every pair and every lone CR become one LF.
QString displayedMessageText(QString text);

// The real dialogs of the toolkit.
class QtDialogs : public Dialogs
{
public:
    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> openFileName(QWidget *parent, const FileDialogOptions &options) override;
    std::optional<QString> saveFileName(QWidget *parent, const FileDialogOptions &options) override;
    std::optional<FontChoice> chooseFont(QWidget *parent, const FontChoice &initial) override;
    bool openUrl(const QUrl &url) override;
};

} // namespace ui
