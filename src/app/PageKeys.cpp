/*
 * Holds the page keys as an ordered list and their Italian titles as a separate hash. The main
 * window walks the list twice over: once to create and register its pages, then on each page
 * change to run their steps. A new key therefore belongs in both tables.
 */
#include "app/PageKeys.h"

#include <QHash>

namespace PageKeys {

const QStringList &all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Moving a key changes when its page's step runs.
    static const QStringList
        keys{QStringLiteral("HOME"),   QStringLiteral("NUOVOCONTATTO"),  QStringLiteral("SMS"),
             QStringLiteral("FAX"),    QStringLiteral("POSTA"),          QStringLiteral("INVIOINCORSO"),
             QStringLiteral("USCITA"), QStringLiteral("INVIATI"),        QStringLiteral("HOMEPASSWORD"),
             QStringLiteral("EMAIL"),  QStringLiteral("CONFIGURAZIONE"), QStringLiteral("RUBRICA")};
    return keys;
}

bool isPageKey(const QString &key) { return all().contains(key, Qt::CaseSensitive); }

QString title(const QString &key)
{
    // A hash has no order of its own, so the entries may stand in any sequence.
    static const QHash<QString, QString> titles{
        {QStringLiteral("HOME"), QStringLiteral("Calvento Revo")},
        {QStringLiteral("NUOVOCONTATTO"), QStringLiteral("Inserimento di un nuovo Contatto")},
        {QStringLiteral("SMS"), QStringLiteral("Invio messaggi SMS")},
        {QStringLiteral("FAX"), QStringLiteral("Invio messaggi FAX")},
        {QStringLiteral("POSTA"), QStringLiteral("Invio messaggi di posta")},
        {QStringLiteral("INVIOINCORSO"), QStringLiteral("Invio in corso. Attendere prego...")},
        {QStringLiteral("USCITA"), QStringLiteral("Archivio messaggi in uscita")},
        {QStringLiteral("INVIATI"), QStringLiteral("Archivio messaggi inviati")},
        {QStringLiteral("HOMEPASSWORD"), QStringLiteral("Proteggi Calvento Revo con Password")},
        {QStringLiteral("EMAIL"), QStringLiteral("Invio messaggi E-Mail")},
        {QStringLiteral("CONFIGURAZIONE"), QStringLiteral("Configurazioni generali")},
        {QStringLiteral("RUBRICA"), QStringLiteral("Elenco dei Contatti")},
    };
    return titles.value(key);
}

} // namespace PageKeys
