#pragma once

#include <QString>

// SHA-256 of a text taken one byte per character: the low byte of each UTF-16
// code unit (so U+0141 hashes like U+0041). Stored start-up password hashes
// depend on exactly this byte rule. Always 64 lower-case hex digits.
QString SHA256(const QString &text);
