#pragma once

#include <QString>

// The columns of a queued or archived message that reopening it uses. A NULL
// column reads as the empty text.
struct StoredRow {
    qint64 id = 0;
    QString DeliveryTime;
    QString IDUtente;
    QString tipomessaggio;
    QString SMSqualita;
    QString SMSmittente;
    QString SMSmessaggio;
    QString SMSdestinatario;
    QString FAXdestinatario;
    QString FAXelencofiles;
    QString POSTAxmlDestinatari;
    QString POSTAFileNamesStr;
    QString POSTAmittenteLettera;
    QString POSTATestoLettera;
    QString POSTAfronteRetro;
    QString POSTAcolori;
    QString POSTAindirizzoMitLettera;
    QString POSTAcapMitLettera;
    QString POSTAcittaMitLettera;
    QString POSTAprovinciaMitLettera;
    QString POSTAstatoMitLettera;
};
