#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The condition of an address-book search: every word must occur, as a
// substring and without regard to case, in at least one of the searched
// columns. Words are bound values; "%" and "_" inside a word keep their
// wildcard meaning.
struct ContactSearchClause {
    QString sql;         // empty, or " WHERE (...)" with one "?" per value
    QVariantList values; // the patterns, in the order of the marks
    QStringList words;   // the words actually searched

    bool isEmpty() const { return sql.isEmpty(); }

    // The columns every word is tested against (fixed; never from input).
    static const QStringList &columns();
    // Words beyond this are dropped, so a statement never binds more than 999 values.
    static int maxWords();

    // Splits the search text at every single blank, as typed: two blanks in a
    // row or a blank at either end give an empty word, which matches every
    // contact with some searched column not NULL. An empty text gives no clause.
    static QStringList splitWords(const QString &searchText);
    static ContactSearchClause fromText(const QString &searchText);
    static ContactSearchClause fromWords(const QStringList &words);
};
