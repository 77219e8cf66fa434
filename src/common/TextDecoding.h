#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// Files that users bring from elsewhere (the location file, CSV and vCard
// imports) come from old Windows programs or from newer ones: they are read
// as UTF-8 when the bytes are valid UTF-8, else as Windows-1252.
namespace TextDecoding {

// UTF-8 when every byte sequence of `bytes` is valid UTF-8, else Windows-1252.
QTextCodec *codecFor(const QByteArray &bytes);

// The text of `bytes` by codecFor(); a UTF-8 byte order mark is dropped.
QString decodeUtf8OrWindows1252(const QByteArray &bytes);

// `bytes` without a leading UTF-8 byte order mark.
QByteArray withoutByteOrderMark(const QByteArray &bytes);

} // namespace TextDecoding
