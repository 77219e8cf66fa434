/*
 * Builds the address-book search condition by supplying the fixed column list and the rule that
 * joins the words, leaving the splitting and the SQL to WordSearch. Typed text goes through
 * splitWords() into fromWords(), so both ways of making a clause end in the same build.
 */
#include "addressbook/ContactSearchClause.h"

const QStringList &ContactSearchClause::columns()
{
    // The town was listed twice in the original condition; once is the same test.
    static const QStringList names{QStringLiteral("nome"),
                                   QStringLiteral("cognome"),
                                   QStringLiteral("ragionesociale"),
                                   QStringLiteral("altreinformazioni"),
                                   QStringLiteral("numerocellulare"),
                                   QStringLiteral("numerotelefonofisso"),
                                   QStringLiteral("numerofax"),
                                   QStringLiteral("indirizzo"),
                                   QStringLiteral("cap"),
                                   QStringLiteral("citta"),
                                   QStringLiteral("provincia"),
                                   QStringLiteral("stato"),
                                   QStringLiteral("indirizzoemail")};
    return names;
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
