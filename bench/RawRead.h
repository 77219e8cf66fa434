#pragma once

#include "archive/MessageRows.h"
#include "archive/MessageWindow.h"
#include "store/ArchiveRepository.h"
#include "store/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// The baseline of a list fill: steps through a statement reading every
// column as text, as a plain reader would.
inline qint64 rawRead(Database &db, const QString &sql, const QVariantList &values = {})
{
    auto st = db.prepare(sql);
    if (!st)
        qFatal("%s", qPrintable(st.error()));
    st.value().bindAll(values);
    qint64 chars = 0;
    const int columns = st.value().columnCount();
    while (st.value().next()) {
        for (int c = 0; c < columns; ++c)
            chars += st.value().text(c).size();
    }
    return chars;
}

// The baseline of the sent page's first screen: the counts per kind, then the
// first window of rows (the first kind's newest) and the names they show.
inline qint64 rawSentFirstScreen(Database &db)
{
    const QString firstKind
        = db.scalar(QStringLiteral("SELECT min(tipomessaggio) FROM MessaggiInviati")).value().toString();
    const QString limit = QStringLiteral(" FROM MessaggiInviati WHERE tipomessaggio = ? ORDER BY ID DESC LIMIT ")
                          + QString::number(MessageWindow::BlockRows);
    qint64 chars = rawRead(db, QStringLiteral("SELECT tipomessaggio, count(*) FROM MessaggiInviati GROUP BY "
                                              "tipomessaggio ORDER BY tipomessaggio"));
    chars += rawRead(db, QStringLiteral("SELECT ") + ArchiveRepository::listedColumns() + limit, {firstKind});
    QStringList contacts;
    auto st = db.prepare(QStringLiteral("SELECT IDUtente") + limit);
    st.value().bind(1, firstKind);
    while (st.value().next()) {
        for (const QString &piece : st.value().text(0).split(QLatin1Char(';')))
            if (MessageRows::recipientId(piece) && !contacts.contains(piece))
                contacts << piece;
    }
    chars += rawRead(db, QStringLiteral("SELECT ID, ragionesociale, nome, cognome FROM Rubrica WHERE ID IN (")
                             + contacts.join(QLatin1Char(',')) + QLatin1Char(')'));
    return chars;
}
