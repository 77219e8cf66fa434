#pragma once

#include <QList>

class PageHost;

// Opens a stored message in its compose page: everything is read first, then
// the page is filled through its load entry point and shown with MostraFrame.
// A read failure shows "Errore" with the engine's text and changes no page;
// ids that find nothing, voice messages and unknown kinds change nothing.

// A queued message to edit: the one with the lowest of the ids.
void EditQueuedMessage(PageHost &host, const QList<qint64> &ids);
// A sent message to send again (the caller has set isResending).
void ResendSentMessage(PageHost &host, qint64 id);
