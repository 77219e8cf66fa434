#pragma once

#include <QString>
#include <QStringList>

// Text of the one error box of an OK action: "Errore:" and, for each failure,
// a blank line and the failure.
inline QString errorListText(const QStringList &failures)
{
    QString text = QStringLiteral("Errore:");
    for (const QString &f : failures)
        text += QStringLiteral("\r\n\r\n") + f;
    return text;
}
