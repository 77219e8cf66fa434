#pragma once

#include <QStringList>
#include <QUrl>

// "mailto:" URL for the addresses joined by "; ". Each address is
// percent-encoded, so an address cannot add header fields ("?", "&", "#").
QUrl mailToUrl(const QStringList &addresses);

// Opens the user's mail program on a new message to the addresses; false when
// the system could not start it.
bool OpenMailTo(const QStringList &addresses);
