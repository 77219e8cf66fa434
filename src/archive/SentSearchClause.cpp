#include "archive/SentSearchClause.h"

#include <QSet>

namespace {
constexpr int MaxBoundValues = 999;
}

const QStringList &SentSearchClause::columns()
{
    static const QStringList names{
        QStringLiteral("tipomessaggio"), QStringLiteral("SMSqualita"), QStringLiteral("SMSmittente"),
        QStringLiteral("SMSmessaggio"), QStringLiteral("SMSdestinatario"), QStringLiteral("FAXdestinatario"),
        QStringLiteral("FAXelencofiles"), QStringLiteral("POSTAxmlDestinatari"), QStringLiteral("POSTAFileNamesStr"),
        QStringLiteral("POSTAmittenteLettera"), QStringLiteral("POSTATestoLettera"), QStringLiteral("POSTAfronteRetro"),
        QStringLiteral("POSTAcolori"), QStringLiteral("POSTAtipoDestLettera"), QStringLiteral("POSTAindirizzoMitLettera"),
        QStringLiteral("POSTAcapMitLettera"), QStringLiteral("POSTAcittaMitLettera"),
        QStringLiteral("POSTAprovinciaMitLettera"), QStringLiteral("POSTAstatoMitLettera"),
        QStringLiteral("PHONEDestinatario"), QStringLiteral("PHONEElencofiles"), QStringLiteral("dtinvio"),
        QStringLiteral("risultato")};
    return names;
}

int SentSearchClause::maxWords()
{
    return MaxBoundValues / int(columns().size());
}

SentSearchClause SentSearchClause::fromText(const QString &searchText)
{
    SentSearchClause clause;
    QStringList typed;
    QString joiner = QStringLiteral(" AND ");
    if (searchText.toUpper() == QLatin1String("POSTA")) {
        clause.letterRule = true;
        typed = QStringList{QStringLiteral("NORMALE"), QStringLiteral("RACCOMANDATA"), QStringLiteral("PRIORITARIA")};
        joiner = QStringLiteral(" OR ");
    } else if (searchText.isEmpty()) {
        return clause;
    } else {
        typed = searchText.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    }

    // A repeated word repeats the same test: searching it once is the same search.
    QSet<QString> seen;
    for (const QString &w : typed) {
        if (clause.words.size() >= maxWords())
            break;
        if (seen.contains(w))
            continue;
        seen.insert(w);
        clause.words << w;
    }

    QString group = QStringLiteral("(");
    for (qsizetype i = 0; i < columns().size(); ++i) {
        if (i > 0)
            group += QStringLiteral(" OR ");
        group += columns().at(i) + QStringLiteral(" LIKE ?");
    }
    group += QLatin1Char(')');

    for (qsizetype k = 0; k < clause.words.size(); ++k) {
        clause.sql += k == 0 ? QStringLiteral(" WHERE ") : joiner;
        clause.sql += group;
        const QString pattern = QLatin1Char('%') + clause.words.at(k) + QLatin1Char('%');
        for (qsizetype i = 0; i < columns().size(); ++i)
            clause.values << pattern;
    }
    if (clause.letterRule)
        clause.sql = QStringLiteral(" WHERE (") + clause.sql.mid(7) + QLatin1Char(')');
    return clause;
}
