#pragma once

class PageHost;

// The send item's action: login gate, confirmation, the walk over the queue
// with the progress page, the sent archive and the summary box.
void InviaMessaggiInInternet(PageHost &host);
