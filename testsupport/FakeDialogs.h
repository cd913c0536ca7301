#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace testsupport {

// Answers prompts from a queue and records each prompt. A prompt that comes
// without a queued answer of its kind, and an answer left unused when the
// fake is destroyed (or verify() is called), fail the running test.
class FakeDialogs : public ui::Dialogs
{
public:
    enum class Kind { Message, OpenFile, SaveFile, Font, Url };
    struct Prompt
    {
        Kind kind;
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        ui::FileDialogOptions file;
        QFont font;
        QUrl url;
        QColor fontColor;
        int fontCharset = 0;
    };

    ~FakeDialogs() override;

    // Queue answers, in the order the prompts will come.
    void answerMessage(QMessageBox::StandardButton button);
    void answerOpenFile(std::optional<QString> fileName);
    void answerSaveFile(std::optional<QString> fileName);
    // A font alone leaves the colour and character set as offered.
    void answerFont(std::optional<QFont> font);
    void answerFontChoice(std::optional<ui::FontChoice> choice);
    void answerUrl(bool opened = true);

    const QList<Prompt> &prompts() const { return m_prompts; }
    // The texts of the prompts so far, for a failure message.
    QString promptTexts() const;
    int pendingAnswers() const { return int(m_answers.size()); }
    // Fails the running test if answers are left; returns whether none were.
    bool verify();
    // Drops the answers left (after a test has failed for another reason).
    void reset();

    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> openFileName(QWidget *parent, const ui::FileDialogOptions &options) override;
    std::optional<QString> saveFileName(QWidget *parent, const ui::FileDialogOptions &options) override;
    std::optional<ui::FontChoice> chooseFont(QWidget *parent, const ui::FontChoice &initial) override;
    bool openUrl(const QUrl &url) override;

private:
    using Answer = std::variant<QMessageBox::StandardButton, std::optional<QString>, std::optional<QFont>, bool,
                                std::optional<ui::FontChoice>>;
    struct Queued
    {
        Kind kind;
        Answer answer;
    };
    std::optional<Answer> take(const Prompt &prompt);

    QQueue<Queued> m_answers;
    QList<Prompt> m_prompts;
};

} // namespace testsupport
