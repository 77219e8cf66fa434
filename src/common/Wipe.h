#pragma once

#include <QByteArray>
#include <QString>

// Overwrites a secret's characters before its memory goes back to the heap.
// Best effort: only the buffers these functions are given are wiped; a copy
// made elsewhere (a widget's undo text, the TLS library's buffers) is not.
namespace Wipe {

void bytes(void *data, size_t size);

// Wipes the text's own buffer in place, shared or not (every holder of it is
// a copy of the same secret), then empties the string. Static text is only
// dropped: it is not ours to write.
void text(QString &secret);
void bytes(QByteArray &secret);

} // namespace Wipe
