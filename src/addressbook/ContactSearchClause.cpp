#include "addressbook/ContactSearchClause.h"

#include "store/Contact.h"

const QStringList &ContactSearchClause::columns()
{
    // Every column the contact form edits (the original condition listed the
    // town twice; once is the same test).
    return Contact::columnNames(&ContactColumn::formOrder);
}

// Worked out from the column count, thirteen here, so a change to columns() carries over to the
// limit.
int ContactSearchClause::maxWords() { return WordSearch::maxWords(columns().size()); }

QStringList ContactSearchClause::splitWords(const QString &searchText) { return WordSearch::splitWords(searchText); }

ContactSearchClause ContactSearchClause::fromText(const QString &searchText)
{
    return fromWords(splitWords(searchText));
}

ContactSearchClause ContactSearchClause::fromWords(const QStringList &words)
{
    // The braces fill the WordSearch base of the new clause with what build() returns.
    return {WordSearch::build(columns(), words, Joiner::AllWords)};
}
