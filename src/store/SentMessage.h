#pragma once

#include "store/QueuedMessage.h"

// One row of the sent archive (table MessaggiInviati): the queued message as
// it was sent, with when it went out and the service's answer. The claim
// columns belong to the queue only and stay null here.
struct SentMessage : QueuedMessage {
    QString dtinvio;
    QString risultato;

    QString value(const QString &column) const;
    bool setValue(const QString &column, const QString &text);
    static QString SentMessage::*member(const QString &column);
};
