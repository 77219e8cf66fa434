#pragma once

#include <QString>

// One row of the outgoing queue (table MessaggiDaInviare), its fields named
// as the columns. A NULL column reads as a null text. A read fills the
// columns its statement selects; the others stay null.
struct QueuedMessage {
    qint64 ID = 0;
    QString dtcoda;
    QString tipomessaggio;
    QString IDUtente;
    QString DeliveryTime;
    QString SMSqualita;
    QString SMSmittente;
    QString SMSmessaggio;
    QString SMSdestinatario;
    QString FAXdestinatario;
    QString FAXelencofiles;
    QString PHONEDestinatario;
    QString PHONEElencofiles;
    QString POSTAxmlDestinatari;
    QString POSTAFileNamesStr;
    QString POSTAmittenteLettera;
    QString POSTATestoLettera;
    QString POSTAfronteRetro;
    QString POSTAcolori;
    QString POSTAtipoDestLettera;
    QString POSTAindirizzoMitLettera;
    QString POSTAcapMitLettera;
    QString POSTAcittaMitLettera;
    QString POSTAprovinciaMitLettera;
    QString POSTAstatoMitLettera;
    // Which installation and process is sending the row, and since when
    // (milliseconds since the epoch, as text); which installation queued it.
    QString ClaimedBy;
    QString ClaimedAt;
    QString QueuedBy;

    // A column by its name, in any case ("ID" as its decimal text); a null
    // text for a name that is no column.
    QString value(const QString &column) const;
    // Sets a text column by its name, in any case; false for a name that is
    // no text column.
    bool setValue(const QString &column, const QString &text);

    // The field of a text column, by its name in any case; null for a name
    // that is no text column.
    static QString QueuedMessage::*member(const QString &column);
};
