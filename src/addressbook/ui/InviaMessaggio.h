#pragma once

#include <QString>

class PageHost;

// The address book's send-to: opens the compose page of the key with its
// kind chosen and the listed contacts (ids joined by ",") as recipients, or,
// for "InviaEMAIL", the mail program on one message to their addresses. Any
// other key, or a list that is not made of whole numbers, does nothing.
void InviaMessaggio(PageHost &host, const QString &tipomessaggio, const QString &IDSRubrica);
