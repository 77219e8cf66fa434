/*
 * Strips disallowed characters from the number editor's text and corrects the cursor to match.
 */
#include "compose/ui/NumberKeyValidator.h"

#include <QApplication>

bool NumberKeyValidator::isNumberCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char(';');
}

// Example: "39 a1" with the cursor at 4 becomes "391" with the cursor at 2, as two kept characters
// stood before it.
QValidator::State NumberKeyValidator::validate(QString &input, int &pos) const
{
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!isNumberCharacter(input.at(i)))
            continue;
        kept += input.at(i);
        if (i < pos)
            ++keptBeforeCursor;
    }
    if (kept.size() != input.size()) {
        QApplication::beep();
        input = kept;
        pos = keptBeforeCursor;
    }
    return Acceptable;
}
