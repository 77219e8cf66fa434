#pragma once

class PageHost;

// The "Aggiornamenti" item's action: asks the service for the current client
// version and offers the upgrade window when it differs from the installed one.
void ControllaVersione(PageHost &host);
