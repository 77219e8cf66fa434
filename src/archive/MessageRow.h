#pragma once

#include <QString>

// Which archive list a row belongs to: the columns differ.
enum class MessageGrid { Sent, Queue };

// One row of an archive list: a group heading or a message.
struct MessageRow {
    enum Kind { GroupHeader, Message, Blank };
    Kind kind = Message;
    qint64 id = 0; // the message's ID; 0 for headings and blank rows
    QString tipomessaggio; // the kind label on a heading
    QString data; // sent list only
    QString destinatari;
    QString testo;
    QString risultato; // sent list only
    bool failed = false; // sent list: the service's answer holds "KO"
};
