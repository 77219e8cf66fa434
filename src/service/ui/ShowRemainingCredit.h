#pragma once

class PageHost;

// The credit item's action: login gate, CheckCredit, the sender address
// check, and the credit (or why there is none) in a message box.
void ShowRemainingCredit(PageHost &host);
