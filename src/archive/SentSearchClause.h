#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The condition of the sent-archive search. Each word must occur somewhere in
// the searched columns (words AND-ed); the text "POSTA" alone, in any case,
// instead finds any of the three words under which letters are stored (OR-ed).
// Words are bound values; "%" and "_" inside a word keep their wildcard meaning.
struct SentSearchClause {
    QString sql;         // empty, or " WHERE (...)" with one "?" per value
    QVariantList values;
    QStringList words;   // the words actually searched
    bool letterRule = false;

    bool isEmpty() const { return sql.isEmpty(); }

    // The searched columns of MessaggiInviati, in their fixed order.
    static const QStringList &columns();
    // Words beyond this are dropped, so a statement never binds more than 999 values.
    static int maxWords();

    // The search text as typed: split at every single blank, so two blanks in
    // a row or a blank at either end give an empty word (which every row passes).
    static SentSearchClause fromText(const QString &searchText);
};
