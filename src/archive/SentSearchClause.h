#pragma once

#include "store/WordSearch.h"

// The condition of the sent-archive search. Each word must occur somewhere in
// the searched columns (words AND-ed); the text "POSTA" alone, in any case,
// instead finds any of the three words under which letters are stored (OR-ed).
struct SentSearchClause : WordSearch {
    bool letterRule = false;

    // The searched columns of MessaggiInviati, in their fixed order.
    static const QStringList &columns();
    // A search of more words than this is refused.
    static int maxWords();

    // The search text as typed, split at every single blank (see
    // WordSearch::splitWords).
    static SentSearchClause fromText(const QString &searchText);
};
