#pragma once

#include <QList>
#include <QString>
#include <optional>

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
    // The answers a row sent number by number has received so far, its
    // numbers already out of the number column (see receivedAnswers()).
    QString RisposteRicevute;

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

// One number of a row sent number by number, answered and taken out of the
// row's number column before the row was archived.
struct ReceivedAnswer {
    QString number;
    std::optional<QString> id; // its IDUtente entry; unset when the row's entries did not pair with its numbers
    QString answer;
};

// The answers kept in RisposteRicevute, in the order they came; none for an
// empty text, or for one that is not of this form.
QList<ReceivedAnswer> receivedAnswers(const QString &text);
// The text RisposteRicevute keeps for `answers` (empty for none).
QString receivedAnswersText(const QList<ReceivedAnswer> &answers);
