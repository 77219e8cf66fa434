#pragma once

#include "store/WordSearch.h"

// The condition of an address-book search: every word must occur, as a
// substring and without regard to case, in at least one of the searched
// columns.
struct ContactSearchClause : WordSearch {
    // The columns every word is tested against (fixed; never from input).
    static const QStringList &columns();
    // A search of more words than this is refused.
    static int maxWords();

    // The search text split as typed (see WordSearch::splitWords).
    static QStringList splitWords(const QString &searchText);
    static ContactSearchClause fromText(const QString &searchText);
    static ContactSearchClause fromWords(const QStringList &words);
};
