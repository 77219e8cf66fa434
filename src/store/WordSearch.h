#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A search of typed words over a fixed list of columns: each word becomes one
// group "(c1 LIKE ? OR c2 LIKE ? ...)" with "%word%" bound once per column,
// and the groups are joined by AND (every word somewhere) or OR (any word).
// Column names are the caller's constants, never input; "%" and "_" inside a
// word keep their wildcard meaning.
struct WordSearch {
    QString sql; // empty, or " WHERE (...)" with one "?" per value
    QVariantList values; // the patterns, in the order of the marks
    QStringList words; // the words actually searched
    // Set when the text has more words than one statement can take: the
    // search is not run (it matches nothing) and this is the text to show.
    QString error;

    bool failed() const { return !error.isEmpty(); }

    bool isEmpty() const { return sql.isEmpty(); }
    // The condition without " WHERE ", to AND it to another test ("" when empty).
    QString condition() const;

    enum class Joiner { AllWords, AnyWord };

    // The most words a search over `columnCount` columns takes, so that a
    // statement never binds more than 999 values.
    static int maxWords(qsizetype columnCount);

    // The text split at every single blank, as typed: two blanks in a row or
    // a blank at either end give an empty word, which matches every row with
    // some searched column not NULL. An empty text gives no word.
    static QStringList splitWords(const QString &text);

    // Repeated words are searched once (the same test again changes nothing).
    // More different words than the cap give a failed search: dropping them
    // would widen the result without a word to the user. No word gives the
    // empty search.
    static QString tooManyWordsText(int cap);
    static WordSearch build(const QStringList &columns, const QStringList &words, Joiner joiner);
};
