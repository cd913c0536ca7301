/*
 * Plays the user for code that opens dialogs. A test queues answers, and each dialog method packs
 * its arguments into a Prompt and hands it to take, which records it and gives out the first
 * answer if the kinds agree. The method then unpacks the alternative of the variant that belongs
 * to its kind. Without a fitting answer the test fails, but the method still returns a refusal or
 * an empty result, so the caller can go on.
 */
#include "FakeDialogs.h"

#include <QTest>

namespace testsupport {

namespace {

const char *kindName(FakeDialogs::Kind kind)
{
    switch (kind) {
    case FakeDialogs::Kind::Message: return "message box";
    case FakeDialogs::Kind::OpenFile: return "file-open dialog";
    case FakeDialogs::Kind::SaveFile: return "file-save dialog";
    case FakeDialogs::Kind::Font: return "font dialog";
    case FakeDialogs::Kind::Url: break;
    }
    return "shell open";
}

} // namespace

FakeDialogs::~FakeDialogs()
{
    verify();
}

void FakeDialogs::answerMessage(QMessageBox::StandardButton button)
{
    // The index picks the alternative by its place in Answer: 0 button, 1 file name, 2 font, 3
    // bool, 4 font choice. Reordering the variant means changing these too.
    m_answers.enqueue({Kind::Message, Answer(std::in_place_index<0>, button)});
}

// An empty optional is an answer as well: it is used up by the prompt and returned as nullopt
// without failing the test.
void FakeDialogs::answerOpenFile(std::optional<QString> fileName)
{
    m_answers.enqueue({Kind::OpenFile, Answer(std::in_place_index<1>, std::move(fileName))});
}

void FakeDialogs::answerSaveFile(std::optional<QString> fileName)
{
    m_answers.enqueue({Kind::SaveFile, Answer(std::in_place_index<1>, std::move(fileName))});
}

void FakeDialogs::answerFont(std::optional<QFont> font)
{
    m_answers.enqueue({Kind::Font, Answer(std::in_place_index<2>, std::move(font))});
}

// Queued under the same kind as answerFont; chooseFont tells the two apart by the alternative
// held.
void FakeDialogs::answerFontChoice(std::optional<ui::FontChoice> choice)
{
    m_answers.enqueue({Kind::Font, Answer(std::in_place_index<4>, std::move(choice))});
}

void FakeDialogs::answerUrl(bool opened)
{
    m_answers.enqueue({Kind::Url, Answer(std::in_place_index<3>, opened)});
}

bool FakeDialogs::verify()
{
    if (m_answers.isEmpty())
        return true;
    const QByteArray text = QStringLiteral("%1 scripted answer(s) left unused, the first for a %2")
                                .arg(m_answers.size())
                                .arg(QLatin1String(kindName(m_answers.head().kind)))
                                .toUtf8();
    // The text above needed the head of the queue; clearing now keeps the destructor from
    // reporting again.
    m_answers.clear();
    QTest::qFail(text.constData(), __FILE__, __LINE__);
    return false;
}

// The recorded prompts go too, so prompts() starts afresh.
void FakeDialogs::reset()
{
    m_answers.clear();
    m_prompts.clear();
}

std::optional<FakeDialogs::Answer> FakeDialogs::take(const Prompt &prompt)
{
    // Recorded before the check, so an unexpected prompt is listed as well.
    m_prompts.append(prompt);
    // A mismatched answer stays at the head: with a file-open answer queued, a message box fails
    // the test, and the next file-open prompt still gets that answer.
    if (m_answers.isEmpty() || m_answers.head().kind != prompt.kind) {
        const QByteArray text = QStringLiteral("unexpected %1: \"%2\" / \"%3\"")
                                    .arg(QLatin1String(kindName(prompt.kind)), prompt.caption, prompt.text)
                                    .toUtf8();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
        return std::nullopt;
    }
    return m_answers.dequeue().answer;
}

QMessageBox::StandardButton FakeDialogs::message(QWidget *, const QString &caption, const QString &text,
                                                 QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    // Filled by position, so the values must follow the order of Prompt's fields.
    Prompt prompt{Kind::Message, caption, text, icon, buttons, defaultButton, {}, {}, {}, {}, 0};
    const std::optional<Answer> answer = take(prompt);
    if (!answer) // the escape answer of the box
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
            : buttons.testFlag(QMessageBox::No)      ? QMessageBox::No
                                                     : QMessageBox::Ok;
    // Answers of this kind are queued only by answerMessage, so the button is the alternative
    // held.
    return std::get<QMessageBox::StandardButton>(*answer);
}

std::optional<QString> FakeDialogs::openFileName(QWidget *, const ui::FileDialogOptions &options)
{
    Prompt prompt{
        Kind::OpenFile, options.title, {}, QMessageBox::NoIcon, {}, QMessageBox::NoButton, options, {}, {}, {}, 0};
    const std::optional<Answer> answer = take(prompt);
    // The outer optional tells whether an answer came, the inner one is the answer; both empty
    // cases return nullopt, but only the first has failed the test.
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<QString> FakeDialogs::saveFileName(QWidget *, const ui::FileDialogOptions &options)
{
    Prompt prompt{
        Kind::SaveFile, options.title, {}, QMessageBox::NoIcon, {}, QMessageBox::NoButton, options, {}, {}, {}, 0};
    const std::optional<Answer> answer = take(prompt);
    return answer ? std::get<std::optional<QString>>(*answer) : std::nullopt;
}

std::optional<ui::FontChoice> FakeDialogs::chooseFont(QWidget *, const ui::FontChoice &initial)
{
    Prompt prompt{
        Kind::Font,     {}, {}, QMessageBox::NoIcon, {}, QMessageBox::NoButton, {}, initial.font, {}, initial.color,
        initial.charset};
    const std::optional<Answer> answer = take(prompt);
    if (!answer)
        return std::nullopt;
    // A full choice is returned as scripted, empty or not; otherwise the answer came from
    // answerFont.
    if (const auto *choice = std::get_if<std::optional<ui::FontChoice>>(&*answer))
        return *choice;
    const std::optional<QFont> &font = std::get<std::optional<QFont>>(*answer);
    if (!font)
        return std::nullopt;
    return ui::FontChoice(*font, initial.color, initial.charset);
}

bool FakeDialogs::openUrl(const QUrl &url)
{
    // The address also goes into text, so that promptTexts and the failure message show it.
    Prompt prompt{Kind::Url, {}, url.toString(), QMessageBox::NoIcon, {}, QMessageBox::NoButton, {}, {}, url, {}, 0};
    const std::optional<Answer> answer = take(prompt);
    return answer && std::get<bool>(*answer);
}

// Prompts without text still take a place: two file dialogs alone give " | ".
QString FakeDialogs::promptTexts() const
{
    QStringList texts;
    for (const Prompt &prompt : m_prompts)
        texts << prompt.text;
    return texts.join(QStringLiteral(" | "));
}

} // namespace testsupport
