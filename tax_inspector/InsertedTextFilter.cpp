#include "InsertedTextFilter.h"

#include <QApplication>
#include <QLineEdit>

InsertedTextFilter::InsertedTextFilter(QLineEdit *edit, KeyFilter keyFilter)
    : QValidator(edit)
    , m_keyFilter(std::move(keyFilter))
    , m_maxLength(edit->maxLength())
    , m_previous(edit->text())
{
    // The edit would cut a pasted text before the filter sees all of it.
    edit->setMaxLength(QLineEdit().maxLength());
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
    while (tail < input.size() - head && tail < m_previous.size() - head
           && input.at(input.size() - 1 - tail) == m_previous.at(m_previous.size() - 1 - tail))
        ++tail;
    const QString before = input.left(head);
    const QString after = input.right(tail);
    QString inserted = input.mid(head, input.size() - head - tail);

    QString taken;
    for (const QChar typed : std::as_const(inserted)) {
        if (!m_keyFilter(before + taken + after, typed)) {
            QApplication::beep();
            input = m_previous;
            pos = int(qMin(head, m_previous.size()));
            return Acceptable;
        }
        taken += typed;
    }
    const qsizetype room = qMax<qsizetype>(0, m_maxLength - before.size() - after.size());
    if (taken.size() > room) {
        taken.truncate(room);
        input = before + taken + after;
        pos = int(before.size() + taken.size());
    }
    m_previous = input;
    return Acceptable;
}
