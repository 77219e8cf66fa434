#pragma once

#include <QLineEdit>

// A box's length limit is for typing: a longer stored value is shown whole,
// and once the box is emptied (or shortened) the limit holds again.
inline void setTypingLimit(QLineEdit *edit, int limit)
{
    edit->setProperty("typingLimit", limit);
    edit->setMaxLength(limit);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, limit](const QString &text) { edit->setMaxLength(qMax(limit, int(text.size()))); });
}

// Fills a box from a stored value, whole whatever its typing limit.
inline void setStoredText(QLineEdit *edit, const QString &value)
{
    const int limit
        = edit->property("typingLimit").isValid() ? edit->property("typingLimit").toInt() : edit->maxLength();
    edit->setMaxLength(qMax(limit, int(value.size())));
    edit->setText(value);
}
