#pragma once

#include <QValidator>

// The number editor's key filter for whatever reaches the text by other means
// than typing one key (Ctrl+V, the context menu, the middle button): the
// digits, "+" and ";" pass, every other character is dropped with one beep.
class NumberKeyValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    static bool isNumberCharacter(QChar c);
    State validate(QString &input, int &pos) const override;
};
