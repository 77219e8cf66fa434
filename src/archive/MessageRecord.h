#pragma once

#include <QString>

// The columns of a queued or archived message that the archive lists show.
// A NULL column reads as the empty text. The queue has no dtinvio/risultato.
struct MessageRecord {
    qint64 id = 0;
    QString tipomessaggio;
    QString IDUtente;
    QString SMSqualita;
    QString SMSdestinatario;
    QString SMSmessaggio;
    QString FAXdestinatario;
    QString FAXelencofiles;
    QString PHONEDestinatario;
    QString PHONEElencofiles;
    QString POSTATestoLettera;
    QString dtinvio;
    QString risultato;
};
