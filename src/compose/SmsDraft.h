#pragma once

#include "compose/NumberRecipient.h"
#include "compose/StoredMessage.h"

#include <QList>
#include <QString>

// What the SMS page holds when its send button is pressed, as typed.
struct SmsDraft {
    QList<NumberRecipient> recipients; // grid rows, in grid order
    QString sender;
    QString text;
    QString kindText; // the kind combo's text; empty when nothing is chosen
    QString deliveryTime; // DeliveryTimeText of the picker
    QString queueIdLabel; // ID of the queued or archived row the page was loaded from
    StoredOrigin reopenedFrom = StoredOrigin::Queue; // which of the two
    bool isResending = false;
};
