#include "addressbook/ContactSearchClause.h"

#include <QSet>

namespace {
constexpr int MaxBoundValues = 999;
}

const QStringList &ContactSearchClause::columns()
{
    // The town was listed twice in the original condition; once is the same test.
    static const QStringList names{
        QStringLiteral("nome"), QStringLiteral("cognome"), QStringLiteral("ragionesociale"),
        QStringLiteral("altreinformazioni"), QStringLiteral("numerocellulare"),
        QStringLiteral("numerotelefonofisso"), QStringLiteral("numerofax"), QStringLiteral("indirizzo"),
        QStringLiteral("cap"), QStringLiteral("citta"), QStringLiteral("provincia"), QStringLiteral("stato"),
        QStringLiteral("indirizzoemail")};
    return names;
}

int ContactSearchClause::maxWords()
{
    return MaxBoundValues / int(columns().size());
}

QStringList ContactSearchClause::splitWords(const QString &searchText)
{
    if (searchText.isEmpty())
        return {};
    return searchText.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

ContactSearchClause ContactSearchClause::fromText(const QString &searchText)
{
    return fromWords(splitWords(searchText));
}

ContactSearchClause ContactSearchClause::fromWords(const QStringList &words)
{
    ContactSearchClause clause;
    // A repeated word repeats the same AND-ed test: searching it once is the same search.
    QSet<QString> seen;
    for (const QString &w : words) {
        if (clause.words.size() >= maxWords())
            break;
        if (seen.contains(w))
            continue;
        seen.insert(w);
        clause.words << w;
    }
    if (clause.words.isEmpty())
        return clause;

    QString group = QStringLiteral("(");
    for (qsizetype i = 0; i < columns().size(); ++i) {
        if (i > 0)
            group += QStringLiteral(" OR ");
        group += columns().at(i) + QStringLiteral(" LIKE ?");
    }
    group += QLatin1Char(')');

    for (qsizetype k = 0; k < clause.words.size(); ++k) {
        clause.sql += k == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        clause.sql += group;
        const QString pattern = QLatin1Char('%') + clause.words.at(k) + QLatin1Char('%');
        for (qsizetype i = 0; i < columns().size(); ++i)
            clause.values << pattern;
    }
    return clause;
}
