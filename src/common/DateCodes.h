#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Replaces the %-codes of format (%m %B %b %d %O %j %Y %y %w %a %A %H %h %N %n
// %S %P) by parts of dt, one code after the other in that order; names come in
// the system's language. Anything else is copied unchanged.
QString FormatDateCodes(const QDateTime &dt, const QString &format);

// The queue/archive timestamp "%Y/%m/%d %H:%N:%S", e.g. "2024/3/5 09:07:02".
QString StoredTimestamp(const QDateTime &dt);
// Reads a StoredTimestamp back as local time; nullopt when it is not one.
std::optional<QDateTime> parseStoredTimestamp(const QString &text);

// The delivery date kept with a queued message: "dd/MM/yyyy HH:mm:ss".
QString DeliveryTimeText(const QDateTime &dt);
// Reads a DeliveryTimeText back; the date alone ("dd/MM/yyyy") means midnight.
std::optional<QDateTime> parseDeliveryTimeText(const QString &text);
