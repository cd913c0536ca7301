/*
 * Filters changes to a line edit by comparing the new text with the text kept from the last
 * change. With "120" kept and "3a4" inserted before the 0, validate finds "3a4" between "12" and
 * "0"; a digit filter leaves "12340" with the cursor at 4.
 */
#include "InsertedTextFilter.h"

#include <QLineEdit>

InsertedTextFilter::InsertedTextFilter(QLineEdit *edit, KeyFilter keyFilter)
    : QValidator(edit)
    , m_keyFilter(std::move(keyFilter))
    , m_previous(edit->text())
{
    // The edit is also the parent, so it deletes this validator.
    edit->setValidator(this);
}

QValidator::State InsertedTextFilter::validate(QString &input, int &pos) const
{
    // What the change put in is what lies between the text kept before it and
    // the text kept after it.
    qsizetype head = 0;
    while (head < input.size() && head < m_previous.size() && input.at(head) == m_previous.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail stops short of the head, so repeated characters are not counted twice.
    while (tail < input.size() - head && tail < m_previous.size() - head
           && input.at(input.size() - 1 - tail) == m_previous.at(m_previous.size() - 1 - tail))
        ++tail;
    const QString before = input.left(head);
    const QString after = input.right(tail);
    const QString inserted = input.mid(head, input.size() - head - tail);

    QString taken;
    for (const QChar typed : inserted) {
        if (m_keyFilter(before + taken + after, typed))
            taken += typed;
    }
    if (taken.size() != inserted.size()) {
        input = before + taken + after;
        pos = int(before.size() + taken.size());
    }
    m_previous = input;
    return Acceptable;
}
