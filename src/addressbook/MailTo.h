#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// "mailto:" URL for the addresses, each entry split at "," and ";" (one
// contact's field may hold several), its pieces trimmed, empty ones left out,
// and all of them joined by ",". Each address is percent-encoded, so an
// address cannot add header fields ("?", "&", "#").
QUrl mailToUrl(const QStringList &addresses);

// Opens the user's mail program on a new message to the addresses; false when
// the system could not start it.
bool OpenMailTo(const QStringList &addresses);

// Test seam, as MessageBox's. While test mode is on no mail program starts:
// each call records its URL and returns the next queued result (true when
// none is queued).
namespace MailToTest {
void setTestMode(bool on);
bool testMode();
void queueResult(bool opened);
QList<QUrl> &opened();
void clear();
} // namespace MailToTest
