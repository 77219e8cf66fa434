/*
 * Holds the fixed content of the navigation bar: its groups, their items in order, and the
 * colours. Each item's key is the string NavigationClick::forItem compares, so the two must be
 * changed together.
 */
#include "app/NavigationItems.h"

namespace NavigationItems {

const QList<Bar> &bars()
{
    // Built once on the first call; later calls return a reference to the same list, which stays
    // valid while the program runs. An item key that forItem does not know, say a misspelt "FAXX",
    // would only reset the two search and resend flags and open nothing. The two leading spaces
    // are part of each group's title.
    static const QList<Bar> table{
        {QStringLiteral("RUBRICA"),
         QStringLiteral("  Rubrica"),
         {{QStringLiteral("RUBRICA"), QStringLiteral("Elenco contatti"), 0},
          {QStringLiteral("NUOVOCONTATTO"), QStringLiteral("Nuovo contatto"), 1}}},
        {QStringLiteral("INVIOMESSAGGI"),
         QStringLiteral("  Invio Messaggi"),
         {{QStringLiteral("POSTA"), QStringLiteral("Posta"), 3},
          {QStringLiteral("SMS"), QStringLiteral("SMS"), 4},
          {QStringLiteral("FAX"), QStringLiteral("Fax"), 5},
          {QStringLiteral("EMAIL"), QStringLiteral("E-Mail"), 6}}},
        {QStringLiteral("ARCHIVIO"),
         QStringLiteral("  Archivio Messaggi"),
         {{QStringLiteral("USCITA"), QStringLiteral("In uscita"), 7},
          {QStringLiteral("INVIATI"), QStringLiteral("Inviati"), 8}}},
        {QStringLiteral("CONNESSIONE"),
         QStringLiteral("  Internet"),
         {{QStringLiteral("INVIAMESSAGGI"), QStringLiteral("Attendere prego ..."), -1},
          {QStringLiteral("VISUALIZZACREDITO"), QStringLiteral("Mostra Credito"), -1},
          {QStringLiteral("ACQUISTARICARICHE"), QStringLiteral("Acquista Ricariche"), -1}}},
        {QStringLiteral("VARIE"),
         QStringLiteral("  Varie"),
         {{QStringLiteral("MANUALE"), QStringLiteral("Manuale"), -1},
          {QStringLiteral("HOMEPASSWORD"), QStringLiteral("Revo Password"), -1},
          {QStringLiteral("CONFIGURAZIONE"), QStringLiteral("Configurazione"), -1},
          {QStringLiteral("UPGRADE"), QStringLiteral("Aggiornamenti"), -1}}},
    };
    return table;
}

BarColors barColors()
{
    // The colours are matched to the fields of BarColors by position, so reordering either side
    // changes which part gets which colour.
    return {QColor(255, 255, 255), QColor(196, 212, 245), QColor(65, 99, 170), QColor(65, 99, 170),
            QColor(214, 221, 249)};
}

ItemColors itemColors() { return {QColor(54, 72, 134), QColor(54, 72, 134)}; }

} // namespace NavigationItems
