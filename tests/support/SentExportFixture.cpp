/*
 * Fills an address book of eight contacts and an archive of twelve sent messages, chosen so that
 * looking up a message's recipient among the contacts gives hits, ties and misses. Everything goes
 * through insertRow within a single transaction. The order of the calls is part of the data: the
 * numbers in the comments match the row IDs when both tables start out empty, and one case depends
 * on which of two contacts has the lower ID. New rows therefore belong at the end of their group.
 */
#include "SentExportFixture.h"

#include "TestRows.h"
#include "store/Database.h"

// Expects a database that already has both tables. Many values are awkward on purpose: line breaks
// inside a field, double quotes, commas, semicolons, accented letters, a euro sign and a Polish Ł.
// Simplifying such a text removes a case from the tests that compare against it.
void fillSentExportFixture(Database &db)
{
    // Stands for a column that is present but empty, in contrast to one that is simply not listed
    // in the insertRow call. Both kinds occur below, for instance contact 8 with an empty mobile
    // and contact 6 with none.
    const QString empty = QStringLiteral("");
    // Has to be declared before the first insertRow. Leaving the function without a commit would
    // undo all rows, so the tables hold either the whole fixture or none of it.
    Transaction tx(db);
    // 1: the one whose mobile two contacts share; wins as the lower ID
    insertRow(db, "Rubrica",
              {{"nome", "Mario"},
               {"cognome", "Rossi"},
               {"ragionesociale", "Bar \"Da Mario\""},
               {"indirizzo", "Via Roma 1"},
               {"cap", "06012"},
               {"citta", "Città di Castello"},
               {"provincia", "PG"},
               {"numerocellulare", "+393331111111"},
               {"indirizzoemail", "mario@example.it"},
               {"altreinformazioni", "sconto 10 €\r\npagato"},
               {"codicerubrica", "wab-1"}});
    // 2: has the same mobile as contact 1, so message 1 has two candidates. Moving this row above
    // Mario's would change who wins.
    insertRow(db, "Rubrica", {{"nome", "Giulia"}, {"cognome", "Bianchi"}, {"numerocellulare", "+393331111111"}});
    // 3: landline and fax
    insertRow(db, "Rubrica",
              {{"nome", "Luca"},
               {"cognome", "Neri"},
               {"numerotelefonofisso", "+390612345678"},
               {"numerofax", "+390612345679"},
               {"citta", "Roma"},
               {"stato", "Italia"}});
    // 4: a company
    insertRow(db, "Rubrica",
              {{"ragionesociale", "Edilizia Srl"},
               {"indirizzo", "Via Po 3"},
               {"cap", "10100"},
               {"citta", "Torino"},
               {"provincia", "TO"},
               {"stato", "Italia"}});
    // 5: has no phone number and can be found only by name. Messages 4 and 7 look for him, the
    // first by both names and the second by the surname in capitals.
    insertRow(db, "Rubrica", {{"nome", "Paolo"}, {"cognome", "Gialli"}, {"indirizzoemail", "paolo@example.it"}});
    // 6: known by surname alone
    insertRow(db, "Rubrica", {{"cognome", "Marroni"}, {"stato", empty}});
    // 7: stored with a bare ampersand, while message 6 carries the name in its XML as "B&amp;B
    // Srl". The two texts differ unless the entity is decoded first, hence the miss noted at
    // message 6.
    insertRow(db, "Rubrica", {{"ragionesociale", "B&B Srl"}});
    // 8: an empty mobile, which no row without a number may find
    insertRow(db, "Rubrica", {{"nome", "Vuoto"}, {"cognome", "Mobile"}, {"numerocellulare", empty}});

    // The messages are inserted in order of dtinvio, so the order by ID and the order by time
    // agree. Sorting the column as text would not: months and days have no leading zero, and
    // "2009/12/24" comes before "2009/3/1" because 1 is less than 3. Recipients sit in a different
    // column for each kind: SMSdestinatario, FAXdestinatario, PHONEDestinatario, or the XML in
    // POSTAxmlDestinatari for letters. Message 9 joins two numbers with a semicolon, so its text
    // equals neither number, although the first one belongs to contacts 1 and 2.
    const char *table = "MessaggiInviati";
    // 1
    insertRow(db, table,
              {{"tipomessaggio", "SMS"},
               {"SMSqualita", "SMSNormal"},
               {"SMSmittente", "Negozio"},
               {"SMSmessaggio", "Ciao Mario,\r\nla fattura è pronta. \"Grazie\" da Łukasz"},
               {"SMSdestinatario", "+393331111111"},
               {"dtinvio", "2009/3/1 10:05:00"},
               {"risultato", "OK - +393331111111"},
               {"IDUtente", "1"},
               {"dtcoda", "2009/3/1 10:00:00"}});
    // 2
    insertRow(db, table,
              {{"tipomessaggio", "FAX"},
               {"FAXdestinatario", "+390612345679"},
               {"FAXelencofiles", "/doc/a.pdf;/doc/b.pdf"},
               {"dtinvio", "2009/3/10 09:00:00"},
               {"risultato", "OK\r\npagine 2\ninviate"},
               {"DeliveryTime", "10/03/2009 09:00:00"}});
    // 3: by company, although nome and cognome are given
    insertRow(db, table,
              {{"tipomessaggio", "NORMALE"},
               {"POSTAxmlDestinatari",
                "<destinatari>\r\n<destinatario><nome>Ugo</nome><cognome>Blu</cognome><denominazione>Edilizia "
                "Srl</denominazione><indirizzo>Via Po 3</indirizzo><cap>10100</cap><comune>Torino</comune>"
                "<provincia>TO</provincia></destinatario>\r\n</destinatari>"},
               {"POSTAFileNamesStr", "lettera.pdf;allegato.pdf"},
               {"POSTAmittenteLettera", "Ditta Verdi\r\nUfficio acquisti"},
               {"POSTATestoLettera", "Gentile cliente,\r\nallego la fattura."},
               {"POSTAfronteRetro", "1"},
               {"POSTAcolori", "0"},
               {"POSTAtipoDestLettera", "1"},
               {"POSTAindirizzoMitLettera", "Via Verdi 5"},
               {"POSTAcapMitLettera", "50100"},
               {"POSTAcittaMitLettera", "Firenze"},
               {"POSTAprovinciaMitLettera", "FI"},
               {"POSTAstatoMitLettera", "Italia"},
               {"dtinvio", "2009/3/15 12:00:00"},
               {"risultato", "OK"}});
    // 4: by nome and cognome
    insertRow(db, table,
              {{"tipomessaggio", "PRIORITARIA"},
               {"POSTAxmlDestinatari", "<destinatari><destinatario><nome>Paolo</nome><cognome>Gialli</cognome>"
                                       "<denominazione></denominazione></destinatario></destinatari>"},
               {"POSTAFileNamesStr", "avviso.pdf"},
               {"POSTAmittenteLettera", "Ditta Verdi"},
               {"POSTATestoLettera", "Vi scrivo per posta prioritaria."},
               {"POSTAfronteRetro", "0"},
               {"POSTAcolori", "1"},
               {"POSTAtipoDestLettera", "0"},
               {"POSTAindirizzoMitLettera", "Via Verdi 5"},
               {"POSTAcapMitLettera", "50100"},
               {"POSTAcittaMitLettera", "Firenze"},
               {"POSTAprovinciaMitLettera", "FI"},
               {"POSTAstatoMitLettera", "Italia"},
               {"dtinvio", "2009/4/1 09:30:00"},
               {"risultato", "OK"}});
    // 5: by cognome alone
    insertRow(db, table,
              {{"tipomessaggio", "RACCOMANDATA"},
               {"POSTAxmlDestinatari", "<destinatari><destinatario><nome></nome><cognome>Marroni</cognome>"
                                       "<denominazione></denominazione></destinatario></destinatari>"},
               {"POSTAmittenteLettera", "Ditta Verdi"},
               {"POSTATestoLettera", "Sollecito"},
               {"POSTAfronteRetro", "0"},
               {"POSTAcolori", "0"},
               {"POSTAtipoDestLettera", "0"},
               {"POSTAindirizzoMitLettera", "Via Verdi 5"},
               {"POSTAcapMitLettera", "06012"},
               {"POSTAcittaMitLettera", "CITTÀ DI CASTELLO"},
               {"POSTAprovinciaMitLettera", "PG"},
               {"POSTAstatoMitLettera", "Italia"},
               {"dtinvio", "2009/4/1 11:00:00"},
               {"risultato", "KO - Credito insufficiente"}});
    // 6: the company as the XML holds it finds nobody
    insertRow(db, table,
              {{"tipomessaggio", "RACCOMANDATAAR"},
               {"POSTAxmlDestinatari", "<destinatari><destinatario><nome>Anna</nome><cognome>Sala</cognome>"
                                       "<denominazione>B&amp;B Srl</denominazione></destinatario></destinatari>"},
               {"POSTATestoLettera", "Disdetta"},
               {"POSTAfronteRetro", "0"},
               {"POSTAcolori", "0"},
               {"POSTAtipoDestLettera", "1"},
               {"dtinvio", "2009/4/2 08:15:00"},
               {"risultato", "OK"}});
    // 7: no "</nome>": the surname alone is looked up, in any letter case
    insertRow(db, table,
              {{"tipomessaggio", "NORMALE"},
               {"POSTAxmlDestinatari", "<destinatari><destinatario><nome>Paolo<cognome>GIALLI</cognome>"
                                       "<denominazione></denominazione></destinatario></destinatari>"},
               {"POSTATestoLettera", "Promemoria"},
               {"dtinvio", "2009/4/2 16:40:00"},
               {"risultato", "OK"}});
    // 8: voice to a landline
    insertRow(db, table,
              {{"tipomessaggio", "VOCE"},
               {"PHONEDestinatario", "+390612345678"},
               {"PHONEElencofiles", "/audio/a.wav;/audio/b.wav"},
               {"dtinvio", "2009/4/3 10:00:00"},
               {"risultato", "+390612345678 - OK"}});
    // 9: a batch finds nobody
    insertRow(db, table,
              {{"tipomessaggio", "SMS"},
               {"SMSqualita", "SMSPlus"},
               {"SMSmessaggio", "Auguri per l'anno nuovo"},
               {"SMSdestinatario", "+393331111111;+393332222222"},
               {"dtinvio", "2009/4/3 10:01:05"},
               {"risultato", "OK - +393331111111|OK - +393332222222"}});
    // 10: no number, "" as sender
    insertRow(db, table,
              {{"tipomessaggio", "SMS"},
               {"SMSqualita", "SMSNormal"},
               {"SMSmittente", empty},
               {"SMSmessaggio", "Spedita la NORMALE per posta"},
               {"dtinvio", "2009/12/24 18:00:00"},
               {"risultato", "KO - Numero mancante"}});
    // 11: a kind the program does not know
    insertRow(db, table,
              {{"tipomessaggio", "EMAIL"},
               {"SMSmessaggio", "Newsletter"},
               {"SMSdestinatario", "+393331111111"},
               {"dtinvio", "2010/1/7 07:07:07"},
               {"risultato", "KO - sconosciuto"}});
    // 12: voice to a mobile
    insertRow(db, table,
              {{"tipomessaggio", "VOCE"},
               {"PHONEDestinatario", "+393331111111"},
               {"PHONEElencofiles", "/audio/c.wav"},
               {"dtinvio", "2010/1/8 09:00:00"},
               {"risultato", "+393331111111 - OK"}});
    // The function returns nothing, so a failed commit could not be reported to the caller. Ending
    // the program here keeps the tests from comparing their results with empty tables.
    if (!tx.commit())
        qFatal("fixture not committed");
}
