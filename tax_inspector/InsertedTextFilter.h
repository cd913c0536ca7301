#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

// Puts text that reaches a line edit other than by typed keys (pasted,
// dropped, inserted by a selection click) through the key filter of the edit,
// one character at a time as if typed. A text of which the filter would
// refuse any character is refused whole, with a beep: leaving characters out
// would change a number ("2.5" into "25"). An accepted text is cut to the
// edit's length limit, which the filter takes over from the edit so that the
// whole text is judged before it is cut. Typed keys meet the same filter and
// pass unchanged.
class InsertedTextFilter : public QValidator
{
public:
    // Whether typed is taken into a field that holds text.
    using KeyFilter = std::function<bool(const QString &text, QChar typed)>;

    InsertedTextFilter(QLineEdit *edit, KeyFilter keyFilter);

    State validate(QString &input, int &pos) const override;

private:
    KeyFilter m_keyFilter;
    int m_maxLength;
    // The text the edit held after the last change.
    mutable QString m_previous;
};
