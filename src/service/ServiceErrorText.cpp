/*
 * Turns a failed result string into text for the user: a three-character code is cut out, cleaned
 * and looked up in a fixed table. A code the table lacks falls through to one of two general
 * messages, both ending with the site address, so even an empty result yields a text.
 */
#include "service/ServiceErrorText.h"

#include "common/SiteUrl.h"

namespace {

struct CodeMessage {
    const char *code;
    const char *message; // UTF-8
};

// Codes are compared as text and each stands here once, so the order of entries does not matter.
const CodeMessage kMessages[] = {
    {"299", "Codice fiscale o la partita iva non validi"},
    {"298", "Username non specificato.\""},
    {"297", "Password non specificata."},
    {"296", "Indirizzo non valido (Username)."},
    {"295", "L'utente inserito esiste già."},
    {"294", "Nome non specificato."},
    {"293", "Cognome non specificato."},
    {"292", "Indirizzo non specificato."},
    {"291", "Città non specificata."},
    {"290", "Stato non specificato."},
    {"289", "CAP non specificato."},
    {"288", "Provincia non specificata."},
    {"287", "Chiamata al Web Serivece non valida usare SOAP."},
    {"286", "Username ePassword non specificati"},
    {"285", "Errore nel mandare la Mail di conferma all'utente."},
    {"284", "L'utente non è attivo.\r\nE' necessario confermare l'iscrizione aprendo il link contenuto "
            "all'interno dell'email inviata in fase di iscrizione."},
    {"283", "SMS Type is not valid. It can be: NORMAL, FAST or NOTIFICATION"},
    {"282", "Impossibile recuperare il JobCode"},
    {"281", "Impossibile accreditare l'acquisto.Riprovare."},
    {"280", "Username o password errata."},
    {"279", "Impossibile ottenere i dati dell'utente."},
    {"277", "Codice notifica non valido."},
    {"276", "Credito Insufficiente per la spedizione."},
};

// Only blanks are trimmed, not tabs or line breaks.
QString trimBlanks(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    // The bound also covers a text of blanks only: start reaches end and the result is empty.
    while (start < end && s.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.mid(start, end - start);
}

} // namespace

QString ServiceErrorText(const QString &result)
{
    // "KO - 280" gives "280"; a result of five characters or fewer gives an empty code, which ends
    // in the last message.
    QString code = result.mid(5, 3);
    // A shorter code can drag a closing quote along: 99" becomes 99 and a blank, which the trim
    // then removes.
    code.replace(QLatin1Char('"'), QLatin1Char(' '));
    code = trimBlanks(code);

    for (const CodeMessage &entry : kMessages) {
        if (code == QLatin1String(entry.code))
            return QString::fromUtf8(entry.message);
    }
    const QString site = siteUrl().toString();
    if (code == QLatin1String("101"))
        return QStringLiteral("Errore Generico contattare lo staff tecnico di Calvento Revo. ") + site;
    return QStringLiteral("Errore non gestito o imprevisto contattare lo staff tecnico di Calvento Revo. ") + site;
}
