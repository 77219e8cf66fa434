#pragma once

#include <QString>

// True when pattern matches somewhere in text, ignoring case. \d and \w are
// ASCII only, and '$' matches only at the very end of the text (never before a
// trailing newline), so "^...$" checks the whole text. An invalid pattern
// never matches. Compiled patterns are kept for reuse.
bool RegexTest(const QString &text, const QString &pattern);
