#pragma once

#include <QValidator>

#include <functional>

class QLineEdit;

// Puts text that reaches a line edit other than by typed keys (pasted,
// dropped, inserted by a selection click) through the key filter of the edit,
// one character at a time as if typed: what the filter refuses is left out,
// the rest goes in. Typed keys meet the same filter and pass unchanged.
class InsertedTextFilter : public QValidator
{
public:
    // Whether typed is taken into a field that holds text.
    using KeyFilter = std::function<bool(const QString &text, QChar typed)>;

    InsertedTextFilter(QLineEdit *edit, KeyFilter keyFilter);

    State validate(QString &input, int &pos) const override;

private:
    KeyFilter m_keyFilter;
    // The text the edit held after the last change.
    mutable QString m_previous;
};
