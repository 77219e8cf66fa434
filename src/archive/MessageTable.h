#pragma once

#include <QString>

// The two tables a stored message lives in.
enum class MessageTable { Queue, Sent };

// MessaggiDaInviare or MessaggiInviati.
inline QString messageTableName(MessageTable table)
{
    return table == MessageTable::Queue ? QStringLiteral("MessaggiDaInviare") : QStringLiteral("MessaggiInviati");
}
