#pragma once

#include "store/Database.h"

#include <QString>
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
