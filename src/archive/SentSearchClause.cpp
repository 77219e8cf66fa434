/*
 * Turns the typed search text into a condition over a fixed set of sent-archive columns. The text
 * takes one of two ways: the letter word becomes a fixed list of kinds joined by "any", and
 * everything else is split into words joined by "all". The column list feeds both the condition
 * and the word limit.
 */
#include "archive/SentSearchClause.h"

const QStringList &SentSearchClause::columns()
{
    // Built on the first call and shared afterwards, which lets the function return a reference.
    static const QStringList names{QStringLiteral("tipomessaggio"),
                                   QStringLiteral("SMSqualita"),
                                   QStringLiteral("SMSmittente"),
                                   QStringLiteral("SMSmessaggio"),
                                   QStringLiteral("SMSdestinatario"),
                                   QStringLiteral("FAXdestinatario"),
                                   QStringLiteral("FAXelencofiles"),
                                   QStringLiteral("POSTAxmlDestinatari"),
                                   QStringLiteral("POSTAFileNamesStr"),
                                   QStringLiteral("POSTAmittenteLettera"),
                                   QStringLiteral("POSTATestoLettera"),
                                   QStringLiteral("POSTAfronteRetro"),
                                   QStringLiteral("POSTAcolori"),
                                   QStringLiteral("POSTAtipoDestLettera"),
                                   QStringLiteral("POSTAindirizzoMitLettera"),
                                   QStringLiteral("POSTAcapMitLettera"),
                                   QStringLiteral("POSTAcittaMitLettera"),
                                   QStringLiteral("POSTAprovinciaMitLettera"),
                                   QStringLiteral("POSTAstatoMitLettera"),
                                   QStringLiteral("PHONEDestinatario"),
                                   QStringLiteral("PHONEElencofiles"),
                                   QStringLiteral("dtinvio"),
                                   QStringLiteral("risultato")};
    return names;
}

// The limit is worked out from the number of columns, now 23, so adding a column to the list
// changes the input of this calculation too.
int SentSearchClause::maxWords() { return WordSearch::maxWords(columns().size()); }

SentSearchClause SentSearchClause::fromText(const QString &searchText)
{
    // The whole text is compared: "posta" matches, but "posta " with a trailing blank or "posta
    // roma" goes through the ordinary word search.
    if (searchText.toUpper() == QLatin1String("POSTA")) {
        const QStringList letterKinds{QStringLiteral("NORMALE"), QStringLiteral("RACCOMANDATA"),
                                      QStringLiteral("PRIORITARIA")};
        // The kinds are looked for in all the columns, not just tipomessaggio; the true marks the
        // result as made by the letter rule.
        return {WordSearch::build(columns(), letterKinds, Joiner::AnyWord), true};
    }
    return {WordSearch::build(columns(), WordSearch::splitWords(searchText), Joiner::AllWords), false};
}
